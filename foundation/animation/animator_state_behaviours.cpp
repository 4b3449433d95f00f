/*
 * Hooks behaviours to the entry of an animator state and implements three of them.
 * AttachStateBehaviour registers a callback that shares ownership of the behaviour and passes on
 * the entered animator, so a behaviour needs no animator of its own.
 */
#include "foundation/animation/animator_state_behaviours.h"

#include <utility>

#include "engine/engine.h"

namespace corvane {

engine::Animator::HookId AttachStateBehaviour(engine::Animator& animator, std::string state,
                                              std::shared_ptr<AnimatorStateBehaviour> behaviour) {
  return animator.OnStateEnter(std::move(state),
                               [behaviour = std::move(behaviour)](engine::Animator& entered) {
                                 behaviour->OnStateEnter(entered);
                               });
}

void StartAtRandomFrame::OnStateEnter(engine::Animator& animator) {
  const float at = animator.engine().platform().random().Range(min, max);
  animator.Play(animator.current_state(), at);
}

void RandomNumber::OnStateEnter(engine::Animator& animator) {
  // The upper bound is excluded: max_num 3 draws 0, 1 or 2.
  animator.SetInteger(parameter_name, animator.engine().platform().random().Range(0, max_num));
}

void DestroyOnEnterState::OnStateEnter(engine::Animator& animator) {
  animator.engine().Destroy(animator.game_object(), animator.state_length());
}

}  // namespace corvane
