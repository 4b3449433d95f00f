/*
 * Runs the life and flights of one icon. Waking finds the copy's own renderer and schedules its
 * removal; GoTo starts a coroutine that waits, then moves the object along a straight line at a
 * pace set by the curve. The triggers pass animation names to the animator of an indication icon.
 */
#include "duel/indication/action_indication_icon.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/presentation/animator.h"
#include "foundation/animation/time_interpolator.h"

namespace corvane {

// `sprite_renderer` is left empty in the copy until Awake looks it up. A new setting must be added
// here by hand or copies lose it.
ActionIndicationIcon::ActionIndicationIcon(const ActionIndicationIcon& other)
    : Cloneable(other),
      animation_curve(other.animation_curve),
      end_particle_delay(other.end_particle_delay),
      isIndication(other.isIndication),
      life_time(other.life_time),
      exit_time(other.exit_time) {}

void ActionIndicationIcon::Awake() {
  // A copy must draw its own picture, not the template's.
  sprite_renderer = GetComponent<engine::SpriteRenderer>();
  if (life_time > 0) engine().Destroy(game_object(), life_time);
}

engine::RoutineHandle ActionIndicationIcon::GoTo(engine::Vec3 pos, double time_ms,
                                                 double wait_time_ms) {
  return StartRoutine(Flight(pos, time_ms, wait_time_ms));
}

engine::Routine ActionIndicationIcon::Flight(engine::Vec3 pos, double time_ms,
                                             double wait_time_ms) {
  TimeInterpolator wait(wait_time_ms);
  wait.Activate(engine().time());
  while (wait.IsActive()) co_await engine::WaitForFixedStep{};

  // Read after the wait, so a second flight queued behind a first starts from where the first left
  // the icon.
  const engine::Vec3 start = game_object().world_position();
  TimeInterpolator flight(time_ms);
  flight.Activate(engine().time());
  while (flight.IsActive()) {
    const float along = CurveAt(flight.GetInterpolation());
    game_object().set_world_position(start + (pos - start) * along);
    co_await engine::WaitForFixedStep{};
  }
}

float ActionIndicationIcon::CurveAt(float progress) const {
  const float shaped = animation_curve ? animation_curve(progress) : progress;
  // A curve that overshoots to 1.2 is held at 1, so the icon cannot pass `pos`.
  return std::clamp(shaped, 0.0f, 1.0f);
}

void ActionIndicationIcon::SetActionSprite(const std::string& sprite) {
  if (engine::SpriteRenderer* renderer = sprite_renderer.get()) renderer->sprite = sprite;
}

void ActionIndicationIcon::TriggerStart() { Trigger("Start"); }

void ActionIndicationIcon::TriggerExit() {
  Trigger("Exit");
  if (isIndication && exit_time >= 0) engine().Destroy(game_object(), exit_time);
}

void ActionIndicationIcon::Trigger(const char* name) {
  if (!isIndication) return;
  if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

}  // namespace corvane
