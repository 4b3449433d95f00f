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
//
// The owner of the streak pays an owed chest, then stores that it is no longer owed, then
// settles: a stop between the payment and the owner's record must not pay the chest twice.
class StreakRewardPayer {
 public:
  static constexpr std::string_view kObjectName = "StreakRewardPayer";

  virtual ~StreakRewardPayer() = default;

  // Adds the gold and the boosters and saves them before it returns; true once the wallet holds
  // the chest. A chest paid and not settled yet is the same chest: it is not paid again, and the
  // answer is true. False when it could not be paid now (it stays owed).
  virtual bool PayStreakChest(const StreakChest& chest) = 0;
  // The owner has stored that no chest is owed: the next chest paid is a new one.
  virtual void SettleStreakChest() = 0;
};

}  // namespace corvane
