#pragma once

#include <string_view>

namespace corvane {

// The chest of one completed streak rank.
struct StreakChest {
  int gold = 0;
  int quick_draw = 0;
  int full_clip = 0;
  int emergency_reload = 0;
};

// Who pays a streak chest into the wallet and the booster stock. The economy implements this on
// the object named kObjectName (app/ wires it); without it a chest stays owed and is paid once
// it is there. Main thread.
class StreakRewardPayer {
 public:
  static constexpr std::string_view kObjectName = "StreakRewardPayer";

  virtual ~StreakRewardPayer() = default;

  // Adds the gold and the boosters and saves them before it returns.
  virtual void PayStreakChest(const StreakChest& chest) = 0;
};

}  // namespace corvane
