#pragma once

#include <string_view>

namespace corvane {

// The loot sacks collected during the current wanted run ("in_wanted_loot"). The economy owns the
// list and implements this on the process-wide object named kObjectName; the run asks it where a
// finished run goes, and a new run drops what an unfinished one left. Without it the run counts
// no sacks. Main thread.
class RunLootSacks {
 public:
  static constexpr std::string_view kObjectName = "LootSerializer";

  virtual ~RunLootSacks() = default;

  // At least one sack is stored (a missing or unreadable list counts as none).
  virtual bool HasStoredSacks() const = 0;
  // Deletes the stored list; a missing one is not an error.
  virtual void RemoveStoredSacks() = 0;
};

}  // namespace corvane
