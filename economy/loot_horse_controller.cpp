/*
 * Keeps the count of whistles and works out from the wall clock how many have come back. No timer
 * runs: GetUses, ConsumeUse and GetTimeToNextUseRecovery each call UpdateRecoveryTimeAndUses
 * first, which is why `data_` is mutable and const getters may save. Awake has to load the record
 * before any of them gives a true answer. The free functions at the top keep a separate marker
 * file, cleared whenever a whistle returns.
 */
#include "economy/loot_horse_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "economy/stored_values.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/raw_files.h"

namespace corvane {
namespace {

constexpr const char* kShowedRvForLootKey = "showed_rv_for_loot";

}  // namespace

void to_json(nlohmann::json& j, const LootHorseData& data) {
  j = {{"uses", data.uses}, {"recovery_start_ts", data.recovery_start_ts}};
}

void from_json(const nlohmann::json& j, LootHorseData& data) {
  // The bounds span the whole int range, so a stray count such as 15 or -2 is left for the clamp
  // to bring to 10 or 0.
  const int uses = ReadBoundedInt(j, "uses", std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), data.uses);
  data.uses = std::clamp(uses, 0, LootHorseData::kMaxUses);
  if (const auto found = j.find("recovery_start_ts"); found != j.end()) {
    if (!found->is_string()) throw std::invalid_argument("\"recovery_start_ts\" is not a text");
    data.recovery_start_ts = engine::DateTime::ParseIso8601(found->get<std::string>());
  }
}

bool CanShowRVForLoot(const engine::Engine& engine) {
  return !MarkerFile(engine, kShowedRvForLootKey).Exists();
}
void SetShowedRVForLoot(const engine::Engine& engine) {
  MarkerFile(engine, kShowedRvForLootKey).Create();
}
void RemoveShowedRVForLoot(const engine::Engine& engine) {
  MarkerFile(engine, kShowedRvForLootKey).Remove();
}

void LootHorseController::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  const DataSerializer<LootHorseData> store(engine(), kStoreKey);
  const StoreRead<LootHorseData> read = ReadStore(store);
  writable_ = read.writable();
  data_ = read.outcome == StoreReadOutcome::Read ? read.value : LootHorseData(LootHorseData::kMaxUses);
  // A fresh record is written only where no file is left to lose; after any other failed read the
  // full count lives in memory alone.
  if (read.outcome == StoreReadOutcome::Missing || read.outcome == StoreReadOutcome::SetAside) {
    try {
      store.Save(data_);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not save the whistles: ") + error.what());
    }
  }
}

engine::DateTime LootHorseController::Now() const {
  return engine().platform().wall_clock().NowLocal();
}

void LootHorseController::UpdateRecoveryTimeAndUses() const {
  if (data_.uses >= LootHorseData::kMaxUses) return;
  const engine::DateTime now = Now();
  const long long elapsed = (now.utc - data_.recovery_start_ts.utc).count();
  if (elapsed < 0) {
    // The clock went back past the recovery start: count from now, so the wait is never longer
    // than one recovery time and no whistle comes early.
    data_.recovery_start_ts = now;
    SaveInBackground();
    return;
  }
  const long long period = horse_recovery_time.count();
  // Only whole periods count. With 3 whistles and 1500 seconds gone, 2 return, the count is 5 and
  // the start moves on by 1200 seconds; the other 300 stay credited to the next whistle.
  const auto returned =
      static_cast<long long>(std::floor(static_cast<float>(elapsed) / static_cast<float>(period)));
  if (returned < 1) return;
  RemoveShowedRVForLoot(engine());
  const long long uses = std::min<long long>(data_.uses + returned, LootHorseData::kMaxUses);
  // At a full count the start no longer matters: ConsumeUse sets a new one when it takes the first
  // whistle.
  if (uses != LootHorseData::kMaxUses) {
    data_.recovery_start_ts = engine::DateTime{
        data_.recovery_start_ts.utc + std::chrono::seconds(returned * period), now.offset_minutes};
  }
  data_.uses = static_cast<int>(uses);
  SaveInBackground();
}

int LootHorseController::GetUses() const {
  UpdateRecoveryTimeAndUses();
  return data_.uses;
}

bool LootHorseController::ConsumeUse() {
  UpdateRecoveryTimeAndUses();
  if (data_.uses <= 0) return false;
  // Read before the decrease. With a wait already running the start must stay, or each whistle
  // taken would push the next return back.
  const bool was_full = data_.uses >= LootHorseData::kMaxUses;
  data_.DecreaseUses();
  if (was_full) data_.recovery_start_ts = Now();
  SaveInBackground();
  return true;
}

std::chrono::seconds LootHorseController::GetTimeToNextUseRecovery() const {
  UpdateRecoveryTimeAndUses();
  if (data_.uses >= LootHorseData::kMaxUses) return std::chrono::seconds(0);
  const auto due = data_.recovery_start_ts.utc + horse_recovery_time;
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(due - Now().utc);
  // The clock is read again after the update, so the difference is held within one period in case
  // it moved in between.
  return std::clamp(left, std::chrono::seconds(0), horse_recovery_time);
}

void LootHorseController::RemoveData() {
  const DataSerializer<LootHorseData> store(engine(), kStoreKey);
  store.Remove();
  // The unreadable file, if there was one, is gone, so saving is allowed again.
  writable_ = true;
  data_ = LootHorseData(LootHorseData::kMaxUses);
  try {
    store.Save(data_);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the whistles: ") + error.what());
  }
}

void LootHorseController::SaveInBackground() const {
  if (!writable_) {
    engine::Log::Error("The whistles were not saved: \"lhdata\" could not be read this run");
    return;
  }
  DataSerializer<LootHorseData>(engine(), kStoreKey).SaveInBackground(data_);
}

}  // namespace corvane
