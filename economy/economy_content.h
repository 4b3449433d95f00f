#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/encounter/encounter_action.h"
#include "economy/loot_bag.h"

namespace engine {
class ContentNode;
}

namespace corvane {

// The pictures of loot (loot.json). Every member is required and no picture may be empty.
struct LootLooks {
  static constexpr const char* kFileName = "loot.json";

  std::map<LootRarity, std::string> sack_sprites;
  std::string plain_sack;
  std::string legendary_shine;
  std::string coin;
  std::string gold_sack;
  std::string gold_big;
  std::string glow;
  std::string skin_back;
  std::string horse;
  std::string background;
  std::string whistle;
  std::string whistle_golden;
  std::string whistle_video;
  std::string leave_sack;
  std::string collect;
  std::string double_loot;
  // The sack slots on the horse's back: at least as many as the longest run has fights.
  int horse_slots = 10;
};

// The boosters' pictures and texts (boosters.json): every booster but None has a picture and a
// text; the three that drop from sacks have an indication picture too.
struct BoosterLooks {
  static constexpr const char* kFileName = "boosters.json";

  struct Entry {
    std::string sprite;
    std::string indication_sprite;
    std::string text;
  };
  std::string null_locked;
  std::map<BoosterType, Entry> boosters;
};

enum class MerchantEncounterAction : int { Sleep = 0, Gold = 1, Health = 2, RefreshBooster = 3 };

// The merchant's offers (merchant.json): Sleep, Health and RefreshBooster once each, with their
// prices (only Sleep may cost nothing), and the gold the video pays.
struct MerchantOffers {
  static constexpr const char* kFileName = "merchant.json";

  struct Offer {
    MerchantEncounterAction action = MerchantEncounterAction::Sleep;
    int price = 0;
    std::string sprite;
    std::string locked_sprite;
  };
  std::vector<Offer> offers;
  int rv_gold = 100;
  std::string merchant_sprite;
  std::string popup_sprite;
};

LootLooks ParseLootLooks(const engine::ContentNode& root);
BoosterLooks ParseBoosterLooks(const engine::ContentNode& root);
MerchantOffers ParseMerchantOffers(const engine::ContentNode& root);
// Each from its file under the assets folder; faults raise engine::ContentError naming the file
// and the field.
LootLooks LoadLootLooks(const std::string& assets_folder);
BoosterLooks LoadBoosterLooks(const std::string& assets_folder);
MerchantOffers LoadMerchantOffers(const std::string& assets_folder);

std::string MerchantActionKey(MerchantEncounterAction action);

}  // namespace corvane
