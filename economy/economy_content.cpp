/*
 * Turns three content files into the looks of loot and boosters and the merchant's offers. Each
 * Load function joins the assets folder and the file name and hands the loaded root to its Parse
 * function, which also works alone on a root from elsewhere. Values are checked as they are read,
 * and a bad one is reported through Fail on the node it belongs to. Nothing after a Fail handles
 * the bad value, so the parsing counts on Fail not returning.
 */
#include "economy/economy_content.h"

#include <set>

#include "engine/content.h"

namespace corvane {
namespace {

// Fails on the member itself rather than its parent, so the report can point at the empty entry.
std::string Picture(const engine::ContentNode& node, std::string_view member) {
  std::string sprite = node.Get<std::string>(member);
  if (sprite.empty()) node[member].Fail("is empty");
  return sprite;
}

}  // namespace

// These lower-case keys differ from the names ParseMerchantOffers reads, such as "RefreshBooster".
// Gold has a key here but is not accepted as an offer there.
std::string MerchantActionKey(MerchantEncounterAction action) {
  switch (action) {
    case MerchantEncounterAction::Sleep: return "sleep";
    case MerchantEncounterAction::Gold: return "gold";
    case MerchantEncounterAction::Health: return "health";
    case MerchantEncounterAction::RefreshBooster: return "refreshbooster";
  }
  // Reached when the value matches no case; the caller then gets an empty key.
  return {};
}

LootLooks ParseLootLooks(const engine::ContentNode& root) {
  LootLooks looks;
  const engine::ContentNode sacks = root["sack_sprites"];
  // A rarity outside these three gets no entry in sack_sprites, so a lookup has to allow for a
  // missing one.
  for (const LootRarity rarity : {LootRarity::Uncommon, LootRarity::Rare, LootRarity::Legendary}) {
    looks.sack_sprites[rarity] = Picture(sacks, LootRarityName(rarity));
  }
  looks.plain_sack = Picture(root, "plain_sack");
  looks.legendary_shine = Picture(root, "legendary_shine");
  looks.coin = Picture(root, "coin");
  looks.gold_sack = Picture(root, "gold_sack");
  looks.gold_big = Picture(root, "gold_big");
  looks.glow = Picture(root, "glow");
  looks.skin_back = Picture(root, "skin_back");
  looks.horse = Picture(root, "horse");
  looks.background = Picture(root, "background");
  looks.whistle = Picture(root, "whistle");
  looks.whistle_golden = Picture(root, "whistle_golden");
  looks.whistle_video = Picture(root, "whistle_video");
  looks.leave_sack = Picture(root, "leave_sack");
  looks.collect = Picture(root, "collect");
  looks.double_loot = Picture(root, "double_loot");
  looks.horse_slots = root.Get<int>("horse_slots");
  // Both ends are allowed: 1 and 40 pass, 0 and 41 fail.
  if (looks.horse_slots < 1 || looks.horse_slots > 40) root["horse_slots"].Fail("is not 1 to 40");
  return looks;
}

BoosterLooks ParseBoosterLooks(const engine::ContentNode& root) {
  BoosterLooks looks;
  // Read before the boosters because it is the fallback for their indication sprites below.
  looks.null_locked = Picture(root, "null_locked");
  const engine::ContentNode list = root["boosters"];
  if (!list.is_object()) list.Fail("is not an object");
  // The second loop asks only for the boosters it knows, so a misspelled extra name would go
  // unnoticed without this pass.
  for (const auto& [name, value] : list.json().items()) {
    const auto type = ParseBoosterType(name);
    if (!type || *type == BoosterType::None) list[name].Fail("names no booster");
  }
  for (const BoosterType type : {BoosterType::EmergencyReload, BoosterType::QuickDraw,
                                 BoosterType::FullClip, BoosterType::MedKit, BoosterType::Deflect}) {
    const engine::ContentNode node = list[BoosterTypeName(type)];
    BoosterLooks::Entry entry;
    entry.sprite = Picture(node, "sprite");
    entry.text = node.Get<std::string>("text");
    if (entry.text.empty()) node["text"].Fail("is empty");
    // These three must bring their own indication sprite; MedKit and Deflect fall back to
    // null_locked when they name none.
    const bool drops = type == BoosterType::EmergencyReload || type == BoosterType::QuickDraw ||
                       type == BoosterType::FullClip;
    if (drops) {
      entry.indication_sprite = Picture(node, "indication_sprite");
    } else {
      entry.indication_sprite = node.GetOr<std::string>("indication_sprite", looks.null_locked);
    }
    looks.boosters[type] = std::move(entry);
  }
  return looks;
}

MerchantOffers ParseMerchantOffers(const engine::ContentNode& root) {
  MerchantOffers offers;
  const engine::ContentNode list = root["offers"];
  if (!list.is_array() || list.size() == 0) list.Fail("is not a list of offers");
  std::set<MerchantEncounterAction> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const engine::ContentNode node = list.At(i);
    const std::string action = node.Get<std::string>("action");
    MerchantOffers::Offer offer;
    if (action == "Sleep") {
      offer.action = MerchantEncounterAction::Sleep;
    } else if (action == "Health") {
      offer.action = MerchantEncounterAction::Health;
    } else if (action == "RefreshBooster") {
      offer.action = MerchantEncounterAction::RefreshBooster;
    } else {
      node["action"].Fail("is not Sleep, Health or RefreshBooster");
    }
    // The insert reports false for an action already seen, so a second Health entry fails even at
    // another price.
    if (!seen.insert(offer.action).second) node["action"].Fail("is offered twice");
    offer.price = node.Get<int>("price");
    if (offer.price < 0) node["price"].Fail("is negative");
    // Sleep may cost nothing or carry a price, while the other offers need at least 1: Sleep at 0
    // passes, Health at 0 fails.
    if (offer.price == 0 && offer.action != MerchantEncounterAction::Sleep) {
      node["price"].Fail("is 0, but only the Sleep offer is free");
    }
    offer.sprite = Picture(node, "sprite");
    offer.locked_sprite = Picture(node, "locked_sprite");
    offers.offers.push_back(std::move(offer));
  }
  // Checked after the loop because Sleep may stand anywhere in the list, whose order the offers
  // keep.
  if (!seen.contains(MerchantEncounterAction::Sleep)) list.Fail("has no Sleep offer to leave by");
  offers.rv_gold = root.Get<int>("rv_gold");
  if (offers.rv_gold <= 0) root["rv_gold"].Fail("is not above 0");
  offers.merchant_sprite = Picture(root, "merchant_sprite");
  offers.popup_sprite = Picture(root, "popup_sprite");
  return offers;
}

LootLooks LoadLootLooks(const std::string& assets_folder) {
  return ParseLootLooks(engine::LoadContent(assets_folder + "/" + LootLooks::kFileName));
}

BoosterLooks LoadBoosterLooks(const std::string& assets_folder) {
  return ParseBoosterLooks(engine::LoadContent(assets_folder + "/" + BoosterLooks::kFileName));
}

MerchantOffers LoadMerchantOffers(const std::string& assets_folder) {
  return ParseMerchantOffers(engine::LoadContent(assets_folder + "/" + MerchantOffers::kFileName));
}

}  // namespace corvane
