/*
 * Records one claim per local calendar day and counts the different days claimed. The record is
 * loaded on first use into one process-wide cache; the gate, the claim and the count all read that
 * cache, and a new claim also tries to write it back to the store.
 */
#include "foundation/daily_claim_tracker.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/data_serializer.h"

namespace corvane {

namespace {

DataSerializer<DailyClaimTrackerData> Store() {
  return DataSerializer<DailyClaimTrackerData>("dclm_tracker");
}

std::optional<DailyClaimTrackerData>& Cached() {
  static std::optional<DailyClaimTrackerData> state;
  return state;
}

DailyClaimTrackerData& State() {
  std::optional<DailyClaimTrackerData>& state = Cached();
  if (!state) state = Store().LoadOrDefault();
  return *state;
}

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
  // Read once, so the date tested is also the date stored, even if midnight passes in between.
  const engine::DateTime today = Today();
  // A second claim on the same day changes nothing: a count of 4 becomes 5 once and stays 5.
  if (ClaimedOn(state, today)) return;
  ++state.different_days;
  state.last_claim = today;
  // The cache is already updated here, so when saving fails the claim still counts until the cache
  // is reset or the process ends.
  try {
    Store().Save(state);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the daily claim: ") + error.what());
  }
}

int DailyClaimTracker::GetDayCount() {
  return State().different_days;
}

void DailyClaimTracker::Remove() {
  Store().Remove();
}

void DailyClaimTracker::ResetForTests() {
  Cached().reset();
}

}  // namespace corvane
