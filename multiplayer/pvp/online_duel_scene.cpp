#include "multiplayer/pvp/online_duel_scene.h"

#include <string>

#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/managers.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/pvp/turn_timer_controller.h"
#include "multiplayer/screens/multiplayer_error_popup.h"

namespace corvane {
namespace {

engine::SpriteRenderer& AddSprite(engine::Engine& engine, engine::GameObject& parent,
                                  const char* name, engine::Vec3 position, engine::Vec2 size,
                                  const std::string& sprite) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = position;
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.sprite = sprite;
  renderer.size = size;
  return renderer;
}

template <class Button>
Button& AddButton(engine::Engine& engine, engine::GameObject& parent, const char* name,
                  engine::Vec3 position, engine::Vec2 size, const std::string& sprite) {
  engine::SpriteRenderer& look = AddSprite(engine, parent, name, position, size, sprite);
  look.game_object().AddComponent<engine::BoxCollider2D>().size = size;
  return look.game_object().AddComponent<Button>();
}

engine::UIText& AddText(engine::Engine& engine, engine::GameObject& parent, const char* name,
                        engine::Vec3 position) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = position;
  auto& text = object.AddComponent<engine::UIText>();
  text.font_size = 34;
  text.alignment = engine::TextAlignment::Center;
  return text;
}

TurnTimerController& BuildTurnTimer(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("TurnTimer");
  object.transform().position = {0, 7.6f, 0};
  auto& timer = object.AddComponent<TurnTimerController>();
  timer.timer_sprite = &AddSprite(engine, object, "TurnTimerBar", {0, 0, 0}, {6.0f, 0.3f},
                                  "pvp_turn_timer").game_object();
  object.SetActive(false);
  return timer;
}

MultiplayerErrorPopup& BuildErrorPopup(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("MultiplayerErrorPopup");
  auto& popup = object.AddComponent<MultiplayerErrorPopup>();
  popup.title_renderer = &AddSprite(engine, object, "Title", {0, 1.5f, 0}, {6.0f, 1.6f}, "");
  popup.one_button = &AddButton<CustomButton>(engine, object, "ErrorPopupButton", {0, -1.2f, 0},
                                              {3.6f, 1.2f}, "");
  popup.button_renderer = popup.one_button->game_object().GetComponent<engine::SpriteRenderer>();
  popup.exit_btn = &AddButton<CustomButton>(engine, object, "ErrorPopupExit", {2.8f, 2.8f, 0},
                                            {0.9f, 0.9f}, "popup_exit");
  object.SetActive(false);
  return popup;
}

MultiplayerGameOverController& BuildResultPanel(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("MultiplayerGameOver");
  auto& panel = object.AddComponent<MultiplayerGameOverController>();
  panel.player_pannel = &AddSprite(engine, object, "PlayerPanel", {0, -3.0f, 0}, {7.0f, 4.0f},
                                   "pvp_result_panel");
  panel.enemy_pannel = &AddSprite(engine, object, "EnemyPanel", {0, 3.0f, 0}, {7.0f, 4.0f},
                                  "pvp_result_panel");
  panel.player_sprite = &AddSprite(engine, object, "PlayerAvatar", {-2.0f, -3.0f, 0},
                                   {2.4f, 2.4f}, "");
  panel.enemy_sprite = &AddSprite(engine, object, "EnemyAvatar", {-2.0f, 3.0f, 0}, {2.4f, 2.4f},
                                  "");
  panel.player_title = &AddSprite(engine, object, "PlayerTitle", {1.2f, -3.0f, 0}, {3.6f, 1.2f},
                                  "");
  panel.enemy_title = &AddSprite(engine, object, "EnemyTitle", {1.2f, 3.0f, 0}, {3.6f, 1.2f}, "");
  panel.backhome_btn = &AddButton<CustomButton>(engine, object, "BackHomeButton", {0, -7.0f, 0},
                                                {4.0f, 1.4f}, "pvp_button_back_home");
  object.SetActive(false);
  return panel;
}

void BuildNameDisplay(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("MultiplayerNameDisplay");
  auto& names = object.AddComponent<MultiplayerNameDisplay>();
  names.enemy_name = &AddText(engine, object, "EnemyName", {0, 6.8f, 0});
  names.player_name = &AddText(engine, object, "PlayerName", {0, -4.6f, 0});
}

void AddOnlinePieces(engine::Engine& engine, const DuelScene& duel) {
  TurnTimerController& timer = BuildTurnTimer(engine);
  MultiplayerErrorPopup& popup = BuildErrorPopup(engine);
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

void MultiplayerNameDisplay::Start() {
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine()));
  if (!EncounterController::IsMultiplayer(engine()) || duel == nullptr) {
    game_object().SetActive(false);
    return;
  }
  if (enemy_name) enemy_name->text = duel->GetEnemyMultiplayerConfig().name;
  if (player_name) player_name->text = duel->GetPlayerMultiplayerConfig().name;
}

void AddOnlineDuel(GameSceneSettings& settings) {
  settings.make_controller = [](engine::GameObject& object) -> EncounterController& {
    EncounterController& plain = object.AddComponent<EncounterController>();
    object.AddComponent<MultiplayerEncounterController>();
    return plain;
  };
  settings.extend = ThenOnlinePieces(std::move(settings.extend));
}

DuelExtension ThenOnlinePieces(DuelExtension first) {
  return [first = std::move(first)](engine::Engine& live, const DuelScene& duel) {
    if (first) first(live, duel);
    AddOnlinePieces(live, duel);
  };
}

}  // namespace corvane
