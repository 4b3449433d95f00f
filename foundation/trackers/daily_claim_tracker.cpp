#include "foundation/trackers/daily_claim_tracker.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/lazy_record.h"

namespace corvane {

namespace {

// The session is asked for a record by type alone, so this type carries the key into the
// constructor.
struct DailyClaimRecord : LazyRecord<DailyClaimTrackerData> {
  explicit DailyClaimRecord(engine::Engine& engine) : LazyRecord(engine, "dclm_tracker") {}
};

LazyRecord<DailyClaimTrackerData>& Record(engine::Engine& engine) {
  return engine.Session<DailyClaimRecord>();
}

DailyClaimTrackerData& State(engine::Engine& engine) {
  return Record(engine).Get();
}

engine::DateTime Today(engine::Engine& engine) {
  return engine.platform().wall_clock().Today();
}

// The one test of both the gate and the claim, so a stored time of day or offset can never make
// the gate say "claimable" while the claim does nothing (or the reverse). A claim dated after today
// was made while the clock was ahead: it counts as today's, or setting the clock right again would
// hand out the same day's gift twice.
bool ClaimedOn(const DailyClaimTrackerData& state, const engine::DateTime& today) {
  return state.last_claim.LocalDate() >= today.LocalDate();
}

}  // namespace

void to_json(nlohmann::json& j, const DailyClaimTrackerData& data) {
  j = {{"last_claim", data.last_claim}, {"different_days", data.different_days}};
}

void from_json(const nlohmann::json& j, DailyClaimTrackerData& data) {
  ReadMember(j, "last_claim", data.last_claim);
  ReadMember(j, "different_days", data.different_days);
  if (data.different_days < 0) throw std::invalid_argument("\"different_days\" is negative");
}

bool DailyClaimTracker::ClaimedToday(engine::Engine& engine) {
  return ClaimedOn(State(engine), Today(engine));
}

void DailyClaimTracker::Claim(engine::Engine& engine) {
  const auto claimed = RecordAfterClaim(engine);
  if (!claimed) return;
  Record(engine).Set(*claimed);
  Record(engine).Save("the daily claim");
}

std::optional<DailyClaimTrackerData> DailyClaimTracker::RecordAfterClaim(engine::Engine& engine) {
  DailyClaimTrackerData state = State(engine);
  const engine::DateTime today = Today(engine);
  if (ClaimedOn(state, today)) return std::nullopt;
  if (state.different_days < std::numeric_limits<int>::max()) ++state.different_days;
  state.last_claim = today;
  return state;
}

void DailyClaimTracker::Adopt(engine::Engine& engine, const DailyClaimTrackerData& record) {
  Record(engine).Set(record);
  Record(engine).SaveOrThrow();
}

int DailyClaimTracker::GetDayCount(engine::Engine& engine) {
  return State(engine).different_days;
}

void DailyClaimTracker::Remove(engine::Engine& engine) {
  Record(engine).Remove();
}

}  // namespace corvane
