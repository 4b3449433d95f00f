#pragma once

#include "duel/bonus/bullet_mode.h"
#include "engine/presentation/sprite_renderer.h"

namespace corvane {

// The boss-win final shot: one shot with screen flashes and its own music. It pays nothing.
class FinalBulletMode : public BulletMode {
 public:
  // Flashes white around the shot.
  engine::Ref<engine::SpriteRenderer> background;
  // The info panel, put away while the shot runs.
  engine::Ref<engine::GameObject> info_controller;

  void Activate() override;
  // Mutes the music on every click; the first click while active is the shot.
  void OnClick(CustomButton& clicked);

  int shot_sounds() const { return shot_sounds_; }

 protected:
  void FindCollaborators() override;

 private:
  engine::Routine FinalShot();
  void ChangeTheme(const char* name);

  int shot_sounds_ = 0;
};

}  // namespace corvane
