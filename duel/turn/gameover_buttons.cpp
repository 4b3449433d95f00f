/*
 * Lets an older game-over button answer one click, either ending the run through the wanted
 * controller found at start or just going dead.
 */
#include "duel/turn/gameover_buttons.h"

#include "duel/enemy/encounter_enemy.h"
#include "engine/engine.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {

void GameoverButtons::Start() {
  EncounterActionButton::Start();
  if (EncounterEnemy* enemy = Find<EncounterEnemy>(engine())) encounter_enemy = enemy;
  wanted_controller = Find<WantedControllerInterface>(engine());
}

void GameoverButtons::OnClick() {
  if (!button_actionable) return;
  switch (gameover_action) {
    case GameoverAction::BackToBar:
      if (WantedControllerInterface* run = wanted_controller.get()) run->DoPlayerDeath(true);
      // Cleared even when no run was found; later clicks then do nothing until SetEnabled(true).
      button_actionable = false;
      break;
    case GameoverAction::Revive:
    case GameoverAction::Retry:
      button_actionable = false;
      break;
  }
}

}  // namespace corvane
