/*
 * Turns a tap into a shot at the enemy: the button animates, a copy of the shot template flies to
 * the target, and a delayed impact follows. Start has to run first, because it fills in the
 * animator and the target and dresses the templates that later shots are copied from. The flight's
 * length is read from the shot template and sets the time of both the impact and its camera shake.
 */
#include "duel/bonus/bullet_mode_button.h"

#include "duel/enemy/enemy_mood_display.h"
#include "duel/indication/action_indication_icon.h"
#include "duel/screen/duel_audio.h"
#include "engine/engine.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "foundation/interfaces/action_skin_catalogue.h"
#include "foundation/managers.h"

namespace corvane {

// References the scene has wired are kept and only empty ones are looked up. The target is
// different: a tagged anchor replaces whatever was wired, and the wired one stays only when no
// anchor is found.
void BulletModeButton::Start() {
  CustomButton::Start();
  if (!button_animator) button_animator = GetComponent<engine::Animator>();
  if (!audio_controller) audio_controller = Find<AudioController>(engine());
  if (engine::GameObject* anchor = engine().FindWithTag(EnemyMoodDisplay::kAnchorTag)) {
    target = anchor;
  }
  WearEquippedSkins();
}

void BulletModeButton::WearEquippedSkins() {
  const ActionSkinCatalogue* skins = Find<ActionSkinCatalogue>(engine());
  if (skins == nullptr) return;
  // Changes the template itself, so copies spawned afterwards carry the picture. An empty picture
  // leaves the template's own sprite in place.
  const auto dress = [](const engine::Ref<ActionIndicationIcon>& icon, const std::string& picture) {
    if (ActionIndicationIcon* shown = icon.get(); shown != nullptr && !picture.empty()) {
      if (auto* renderer = shown->GetComponent<engine::SpriteRenderer>()) {
        renderer->sprite = picture;
      }
    }
  };
  if (const std::optional<ActionSkinLook> shoot = skins->EquippedSkinLook(EncounterAction::Shoot)) {
    shoot_skin_sound = shoot->sound;
    dress(shoot_particle, shoot->particle);
  }
  if (const std::optional<ActionSkinLook> load = skins->EquippedSkinLook(EncounterAction::Load)) {
    load_skin_sound = load->sound;
    dress(explotion_particle, load->particle);
  }
}

void BulletModeButton::Trigger(const char* name) {
  if (engine::Animator* animator = button_animator.get()) animator->SetTrigger(name);
}

void BulletModeButton::HideButton() { Trigger("Exit"); }

void BulletModeButton::ShowButton() { Trigger("Enter"); }

void BulletModeButton::SpriteSwapFrame(FrameName frame) {
  if (swapframes* frames = render_animator.get()) frames->SetFrame(frame);
}

void BulletModeButton::PlaySkinSound(AudioSourceType kind) {
  PlayDuelSound(engine(), kind);
}

void BulletModeButton::StartCameraShakeInSeconds(float magnitude, float roughness,
                                                 float wait_before, float fade_in_time,
                                                 float fade_out_time) {
  StartRoutine(DelayedShake(magnitude, roughness, wait_before, fade_in_time, fade_out_time));
}

engine::Routine BulletModeButton::DelayedShake(float magnitude, float roughness,
                                               float wait_before, float fade_in_time,
                                               float fade_out_time) {
  if (wait_before > 0) co_await engine::WaitForSeconds{wait_before};
  // The camera is looked up after the wait, so the shake goes to whichever camera is the main one
  // by then.
  engine::Camera* camera = engine::Camera::main(engine());
  if (camera == nullptr) co_return;
  auto* shake = camera->GetComponent<engine::CameraShake>();
  if (shake == nullptr) shake = &camera->game_object().AddComponent<engine::CameraShake>();
  shake->Shake(magnitude, roughness, fade_in_time, fade_out_time);
}

ActionIndicationIcon* BulletModeButton::Spawn(const ActionIndicationIcon* icon,
                                              engine::Vec3 position) {
  if (icon == nullptr) return nullptr;
  engine::GameObject& copy = engine().Instantiate(icon->game_object());
  // The position is set while the copy is still inactive, so it is already in place when it is
  // switched on.
  copy.set_world_position(position);
  copy.SetActive(true);
  return copy.GetComponent<ActionIndicationIcon>();
}

engine::Routine BulletModeButton::Impact(double delay) {
  co_await engine::WaitForSeconds{delay};
  // The target is read again after the delay, since it may have gone while the shot was flying;
  // the sound plays either way.
  if (engine::GameObject* at = target.get()) Spawn(explotion_particle.get(), at->world_position());
  PlaySkinSound(load_skin_sound);
}

void BulletModeButton::OnClick() {
  if (locked) return;
  Trigger("Action");
  SpriteSwapFrame(FrameName::Action);
  engine::GameObject* at = target.get();
  // Without a target, or with particles off, the click still animates the button but is not
  // counted as a shot.
  if (at == nullptr || !show_particles) return;
  ++shots_;
  PlaySkinSound(shoot_skin_sound);
  const ActionIndicationIcon* shot = shoot_particle.get();
  if (ActionIndicationIcon* flying = Spawn(shot, game_object().world_position())) {
    flying->GoTo(at->world_position(), 250, 0);
  }
  if (screen_shake) StartCameraShakeInSeconds(1, 1, 0, 0, 0.5f);
  // One delay serves the second shake and the impact, so they coincide: with 0.4, both come 0.4
  // seconds after the click. Without a shot template it is 0 and nothing flies.
  const float end_delay = shot != nullptr ? shot->GetParticleEndDelay() : 0.0f;
  StartCameraShakeInSeconds(1, 1, end_delay, 0, 0.5f);
  StartRoutine(Impact(end_delay));
}

}  // namespace corvane
