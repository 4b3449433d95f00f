#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"

namespace corvane {

// One heart of a row: its logical state and its picture, which change apart.
class HealthScript : public engine::Component {
 public:
  static constexpr const char* kJumpClip = "jump";

  engine::Ref<engine::ClipPlayer> anim_clip;
  std::string hp_full = "heart_full";
  std::string hp_empty = "heart_empty";
  engine::Ref<engine::SpriteRenderer> sprite;
  bool is_hp_full = false;

  void SetHealth(bool is_full) { is_hp_full = is_full; }
  // Shows the picture with a mirrored hop, each change mirroring it again.
  void ChangeHPSprite(bool is_full);
  // The picture alone, without the hop: a heart that joins the row.
  void ShowSprite(bool is_full);

  void Awake() override;
};

}  // namespace corvane
