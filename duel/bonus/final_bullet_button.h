#pragma once

#include "duel/bonus/bullet_mode_button.h"
#include "engine/presentation/trail_renderer.h"

namespace corvane {

// The final shot's button: one slow bullet, then nothing.
class FinalBulletButton : public BulletModeButton {
 public:
  bool one_bullet = true;
  engine::Ref<engine::TrailRenderer> trail_renderer;
  // The trail's colour as it was when the button woke.
  engine::Color trail_saved_color;

  void Awake() override;
  void OnClick() override;

  // The locked and unlocked looks.
  void LockedEffect();
  void UnlockedEffect();
};

}  // namespace corvane
