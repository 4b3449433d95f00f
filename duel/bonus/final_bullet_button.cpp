/*
 * A variant of the bonus button that fires once, with a long flight, and carries a locked and an
 * unlocked look. OnClick replaces the base version entirely: it has its own timings and does not
 * look at show_particles. The looks are separate from the locked flag, so a caller sets both.
 */
#include "duel/bonus/final_bullet_button.h"

#include <algorithm>

#include "duel/enemy/enemy_mood_display.h"
#include "duel/indication/action_indication_icon.h"
#include "engine/engine.h"

namespace corvane {
namespace {

// The colour's hue and saturation at brightness `value` (HSV).
engine::Color WithBrightness(engine::Color color, float value) {
  const float high = std::max({color.r, color.g, color.b});
  // Black has no ratios to keep and would divide by zero, so it becomes a grey of the wanted
  // brightness.
  if (high <= 0) return {value, value, value, color.a};
  // Scaling keeps hue and saturation: both depend only on the channels' ratios.
  const float scale = value / high;
  // For example, (0.8, 0.4, 0.2) at 0.48 is scaled by 0.6 to (0.48, 0.24, 0.12).
  return {color.r * scale, color.g * scale, color.b * scale, color.a};
}

}  // namespace

void FinalBulletButton::Awake() {
  if (const engine::TrailRenderer* trail = trail_renderer.get()) {
    trail_saved_color = trail->start_color;
  }
}

void FinalBulletButton::OnClick() {
  if (locked || !one_bullet) return;
  Trigger("Action");
  SpriteSwapFrame(FrameName::Action);
  if (engine::GameObject* anchor = engine().FindWithTag(EnemyMoodDisplay::kAnchorTag)) {
    // Moves the target object itself, so the flight now and the impact three seconds later both
    // use it.
    if (engine::GameObject* at = target.get()) at->set_world_position(anchor->world_position());
  }
  ++shots_;
  PlaySkinSound(shoot_skin_sound);
  if (engine::GameObject* at = target.get()) {
    if (ActionIndicationIcon* flying = Spawn(shoot_particle.get(), game_object().world_position())) {
      flying->GoTo(at->world_position(), 3000, 0);
    }
  }
  StartCameraShakeInSeconds(2, 3, 0, 0, 5);
  // Waits 3 seconds like the impact below; change the two together.
  StartCameraShakeInSeconds(5, 5, 3, 0, 2);
  StartRoutine(Impact(3.0));
  one_bullet = false;
}

void FinalBulletButton::LockedEffect() {
  SpriteSwapFrame(FrameName::Locked);
  if (engine::SpriteRenderer* icon = icon_renderer.get()) icon->color = locked_color;
  if (engine::SpriteRenderer* sprite = sprite_renderer.get()) sprite->color = locked_color;
  if (engine::TrailRenderer* trail = trail_renderer.get()) {
    // Dims the colour saved in Awake, which stays as it is for UnlockedEffect to restore.
    trail->start_color = WithBrightness(trail_saved_color, 0.48f);
  }
  if (engine::ParticleSystem* particles = button_particle.get()) particles->simulation_speed = 0.1f;
}

void FinalBulletButton::UnlockedEffect() {
  SpriteSwapFrame(FrameName::None);
  if (engine::SpriteRenderer* icon = icon_renderer.get()) icon->color = engine::Color{};
  if (engine::SpriteRenderer* sprite = sprite_renderer.get()) sprite->color = engine::Color{};
  if (engine::TrailRenderer* trail = trail_renderer.get()) trail->start_color = trail_saved_color;
  if (engine::ParticleSystem* particles = button_particle.get()) particles->simulation_speed = 0.6f;
}

}  // namespace corvane
