#include "foundation/trackers/daily_claim_tracker.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/lazy_record.h"

namespace corvane {

namespace {

LazyRecord<DailyClaimTrackerData>& Record() {
  static LazyRecord<DailyClaimTrackerData> record("dclm_tracker");
  return record;
}

DailyClaimTrackerData& State() { return Record().Get(); }

engine::DateTime Today() {
  return engine::Engine::Get().platform().wall_clock().Today();
}

// The one test of both the gate and the claim, so a stored time of day or offset can never make
// the gate say "claimable" while the claim does nothing (or the reverse).
bool ClaimedOn(const DailyClaimTrackerData& state, const engine::DateTime& today) {
  return state.last_claim.SameLocalDate(today);
}

}  // namespace

void to_json(nlohmann::json& j, const DailyClaimTrackerData& data) {
  j = {{"last_claim", data.last_claim}, {"different_days", data.different_days}};
}

void from_json(const nlohmann::json& j, DailyClaimTrackerData& data) {
  ReadMember(j, "last_claim", data.last_claim);
  ReadMember(j, "different_days", data.different_days);
}

bool DailyClaimTracker::ClaimedToday() {
  return ClaimedOn(State(), Today());
}

void DailyClaimTracker::Claim() {
  DailyClaimTrackerData& state = State();
  const engine::DateTime today = Today();
  if (ClaimedOn(state, today)) return;
  ++state.different_days;
  state.last_claim = today;
  Record().Save("the daily claim");
}

int DailyClaimTracker::GetDayCount() {
  return State().different_days;
}

void DailyClaimTracker::Remove() { Record().Remove(); }

void DailyClaimTracker::ResetForTests() { Record().Reset(); }

}  // namespace corvane
