#pragma once

#include <string_view>

namespace corvane {

enum class BoosterType : int;

// The boosters the player owns. The economy implements this on the process-wide object named
// kObjectName; the play button takes the booster carried into a run from it. Without it nothing
// is owned and nothing is taken. Main thread.
class BoosterStock {
 public:
  static constexpr std::string_view kObjectName = "PlayerBoosterInventory";

  virtual ~BoosterStock() = default;

  // How many of that booster the player owns (0 for None).
  virtual int GetBoosterCount(BoosterType type) const = 0;
  // Takes one from the stock and saves it; false (and nothing changes) when none is owned.
  virtual bool ConsumeBooster(BoosterType type) = 0;
};

}  // namespace corvane
