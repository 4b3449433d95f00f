/*
 * Shows the time left as the x scale of one object, which is `timer_sprite` or, when that is
 * unset, the component's own object.
 */
#include "multiplayer/pvp/turn_timer_controller.h"

namespace corvane {

void TurnTimerController::Start() {
  engine::GameObject* const bar = timer_sprite ? timer_sprite.get() : &game_object();
  // Has to be kept before the first SetTimerInterpolation, which measures from it.
  original_scale = bar->transform().scale;
  SetTimerInterpolation(0);
}

void TurnTimerController::SetTimerInterpolation(float t) {
  engine::GameObject* const bar = timer_sprite ? timer_sprite.get() : &game_object();
  // Taken from the kept full width, so calls don't add up: from 1, a t of 0.25 and then 0.5 leaves
  // 0.5.
  bar->transform().scale.x = original_scale.x - t;
}

float TurnTimerController::width() const {
  const engine::GameObject* const bar = timer_sprite ? timer_sprite.get() : &game_object();
  return bar->transform().scale.x;
}

}  // namespace corvane
