#pragma once

#include <string_view>

#include "engine/object.h"
#include "foundation/interfaces/streak_reward.h"

namespace corvane {

// Pays the win streak's chests into the wallet through the loot grant's journal, so that a chest
// is paid once even when the process stops between the payment and the streak's own record of
// it. A manager of the first scene kept across scene loads. Main thread only.
class StreakChestPayer final : public engine::Component, public StreakRewardPayer {
 public:
  using StreakRewardPayer::kObjectName;

  bool PayStreakChest(const StreakChest& chest) override;
  void SettleStreakChest() override;

  void Awake() override;

 private:
  bool answered_this_run_ = false;
};

}  // namespace corvane
