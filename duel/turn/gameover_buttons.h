#pragma once

#include "duel/screen/encounter_action_button.h"
#include "engine/object.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterEnemy;

enum class GameoverAction : int { BackToBar = 0, Revive = 1, Retry = 2 };

// The older game-over buttons, kept for scenes that still carry them. Only BackToBar acts: it
// ends the run as lost after the encounter-end delay. Each button answers one click.
class GameoverButtons : public EncounterActionButton {
 public:
  GameoverAction gameover_action = GameoverAction::BackToBar;
  bool button_actionable = true;
  engine::Ref<EncounterEnemy> encounter_enemy;
  Wired<WantedControllerInterface> wanted_controller;

  // Unlike the base button's switch, this one decides whether a click acts at all.
  void SetEnabled(bool enabled) { button_actionable = enabled; }
  bool IsButtonActionable() const override { return button_actionable; }
  void OnClick() override;

  void Start() override;
};

}  // namespace corvane
