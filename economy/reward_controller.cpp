/*
 * Decides whether a loot bag drops and what is in it. RewardController keeps the tunables up to
 * date from the remote configuration and checks skins, the golden whistle, energy and onboarding
 * in that order before it rolls for a drop. LootRoller then builds the bag from a copy or view of
 * those tunables: the rarity first, then the boosters and gold that depend on it.
 */
#include "economy/reward_controller.h"

#include <algorithm>

#include "duel/rules/booster_utils.h"
#include "economy/campaign_links.h"
#include "economy/loot_horse_controller.h"
#include "economy/remote_values.h"
#include "engine/engine.h"
#include "foundation/managers.h"
#include "foundation/trackers/player_generic_data.h"

namespace corvane {

// Each value is its own fallback, so a document that lists a few keys changes those and leaves the
// others as they were.
void LootTunables::LoadFromRemote(const nlohmann::json* document) {
  loot_drop_chance = JsonUtils::GetOrDefault<float>(document, "loot.drop_chance", loot_drop_chance);
  legendary_chance = JsonUtils::GetOrDefault<float>(document, "loot.legendary_chance", legendary_chance);
  rare_chance = JsonUtils::GetOrDefault<float>(document, "loot.rare_chance", rare_chance);
  uncommon_min_gold = JsonUtils::GetOrDefault<int>(document, "loot.uncommon_min_gold", uncommon_min_gold);
  uncommon_max_gold = JsonUtils::GetOrDefault<int>(document, "loot.uncommon_max_gold", uncommon_max_gold);
  rare_min_gold = JsonUtils::GetOrDefault<int>(document, "loot.rare_min_gold", rare_min_gold);
  rare_max_gold = JsonUtils::GetOrDefault<int>(document, "loot.rare_max_gold", rare_max_gold);
  legendary_min_gold = JsonUtils::GetOrDefault<int>(document, "loot.legendary_min_gold", legendary_min_gold);
  legendary_max_gold = JsonUtils::GetOrDefault<int>(document, "loot.legendary_max_gold", legendary_max_gold);
  uncommon_booster_chance =
      JsonUtils::GetOrDefault<int>(document, "loot.uncommon_booster_chance", uncommon_booster_chance);
  rare_booster_chance = JsonUtils::GetOrDefault<int>(document, "loot.rare_booster_chance", rare_booster_chance);
  legendary_booster_chance =
      JsonUtils::GetOrDefault<int>(document, "loot.legendary_booster_chance", legendary_booster_chance);
}

// The chances are lower bounds on the roll, so raising one makes its rarity rarer. With bounds of
// 95 and 70, a roll of 96 is Legendary, 80 is Rare and 50 is Uncommon. Legendary is tested first
// because its rolls would normally pass the Rare test too.
LootRarity LootRoller::RarityForRoll(float roll, float legendary_chance, float rare_chance) {
  if (roll >= legendary_chance) return LootRarity::Legendary;
  if (roll >= rare_chance) return LootRarity::Rare;
  return LootRarity::Uncommon;
}

// Keeps bad tunables from giving negative gold or an inverted range. A range of 50 to 20 gives 50
// without a draw, and -5 to -1 gives 0.
int LootRoller::GoldDraw(int min, int max, engine::Random& random) {
  const int low = std::max(min, 0);
  const int high = std::max(max, 0);
  return high <= low ? low : random.Range(low, high);
}

LootRarity LootRoller::GetLootRarity(engine::Random& random) const {
  return RarityForRoll(random.Range(0.0f, 100.0f), tunables_.legendary_chance,
                       tunables_.rare_chance);
}

BoosterEntries LootRoller::GetBoosterLootForRarity(LootRarity rarity, engine::Random& random) const {
  // Drawn before the rarity is looked at, so each call uses this draw even when no booster drops.
  const int draw = random.Range(0, 100);
  int chance = 0;
  switch (rarity) {
    case LootRarity::Uncommon: chance = tunables_.uncommon_booster_chance; break;
    case LootRarity::Rare: chance = tunables_.rare_booster_chance; break;
    case LootRarity::Legendary: chance = tunables_.legendary_booster_chance; break;
  }
  return BoosterDrops(draw, chance) ? GetRandomBooster(random) : BoosterEntries{};
}

int LootRoller::GetGoldForRarity(LootRarity rarity, engine::Random& random) const {
  switch (rarity) {
    case LootRarity::Uncommon:
      return GoldDraw(tunables_.uncommon_min_gold, tunables_.uncommon_max_gold, random);
    case LootRarity::Rare:
      return GoldDraw(tunables_.rare_min_gold, tunables_.rare_max_gold, random);
    case LootRarity::Legendary:
      return GoldDraw(tunables_.legendary_min_gold, tunables_.legendary_max_gold, random);
  }
  return 0;
}

BoosterEntries LootRoller::GetRandomBooster(engine::Random& random) {
  return {MakeBoosterEntry(BoosterUtils::GetRandomBoosterForLoot(random), 1)};
}

// The rarity has to come first because both other draws depend on it. They share one random
// source, so changing their order changes the bag a given seed produces.
LootBag LootRoller::GetLootBag(ActionSkinType skin_loot, engine::Random& random) const {
  const LootRarity rarity = GetLootRarity(random);
  BoosterEntries boosters = GetBoosterLootForRarity(rarity, random);
  const int gold = GetGoldForRarity(rarity, random);
  return LootBag(rarity, std::move(boosters), gold, skin_loot);
}

// The three boosters and the rarity are fixed; just the gold is drawn, from the legendary range.
LootBag LootRoller::GetTutorialLootBag(engine::Random& random) const {
  BoosterEntries boosters{MakeBoosterEntry(BoosterType::EmergencyReload, 1),
                          MakeBoosterEntry(BoosterType::FullClip, 1),
                          MakeBoosterEntry(BoosterType::QuickDraw, 1)};
  const int gold = GoldDraw(tunables_.legendary_min_gold, tunables_.legendary_max_gold, random);
  return LootBag(LootRarity::Legendary, std::move(boosters), gold, ActionSkinType::None);
}

void RewardController::Start() {
  if (LootHorseController* const found = Find<LootHorseController>(engine())) horse_ = found;
  remote_.Listen(*this, [this](const nlohmann::json* document) { LoadLootConfigFromRemote(document); });
}

// The handler captures this, so it is removed before the controller goes.
void RewardController::OnDestroy() { remote_.Reset(); }

engine::Random& RewardController::random() const { return engine().platform().random(); }

// Falls back to a fresh search while horse_ is empty, for example when the horse appears after
// Start or this is called before it.
LootHorseController* RewardController::horse() const {
  return horse_ ? horse_.get() : Find<LootHorseController>(engine());
}

// While the whistle loot of the onboarding is being collected, the fixed tutorial bag takes the
// place of a rolled one.
LootBag RewardController::GetLootBag(ActionSkinType skin_loot) {
  const LootOnboarding* const onboarding = Find<LootOnboarding>(engine());
  if (onboarding != nullptr && onboarding->IsCollectingWhistleLoot()) return GetTutorialLootBag();
  return LootRoller(tunables).GetLootBag(skin_loot, random());
}

LootBag RewardController::GetTutorialLootBag() {
  return LootRoller(tunables).GetTutorialLootBag(random());
}

bool RewardController::DropLootIfShould(ActionSkinType skin_drop, std::optional<LootBag>& loot_bag,
                                        bool& out_of_energy) {
  // Cleared first, so a false result never leaves the caller holding an old bag.
  loot_bag.reset();
  LootHorseController* const whistles = horse();
  // A scene without a horse does not count as out of energy, though the last check below then
  // refuses the drop.
  out_of_energy = whistles != nullptr && whistles->GetUses() < 1;
  // A skin drop is certain and costs no use, so it is settled before the energy is considered.
  if (skin_drop != ActionSkinType::None) {
    loot_bag = GetLootBag(skin_drop);
    return true;
  }
  // The golden whistle gives a bag on every call without using energy, so the flag is cleared even
  // when the horse has no uses left.
  if (PlayerGenericData::HasGoldenWhistle(engine())) {
    loot_bag = GetLootBag(ActionSkinType::None);
    out_of_energy = false;
    return true;
  }
  if (out_of_energy) return false;
  if (const LootOnboarding* const onboarding = Find<LootOnboarding>(engine())) {
    // Until the first wanted is complete, nothing drops by chance. The tutorial bag after it skips
    // the roll and takes no use.
    if (!onboarding->IsFirstWantedComplete()) return false;
    if (onboarding->IsCollectingWhistleLoot()) {
      loot_bag = GetTutorialLootBag();
      return true;
    }
  }
  const float roll = random().Range(0.0f, 100.0f);
  // ConsumeUse is last in the chain, so a failed roll costs no energy. With a chance of 30, a roll
  // of 30 passes and 31 does not.
  if (tunables.loot_drop_chance >= roll && whistles != nullptr && whistles->ConsumeUse()) {
    loot_bag = GetLootBag(ActionSkinType::None);
    return true;
  }
  return false;
}

}  // namespace corvane
