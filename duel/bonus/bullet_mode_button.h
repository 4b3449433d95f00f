#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/animation/swapframes.h"
#include "foundation/audio/audio_source_type.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

class ActionIndicationIcon;

// The bonus modes' big button: each click fires the equipped gun's shot at the enemy. The reward
// screens lock, unlock and hide it too.
class BulletModeButton : public CustomButton {
 public:
  engine::Ref<engine::Animator> button_animator;
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  engine::Ref<engine::SpriteRenderer> icon_renderer;
  engine::Ref<engine::ParticleSystem> button_particle;
  engine::Ref<swapframes> render_animator;
  engine::Color locked_color{0.5f, 0.5f, 0.5f, 1};
  // Inactive templates of the shot and of its impact.
  engine::Ref<ActionIndicationIcon> shoot_particle;
  engine::Ref<ActionIndicationIcon> explotion_particle;
  // Where the shots fly; the enemy's mood anchor when the button starts.
  engine::Ref<engine::GameObject> target;
  bool useskin = false;
  bool locked = false;
  // The sounds of the equipped Shoot and Load skins.
  AudioSourceType shoot_skin_sound = AudioSourceType::Shoot;
  AudioSourceType load_skin_sound = AudioSourceType::Load;
  bool show_particles = false;
  bool screen_shake = true;

  void Start() override;
  virtual bool IsButtonActionable() const { return !locked; }
  // The equipped Shoot skin's sound and shot picture, the equipped Load skin's sound and impact
  // picture; without a skin catalogue the scene's stay.
  void WearEquippedSkins();

  void Lock() { locked = true; }
  void Unlock() { locked = false; }
  void HideButton();
  void ShowButton();
  void SpriteSwapFrame(FrameName frame);
  // Shakes the main camera after `wait_before` seconds (at once for 0).
  void StartCameraShakeInSeconds(float magnitude, float roughness, float wait_before,
                                 float fade_in_time, float fade_out_time);

  void OnClick() override;

  // How many shots this button has fired.
  int shots() const { return shots_; }

 protected:
  void Trigger(const char* name);
  // A copy of `icon`'s object placed at `position`; null without a template.
  ActionIndicationIcon* Spawn(const ActionIndicationIcon* icon, engine::Vec3 position);
  // After `delay` seconds: the impact at the target and the Load skin's sound.
  engine::Routine Impact(double delay);
  void PlaySkinSound(AudioSourceType kind);

  int shots_ = 0;

 private:
  engine::Routine DelayedShake(float magnitude, float roughness, float wait_before,
                               float fade_in_time, float fade_out_time);
};

}  // namespace corvane
