/*
 * Plays the animator trigger that matches Shoot, Shield or Load and ignores other actions; Shield
 * also spawns a copy of its template under this object.
 */
#include "duel/indication/player_action_indicator.h"

#include "engine/engine.h"

namespace corvane {

void PlayerActionIndicator::Indicate(EncounterAction action) {
  engine::Animator* live = animator.get();
  switch (action) {
    case EncounterAction::Shoot:
      if (live != nullptr) live->SetTrigger("Shoot");
      break;
    case EncounterAction::Shield:
      // The burst does not depend on the animator, so it is spawned even when that is absent.
      if (const engine::GameObject* burst = shield_pr.get()) {
        engine().Instantiate(*burst, &game_object());
      }
      if (live != nullptr) live->SetTrigger("Shield");
      break;
    case EncounterAction::Load:
      if (live != nullptr) live->SetTrigger("Load");
      break;
    default:
      break;
  }
}

engine::Routine PlayerActionIndicator::IndicateAction() {
  co_await engine::WaitForSeconds{2.0};
}

}  // namespace corvane
