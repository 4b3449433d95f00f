#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/items.h"
#include "economy/stored_values.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "foundation/interfaces/run_loot_sacks.h"
#include "foundation/encounter/action_skin_type.h"

namespace corvane {

// Stored as numbers; there is no 0.
enum class LootRarity : int { Uncommon = 1, Rare = 2, Legendary = 3 };

std::string_view LootRarityName(LootRarity rarity);

// One loot sack: gold, at most one booster (three in the tutorial sack) and at most one skin.
class LootBag {
 public:
  LootBag() = default;
  LootBag(LootRarity rarity, BoosterEntries boosters, int gold, ActionSkinType skin)
      : boosters(std::move(boosters)), gold(gold), rarity(rarity), skin(skin) {}

  bool HasSkin() const { return skin != ActionSkinType::None; }
  int GetGold() const { return gold; }
  const BoosterEntries& GetBoosters() const { return boosters; }
  LootRarity GetRarity() const { return rarity; }

  BoosterEntries boosters;
  int gold = 0;
  LootRarity rarity = LootRarity::Uncommon;
  ActionSkinType skin = ActionSkinType::None;
};

void to_json(nlohmann::json& j, const LootBag& bag);
// Throws std::invalid_argument for a sack that cannot be trusted: a rarity outside 1 to 3,
// negative gold, a bad booster entry. A skin number that names no skin reads as None, with a
// warning.
LootBag LootBagFromJson(const nlohmann::json& j);

// The sacks of the running wanted, "in_wanted_loot", in the order they were collected. Pending
// when the list holds at least one sack. The store is reached through the static operations; the
// component, on a manager object of the first scene, answers the run's questions about it.
class LootSerializer final : public engine::Component, public RunLootSacks {
 public:
  using RunLootSacks::kObjectName;
  static constexpr const char* kStoreKey = "in_wanted_loot";

  struct Sacks {
    std::vector<LootBag> bags;
    // False when the file could not be read: nothing may be written over it this run.
    bool writable = true;
  };

  // A sack that cannot be trusted is taken out: the whole file is first set aside (so nothing is
  // lost) and the good sacks are written back.
  static Sacks Load(engine::Engine& engine);
  // Throws on a failed write, and when the list's writes are held for this run.
  static void Save(engine::Engine& engine, const std::vector<LootBag>& bags);
  static void SaveInBackground(engine::Engine& engine, const std::vector<LootBag>& bags);
  static void Remove(engine::Engine& engine);
  static bool HasPendingSacks(engine::Engine& engine);

  bool HasStoredSacks() const override { return HasPendingSacks(engine()); }

  void Awake() override;
};

}  // namespace corvane
