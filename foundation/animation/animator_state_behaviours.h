#pragma once

#include <memory>
#include <string>

#include "engine/presentation/animator.h"

namespace corvane {

// Behaviour placed on one state of an animator, run each time the state is entered.
class AnimatorStateBehaviour {
 public:
  virtual ~AnimatorStateBehaviour() = default;
  virtual void OnStateEnter(engine::Animator& animator) = 0;
};

// Runs `behaviour` on every entry of `state`; the animator keeps it alive.
engine::Animator::HookId AttachStateBehaviour(engine::Animator& animator, std::string state,
                                              std::shared_ptr<AnimatorStateBehaviour> behaviour);

// Restarts the state at a normalized time drawn from [min, max], so that copies do not move in
// step.
class StartAtRandomFrame final : public AnimatorStateBehaviour {
 public:
  float min = 0;
  float max = 0.5f;
  void OnStateEnter(engine::Animator& animator) override;
};

// Sets the integer parameter `parameter_name` to a draw from [0, max_num).
class RandomNumber final : public AnimatorStateBehaviour {
 public:
  std::string parameter_name;
  int max_num = 0;
  void OnStateEnter(engine::Animator& animator) override;
};

// Destroys the animator's object once the state's length has passed.
class DestroyOnEnterState final : public AnimatorStateBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator) override;
};

// Marks a state that only waits; it does nothing itself.
class WaitBeforeNextState final : public AnimatorStateBehaviour {
 public:
  void OnStateEnter(engine::Animator&) override {}
};

}  // namespace corvane
