/*
 * Counts the days played in one session record, which is loaded at first use and shared by every
 * call. Asking for the count is also what advances it, so the first call on a new date changes the
 * result and later calls that day repeat it.
 */
#include "foundation/trackers/retention_tracker.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/lazy_record.h"

namespace corvane {

namespace {

struct RetentionRecord : LazyRecord<RetentionTrackerData> {
  explicit RetentionRecord(engine::Engine& engine) : LazyRecord(engine, "rtn_tracker") {}
};

LazyRecord<RetentionTrackerData>& Record(engine::Engine& engine) {
  return engine.Session<RetentionRecord>();
}

}  // namespace

void to_json(nlohmann::json& j, const RetentionTrackerData& data) {
  j = {{"last_visit", data.last_visit}, {"different_days", data.different_days}};
}

void from_json(const nlohmann::json& j, RetentionTrackerData& data) {
  ReadMember(j, "last_visit", data.last_visit);
  ReadMember(j, "different_days", data.different_days);
  // Throwing rejects the whole record, so a negative count is never used as a starting point.
  if (data.different_days < 0) throw std::invalid_argument("\"different_days\" is negative");
}

int RetentionTracker::GetDayCount(engine::Engine& engine) {
  RetentionTrackerData& state = Record(engine).Get();
  const engine::DateTime today = engine.platform().wall_clock().Today();
  // With June 3 and 5 stored, a call on June 4 gives 6, and a second one that day still 6. At the
  // int maximum the count stays put instead of overflowing, while the date below still moves on.
  if (!state.last_visit.SameLocalDate(today) &&
      state.different_days < std::numeric_limits<int>::max()) {
    ++state.different_days;
  }
  state.last_visit = today;
  Record(engine).Save("the day count");
  return state.different_days;
}

void RetentionTracker::Remove(engine::Engine& engine) {
  Record(engine).Remove();
}

}  // namespace corvane
