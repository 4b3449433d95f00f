#pragma once

#include <optional>

#include "duel/enemy/encounter_enemy.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/animation/swapframes.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/interfaces/action_skin_catalogue.h"

namespace corvane {

// Puts a skin on a picture that may carry an action button's flip-book, when it starts: the
// player's equipped skin of `action`, or, with `isEnemySkin` and an enemy side, the gun of the
// enemy that side has met (whatever `action` is). Without a skin catalogue, or for an enemy side
// that met nobody (a merchant), the picture is left as it is.
class SkinSpriteDisplay : public engine::Component {
 public:
  EncounterAction action = EncounterAction::Shoot;
  engine::Ref<corvane::swapframes> swapframes;
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  engine::Ref<EncounterEnemy> encounter_enemy;
  bool isEnemySkin = false;

  void Start() override;

  // The skin put on the picture; none before the start or when nothing was put.
  const std::optional<ActionSkinLook>& shown_skin() const { return shown_skin_; }

 private:
  std::optional<ActionSkinLook> shown_skin_;
};

// Shows the pictures of the three equipped skins each time it is shown.
class DisplayEquipedSkins : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> shield_action_display;
  engine::Ref<engine::SpriteRenderer> shoot_action_display;
  engine::Ref<engine::SpriteRenderer> load_action_display;

  void OnEnable() override;
};

}  // namespace corvane
