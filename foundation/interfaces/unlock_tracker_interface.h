#pragma once

#include <string_view>

namespace corvane {

// The skin unlock rules. The economy's unlock tracker implements them; the start-up trackers, the
// duel and the campaign have them checked again after the stats change. Main thread only.
class UnlockTrackerInterface {
 public:
  static constexpr std::string_view kObjectName = "UnlockTracker";

  virtual ~UnlockTrackerInterface() = default;
  // Re-checks every unlock rule against the current stats.
  virtual void EvaluateAll() = 0;
};

}  // namespace corvane
