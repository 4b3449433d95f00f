/*
 * Counts the distinct days on which GetDayCount is called. State loads the stored record into one
 * process-wide cache on first use; GetDayCount then updates that copy and writes it back on every
 * call, so the file follows memory and is not read again while the cache is filled.
 */
#include "foundation/retention_tracker.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/data_serializer.h"

namespace corvane {

namespace {

DataSerializer<RetentionTrackerData> Store() {
  return DataSerializer<RetentionTrackerData>("rtn_tracker");
}

std::optional<RetentionTrackerData>& Cached() {
  static std::optional<RetentionTrackerData> state;
  return state;
}

RetentionTrackerData& State() {
  std::optional<RetentionTrackerData>& state = Cached();
  if (!state) state = Store().LoadOrDefault();
  return *state;
}

}  // namespace

void to_json(nlohmann::json& j, const RetentionTrackerData& data) {
  j = {{"last_visit", data.last_visit}, {"different_days", data.different_days}};
}

void from_json(const nlohmann::json& j, RetentionTrackerData& data) {
  ReadMember(j, "last_visit", data.last_visit);
  ReadMember(j, "different_days", data.different_days);
}

int RetentionTracker::GetDayCount() {
  RetentionTrackerData& state = State();
  const engine::DateTime today = engine::Engine::Get().platform().wall_clock().Today();
  // Only the first call on a new date counts: 4 becomes 5, and later calls that day still return
  // 5.
  if (!state.last_visit.SameLocalDate(today)) ++state.different_days;
  state.last_visit = today;
  // A failed save is only logged: the cached count stands and the next call tries to write it
  // again.
  try {
    Store().Save(state);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the day count: ") + error.what());
  }
  return state.different_days;
}

void RetentionTracker::Remove() {
  Store().Remove();
}

void RetentionTracker::ResetForTests() {
  Cached().reset();
}

}  // namespace corvane
