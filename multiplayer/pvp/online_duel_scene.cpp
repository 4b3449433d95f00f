/*
 * Adds the online pieces to a duel scene: turn timer bar, error popup, result panel and name
 * texts. AddOnlineDuel changes the scene settings so that the controller object carries both a
 * plain and an online controller, and so that the pieces are built after the scene's earlier
 * extension. AddOnlinePieces then hands the timer, popup and panel to the online controller.
 */
#include "multiplayer/pvp/online_duel_scene.h"

#include <string>

#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/managers.h"
#include "foundation/presentation/scene_parts.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/pvp/turn_timer_controller.h"
#include "multiplayer/screens/multiplayer_error_popup.h"

namespace corvane {
namespace {

// Starts hidden; the online controller's Start shows it once the match is found playable, so a
// plain duel never gets a bar from there.
TurnTimerController& BuildTurnTimer(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("TurnTimer");
  object.transform().position = {0, 7.6f, 0};
  auto& timer = object.AddComponent<TurnTimerController>();
  timer.timer_sprite =
      &AddSpriteChild(engine, object, "TurnTimerBar", {0, 0, 0}, {"pvp_turn_timer", {6.0f, 0.3f}})
           .game_object();
  object.SetActive(false);
  return timer;
}

// The player's half lies at y -3 and the enemy's at y 3. Avatars are filled in by the panel's
// OnEnable and titles by PlayerWon or PlayerLost, so they have their final look only after the
// match has ended.
MultiplayerGameOverController& BuildResultPanel(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("MultiplayerGameOver");
  auto& panel = object.AddComponent<MultiplayerGameOverController>();
  panel.player_pannel = &AddSpriteChild(engine, object, "PlayerPanel", {0, -3.0f, 0},
                                        {"pvp_result_panel", {7.0f, 4.0f}});
  panel.enemy_pannel = &AddSpriteChild(engine, object, "EnemyPanel", {0, 3.0f, 0},
                                       {"pvp_result_panel", {7.0f, 4.0f}});
  panel.player_sprite =
      &AddSpriteChild(engine, object, "PlayerAvatar", {-2.0f, -3.0f, 0}, {"", {2.4f, 2.4f}});
  panel.enemy_sprite =
      &AddSpriteChild(engine, object, "EnemyAvatar", {-2.0f, 3.0f, 0}, {"", {2.4f, 2.4f}});
  panel.player_title =
      &AddSpriteChild(engine, object, "PlayerTitle", {1.2f, -3.0f, 0}, {"", {3.6f, 1.2f}});
  panel.enemy_title =
      &AddSpriteChild(engine, object, "EnemyTitle", {1.2f, 3.0f, 0}, {"", {3.6f, 1.2f}});
  panel.backhome_btn = &AddButton<CustomButton>(engine, object, "BackHomeButton", {0, -7.0f, 0},
                                                {4.0f, 1.4f}, "pvp_button_back_home");
  object.SetActive(false);
  return panel;
}

void BuildNameDisplay(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("MultiplayerNameDisplay");
  auto& names = object.AddComponent<MultiplayerNameDisplay>();
  names.enemy_name = &AddText(engine, object, "EnemyName", {0, 6.8f, 0}, 34);
  names.player_name = &AddText(engine, object, "PlayerName", {0, -4.6f, 0}, 34);
}

// The pieces are built even when the scene has no controller object; they are then left
// unconnected.
void AddOnlinePieces(engine::Engine& engine, const DuelScene& duel) {
  TurnTimerController& timer = BuildTurnTimer(engine);
  MultiplayerErrorPopup& popup = BuildErrorPopup(engine, nullptr, {0, 0, 0});
  MultiplayerGameOverController& panel = BuildResultPanel(engine);
  BuildNameDisplay(engine);
  if (duel.controller_object == nullptr) return;
  for (auto* online : duel.controller_object->GetComponents<MultiplayerEncounterController>()) {
    online->turn_timer_controller = &timer;
    online->error_popup = &popup;
    online->multiplayer_gameover = &panel;
  }
}

}  // namespace

// Both controllers share one object, so finding the online one does not prove that the match is
// online, and IsMultiplayer is asked as well. The config getters load the match record themselves,
// so the names are right even if this runs before the controller's Start.
void MultiplayerNameDisplay::Start() {
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine()));
  if (!EncounterController::IsMultiplayer(engine()) || duel == nullptr) {
    game_object().SetActive(false);
    return;
  }
  if (enemy_name) enemy_name->text = duel->GetEnemyMultiplayerConfig().name;
  if (player_name) player_name->text = duel->GetPlayerMultiplayerConfig().name;
}

// The plain controller is added first and is the one returned, while the online one sits beside it
// on the same object, where AddOnlinePieces looks for it.
void AddOnlineDuel(GameSceneSettings& settings) {
  settings.make_controller = [](engine::GameObject& object) -> EncounterController& {
    EncounterController& plain = object.AddComponent<EncounterController>();
    object.AddComponent<MultiplayerEncounterController>();
    return plain;
  };
  // The earlier extension is moved into the new one, so it still runs; a plain assignment would
  // drop it.
  settings.extend = ThenOnlinePieces(std::move(settings.extend));
}

// `first` may be empty and is then skipped. The lambda owns it, so the result can outlive the
// settings it came from.
DuelExtension ThenOnlinePieces(DuelExtension first) {
  return [first = std::move(first)](engine::Engine& live, const DuelScene& duel) {
    if (first) first(live, duel);
    AddOnlinePieces(live, duel);
  };
}

}  // namespace corvane
