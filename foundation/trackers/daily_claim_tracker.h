#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/wall_clock.h"

namespace engine {
class Engine;
}

namespace corvane {

// Stored under "dclm_tracker".
struct DailyClaimTrackerData {
  // The local midnight of the last claim.
  engine::DateTime last_claim = engine::DateTime::FromLocalDate(1990, 1, 1);
  int different_days = 0;
};

void to_json(nlohmann::json& j, const DailyClaimTrackerData& data);
void from_json(const nlohmann::json& j, DailyClaimTrackerData& data);

// The once-a-day gate of the shop's daily claim. The record is read once per start of the engine,
// at first use (a damaged file counts as a missing one), and saved at every claim. Main thread
// only; "today" comes from the engine's wall clock.
class DailyClaimTracker {
 public:
  DailyClaimTracker() = delete;

  // Whether the calendar date of the last claim, in its own offset, is today's local date or a
  // later one (a claim made while the clock was ahead).
  static bool ClaimedToday(engine::Engine& engine);
  static bool CanClaim(engine::Engine& engine) { return !ClaimedToday(engine); }
  // Counts a claim and saves it, unless one was made today already.
  static void Claim(engine::Engine& engine);
  // The record as it stands once today's claim is counted; nullopt when it was made already.
  static std::optional<DailyClaimTrackerData> RecordAfterClaim(engine::Engine& engine);
  // Takes the record of a claim (a grant that writes it together with its gift) and saves it;
  // throws when it was not stored, so the grant keeps its journal (the record in memory stays).
  static void Adopt(engine::Engine& engine, const DailyClaimTrackerData& record);
  // The number of days on which a claim was made.
  static int GetDayCount(engine::Engine& engine);
  // Deletes the file; the record in memory stays until the next claim writes it again.
  static void Remove(engine::Engine& engine);
};

}  // namespace corvane
