#include "foundation/trackers/retention_tracker.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/lazy_record.h"

namespace corvane {

namespace {

LazyRecord<RetentionTrackerData>& Record() {
  static LazyRecord<RetentionTrackerData> record("rtn_tracker");
  return record;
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
  RetentionTrackerData& state = Record().Get();
  const engine::DateTime today = engine::Engine::Get().platform().wall_clock().Today();
  if (!state.last_visit.SameLocalDate(today)) ++state.different_days;
  state.last_visit = today;
  Record().Save("the day count");
  return state.different_days;
}

void RetentionTracker::Remove() { Record().Remove(); }

void RetentionTracker::ResetForTests() { Record().Reset(); }

}  // namespace corvane
