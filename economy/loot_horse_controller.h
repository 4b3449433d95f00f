#pragma once

#include <chrono>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/wall_clock.h"
#include "foundation/interfaces/loot_horse.h"

namespace corvane {

// The whistles as "lhdata" holds them: {"uses":7,"recovery_start_ts":"2024-05-01T12:00:00+02:00"}.
// The instant is kept with its offset, so the time since it is the same whatever zone the clock
// moves to.
struct LootHorseData {
  static constexpr int kMaxUses = 10;

  explicit LootHorseData(int uses = kMaxUses) : uses(uses) {}

  int uses = kMaxUses;
  engine::DateTime recovery_start_ts = engine::DateTime::Min();

  int GetUses() const { return uses; }
  void SetUses(int n) { uses = n; }
  void DecreaseUses() { uses = uses > 0 ? uses - 1 : 0; }
  const engine::DateTime& GetRecoveryStartTimestamp() const { return recovery_start_ts; }
  void SetNewRecoveryTime(engine::DateTime ts) { recovery_start_ts = ts; }
};

void to_json(nlohmann::json& j, const LootHorseData& data);
// `uses` is clamped to 0..10; a value that is no integer, or a time that is no ISO 8601 text, makes
// the record unreadable, as a damaged file.
void from_json(const nlohmann::json& j, LootHorseData& data);

// The loot horse's whistles: one comes back for every whole 10 minutes since the recovery start,
// up to 10. A manager of the first scene kept across scene loads (a second copy destroys its own
// object). The count is brought up to date only when asked for; saves go to the background
// writer from a copy. Main thread only.
class LootHorseController final : public engine::Component, public LootHorseControllerInterface {
 public:
  using LootHorseControllerInterface::kObjectName;
  static constexpr const char* kStoreKey = "lhdata";
  static constexpr std::chrono::seconds horse_recovery_time{600};


  // Asking brings the count up to date (a returned whistle also makes the missed-loot video
  // available again).
  int GetUses() const override;
  // Takes one whistle; false, and nothing changes, with none left. Taking the first of a full
  // count starts the recovery clock.
  bool ConsumeUse();
  // Zero when full; otherwise the wait for the next whistle, never below zero nor above 10 minutes.
  std::chrono::seconds GetTimeToNextUseRecovery() const;
  static constexpr int GetMaxUses() { return LootHorseData::kMaxUses; }
  // Starts afresh with 10 whistles, saved at once.
  void RemoveData() override;

  const LootHorseData& data() const { return data_; }

  void Awake() override;

 private:
  void UpdateRecoveryTimeAndUses() const;
  void SaveInBackground() const;
  engine::DateTime Now() const;

  mutable LootHorseData data_;
  bool writable_ = true;
};

// The marker "showed_rv_for_loot": present while the missed-loot video of this empty period was
// used.
bool CanShowRVForLoot(const engine::Engine& engine);
void SetShowedRVForLoot(const engine::Engine& engine);
void RemoveShowedRVForLoot(const engine::Engine& engine);

}  // namespace corvane
