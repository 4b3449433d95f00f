#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/enemy_types.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

inline constexpr const char* kEnemyForReviveKey = "enemy_for_revive";
inline constexpr const char* kBoosterDataKey = "booster_data";

// Run scratch preferences of the duel and its game-over screen.
inline constexpr const char* kHasRevivedPref = "has_revived";
inline constexpr const char* kReviveStagePref = "revive_stage";
inline constexpr const char* kReviveSavedEnemyPref = "revive_saved_enemy";
inline constexpr const char* kPlayerHealthPref = "player_health";

// The enemy to meet again after a revive.
struct EnemySave {
  int enemy_ix_in_bundle = 0;
  EnemyBehaviorName behavior_name = EnemyBehaviorName::Aggressive;

  bool operator==(const EnemySave&) const = default;
};

// The booster carried through the current run or online match.
struct BoosterWantedSave {
  BoosterType type = BoosterType::None;
  int uses = 0;

  bool operator==(const BoosterWantedSave&) const = default;
};

// Enumerations are numbers in these files; a number outside the enumeration makes the record
// unreadable, as a damaged file.
void to_json(nlohmann::json& j, const EnemySave& save);
void from_json(const nlohmann::json& j, EnemySave& save);
void to_json(nlohmann::json& j, const BoosterWantedSave& save);
void from_json(const nlohmann::json& j, BoosterWantedSave& save);

inline DataSerializer<EnemySave> EnemySaveSerializer(engine::Engine& engine) {
  return DataSerializer<EnemySave>(engine, kEnemyForReviveKey);
}

// A missing record is a run without a booster.
inline DataSerializer<std::optional<BoosterWantedSave>> BoosterDataSerializer(
    engine::Engine& engine) {
  return DataSerializer<std::optional<BoosterWantedSave>>(engine, kBoosterDataKey);
}

// The duel's saves during play: the enemy met at its start, for a revive, and the run's booster at
// its end. They go to the engine's background writer, so the frame never waits for the disk; the
// stores read the value waiting there until it lands. A failed write is logged; the duel goes on.
void SaveEnemyForRevive(engine::Engine& engine, const EnemySave& save);
void SaveRunBooster(engine::Engine& engine, const BoosterWantedSave& save);

}  // namespace corvane
