#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/wall_clock.h"

namespace engine {
class Engine;
}

namespace corvane {

// Stored under "rtn_tracker".
struct RetentionTrackerData {
  // The local midnight of the last day counted.
  engine::DateTime last_visit = engine::DateTime::FromLocalDate(1990, 1, 1);
  int different_days = 0;
};

void to_json(nlohmann::json& j, const RetentionTrackerData& data);
void from_json(const nlohmann::json& j, RetentionTrackerData& data);

// Counts the distinct local days on which the game was started. The record is read once per start
// of the engine, at first use (a damaged file counts as a missing one), and saved at every count.
// Main thread only; "today" comes from the engine's wall clock.
class RetentionTracker {
 public:
  RetentionTracker() = delete;

  // Counts today when its date differs from the last day counted (an earlier date too, for a
  // clock moved back), saves the record and returns the number of days.
  static int GetDayCount(engine::Engine& engine);
  // Deletes the file; the record in memory stays until the next count writes it again.
  static void Remove(engine::Engine& engine);
};

}  // namespace corvane
