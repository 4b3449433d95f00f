#pragma once

// Stand-ins. Each class here takes the place of a part of the game that is not built yet, so
// that the duel runs on its own; each goes when the real part lands:
//   NeverActiveReward      -> the post-duel reward

#include "engine/object.h"
#include "foundation/interfaces/ingame_reward.h"

namespace corvane {

// Stand-in: the post-duel reward never shows.
class NeverActiveReward : public engine::Component, public IngameRewardControllerInterface {
 public:
  int activations = 0;
  void CleanUI(bool) override {}
  void ActivateReward() override { ++activations; }
  bool RewardIsActive() const override { return false; }
};

}  // namespace corvane
