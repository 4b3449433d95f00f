/*
 * Fills the result panel with both avatars when it is enabled, then dresses it for a win or a
 * loss. The duel enables the panel, calls PlayerWon or PlayerLost, and waits on is_active, which
 * the back-home button clears.
 */
#include "multiplayer/pvp/multiplayer_game_over_controller.h"

#include "duel/turn/encounter_controller.h"
#include "foundation/managers.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"

namespace corvane {

void MultiplayerGameOverController::OnEnable() {
  is_active = true;
  // The cast gives null for a plain duel; the avatars are then left as they are, but the button
  // still works.
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine()));
  const auto* avatars = Find<MultiplayerAvatarDataProvider>(engine());
  if (duel != nullptr && avatars != nullptr) {
    if (enemy_sprite) {
      enemy_sprite->sprite =
          avatars->GetEnemyConfig(duel->GetEnemyMultiplayerConfig().character_skin).GetSprite();
    }
    if (player_sprite) {
      player_sprite->sprite =
          avatars->GetEnemyConfig(duel->GetPlayerMultiplayerConfig().character_skin).GetSprite();
    }
  }
  if (backhome_btn) {
    const engine::Ref<MultiplayerGameOverController> self(this);
    back_home_listener_ = backhome_btn->click_event.Add([self](CustomButton& button) {
      if (self) self->OnClickBackHome(button);
    });
  }
}

void MultiplayerGameOverController::OnDisable() {
  // Without this removal, enabling the panel again would leave two listeners on the button.
  if (backhome_btn && back_home_listener_) backhome_btn->click_event.Remove(*back_home_listener_);
  back_home_listener_.reset();
}

// The panel stays visible: clearing the flag just releases EndMatch, which then plays the
// transition and loads the map.
void MultiplayerGameOverController::OnClickBackHome(CustomButton&) { is_active = false; }

// The two halves always get opposite looks, the enemy's taken from its own pair of titles.
void MultiplayerGameOverController::PlayerWon() {
  if (anim) anim->SetTrigger(kPlayerWinTrigger);
  if (player_title) player_title->sprite = win_title;
  if (player_pannel) player_pannel->color = win_color;
  if (enemy_title) enemy_title->sprite = lose_enemy_title;
  if (enemy_pannel) enemy_pannel->color = lose_color;
}

void MultiplayerGameOverController::PlayerLost() {
  if (anim) anim->SetTrigger(kPlayerLoseTrigger);
  if (player_title) player_title->sprite = lose_title;
  if (player_pannel) player_pannel->color = lose_color;
  if (enemy_title) enemy_title->sprite = win_enemy_title;
  if (enemy_pannel) enemy_pannel->color = win_color;
}

}  // namespace corvane
