#pragma once

#include <string_view>

namespace corvane {

// The reward shown after a won duel, before the run goes on. The economy implements it.
class IngameRewardControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "IngameRewardController";

  virtual ~IngameRewardControllerInterface() = default;
  virtual void CleanUI(bool clean) = 0;
  virtual void ActivateReward() = 0;
  virtual bool RewardIsActive() const = 0;
};

}  // namespace corvane
