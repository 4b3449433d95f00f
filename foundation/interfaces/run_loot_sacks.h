#pragma once

#include <string_view>

namespace corvane {

// The loot sacks collected during the current wanted run ("in_wanted_loot"). The economy owns the
// list and implements this on the process-wide object named kObjectName; the run asks it where a
// finished run goes. Sacks an earlier run left are owed and stay: the next loot scene grants them.
// Without it the run counts no sacks. Main thread.
class RunLootSacks {
 public:
  static constexpr std::string_view kObjectName = "LootSerializer";

  virtual ~RunLootSacks() = default;

  // At least one sack is stored (a missing or unreadable list counts as none).
  virtual bool HasStoredSacks() const = 0;
};

}  // namespace corvane
