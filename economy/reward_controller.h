#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "economy/loot_bag.h"
#include "economy/loot_horse_controller.h"
#include "economy/remote_values.h"
#include "engine/object.h"
#include "engine/random.h"

namespace corvane {

// The loot tunables, with the defaults of the code. The two rarity chances are thresholds on a
// roll from 0 to 100, not shares.
struct LootTunables {
  float loot_drop_chance = 70;
  float legendary_chance = 98;
  float rare_chance = 90;
  int uncommon_min_gold = 1;
  int uncommon_max_gold = 10;
  int rare_min_gold = 5;
  int rare_max_gold = 20;
  int legendary_min_gold = 1;
  int legendary_max_gold = 50;
  int uncommon_booster_chance = 30;
  int rare_booster_chance = 70;
  int legendary_booster_chance = 100;

  // Each tunable from its "loot.*" key; a missing key keeps the current value.
  void LoadFromRemote(const nlohmann::json* document);
};

// Rolls what a sack holds. Draws: a float from [a, b] includes both ends, an integer from [a, b)
// excludes b.
class LootRoller {
 public:
  explicit LootRoller(const LootTunables& tunables) : tunables_(tunables) {}

  LootRarity GetLootRarity(engine::Random& random) const;
  BoosterEntries GetBoosterLootForRarity(LootRarity rarity, engine::Random& random) const;
  int GetGoldForRarity(LootRarity rarity, engine::Random& random) const;
  static BoosterEntries GetRandomBooster(engine::Random& random);
  LootBag GetLootBag(ActionSkinType skin_loot, engine::Random& random) const;
  LootBag GetTutorialLootBag(engine::Random& random) const;

  // Legendary at or above the legendary threshold, else Rare at or above the rare one.
  static LootRarity RarityForRoll(float roll, float legendary_chance, float rare_chance);
  // A booster drops when the draw (0 to 99) is at most the chance.
  static bool BoosterDrops(int draw, int chance) { return draw <= chance; }
  // From [min, max), negative bounds read as 0 and an empty range gives min.
  static int GoldDraw(int min, int max, engine::Random& random);

 private:
  const LootTunables& tunables_;
};

// The duel scene's loot: whether a won campaign duel drops a sack, and what it holds. Dropping
// costs one whistle unless the player owns the golden whistle or the sack carries a skin.
class RewardController final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "RewardController";

  LootTunables tunables;

  // Whether a sack dropped; `loot_bag` gets it. `out_of_energy` tells that no whistle was left.
  bool DropLootIfShould(ActionSkinType skin_drop, std::optional<LootBag>& loot_bag,
                        bool& out_of_energy);
  // A fresh roll (the tutorial sack during the whistle lesson).
  LootBag GetLootBag(ActionSkinType skin_loot);
  LootBag GetTutorialLootBag();
  void LoadLootConfigFromRemote(const nlohmann::json* document) {
    tunables.LoadFromRemote(document);
  }

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Random& random() const;
  LootHorseController* horse() const;

  engine::Ref<LootHorseController> horse_;
  RemoteConfigListener remote_;
};

}  // namespace corvane
