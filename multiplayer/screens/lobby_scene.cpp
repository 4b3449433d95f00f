#include "multiplayer/screens/lobby_scene.h"

#include <string>

#include "foundation/presentation/scene_parts.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/screens/multiplayer_button.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/multiplayer_searching.h"
#include "multiplayer/screens/room_code.h"

namespace corvane {
namespace {

constexpr int kCodeSlots = 6;

// A button of the lobby's screens, listening on `layer`.
template <class Button>
Button& AddScreenButton(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                        engine::Vec3 position, engine::Vec2 size, const std::string& sprite,
                        int layer) {
  Button& button = AddButton<Button>(engine, parent, name, position, size, sprite);
  button.ui_layer = layer;
  return button;
}

PasswordDisplay& AddCodeRow(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                            float y) {
  engine::GameObject& row_object = AddChild(engine, parent, name, {0, y, 0});
  auto& row = row_object.AddComponent<PasswordDisplay>();
  for (int slot = 0; slot < kCodeSlots; ++slot) {
    engine::GameObject& holder = AddChild(engine, row_object, name + "Slot" + std::to_string(slot),
                                          {-2.5f + slot * 1.0f, 0, 0});
    auto& icon = holder.AddComponent<IconHolderController>();
    icon.back_render = &AddSprite(holder, {icon.empty_back, {0.9f, 0.9f}});
    engine::GameObject& picture = AddChild(engine, holder, "Icon", {0, 0, 0});
    icon.icon_render = &AddSprite(picture, {"", {0.7f, 0.7f}});
    row.password_display_list.push_back(&icon);
  }
  return row;
}

}  // namespace

MultiplayerScreenController& BuildLobby(engine::Engine& engine, engine::GameObject& parent) {
  const int layer = MultiplayerButton::kScreenLayer;
  engine::GameObject& screen =
      AddChild(engine, parent, std::string(MultiplayerScreenController::kObjectName), {0, 0, 0});
  screen.SetActive(false);

  auto& main_button =
      AddScreenButton<MultiplayerButton>(engine, screen, "MultiplayerButton", {0, -6.5f, 0},
                                         {4.5f, 1.6f}, "pvp_button_find_duel", layer);
  main_button.button_renderer = main_button.GetComponent<engine::SpriteRenderer>();
  main_button.searching_animation =
      &AddChild(engine, main_button.game_object(), "Searching", {0, 1.2f, 0});
  main_button.searching_animation->SetActive(false);
  auto& target = AddScreenButton<CustomButton>(engine, screen, "TargetDuelButton", {3.2f, -4.5f, 0},
                                               {1.4f, 1.4f}, "pvp_button_room_code", layer);

  engine::GameObject& keypad_object = AddChild(engine, screen, "PasswordController", {0, -2.0f, 0});
  keypad_object.SetActive(false);
  auto& keypad = keypad_object.AddComponent<PasswordController>();
  keypad.password_display = &AddCodeRow(engine, keypad_object, "KeypadRow", 1.5f);
  const char* icons[] = {"pvp_key_cowboy", "pvp_key_snake", "pvp_key_horse", "pvp_key_heart", "pvp_key_star"};
  for (int key = 0; key < 5; ++key) {
    auto& button = AddScreenButton<PasswordButton>(
        engine, keypad_object, std::string("Key") + std::to_string(key + 1),
        {-2.4f + key * 1.2f, 0, 0}, {1.0f, 1.0f}, icons[key], layer);
    button.button_icon = static_cast<PasswordIcon>(key + 1);
    keypad.keys.push_back(&button);
  }
  keypad.reset_password_btn = &AddScreenButton<CustomButton>(
      engine, keypad_object, "ResetKey", {0, -1.2f, 0}, {1.6f, 0.8f}, "pvp_key_reset", layer);
  keypad.multiplayer_button = &main_button;

  engine::GameObject& searching_object =
      AddChild(engine, screen, "MultiplayerSearching", {0, 0, 0});
  searching_object.SetActive(false);
  auto& searching = searching_object.AddComponent<MultiplayerSearching>();
  searching.main_btn = &AddScreenButton<CustomButton>(
      engine, searching_object, "SearchMainButton", {0, -6.5f, 0}, {4.5f, 1.6f},
      searching.cancel_search_sprite, MultiplayerButton::kWaitingLayer);
  searching.main_button_renderer = searching.main_btn->GetComponent<engine::SpriteRenderer>();
  searching.password_display = &AddCodeRow(engine, searching_object, "SearchRow", 3.0f);
  engine::GameObject& share = AddChild(engine, searching_object, "ShareButtons", {0, 1.8f, 0});
  share.SetActive(false);
  searching.share_buttons = &share;
  searching.share_btn =
      &AddScreenButton<CustomButton>(engine, share, "ShareButton", {-1.2f, 0, 0}, {1.6f, 0.9f},
                                     "pvp_button_share", MultiplayerButton::kWaitingLayer);
  searching.share_discord_btn = &AddScreenButton<CustomButton>(
      engine, share, "ShareDiscordButton", {1.2f, 0, 0}, {1.6f, 0.9f}, searching.discord_on,
      MultiplayerButton::kWaitingLayer);
  searching.discord_button = searching.share_discord_btn->GetComponent<engine::SpriteRenderer>();
  searching.timer_text = &AddText(engine, share, "DiscordTimer", {1.2f, -0.8f, 0}, 30);
  searching.discord_slider = &AddChild(engine, share, "DiscordSlider", {0, -1.5f, 0});
  searching.discord_slider->SetActive(false);
  searching.booster_info = &AddText(engine, searching_object, "BoosterInfo", {0, -3.6f, 0}, 30);
  const std::pair<BoosterType, const char*> boosters[] = {
      {BoosterType::EmergencyReload, "BoosterChoiceEmergencyReload"},
      {BoosterType::QuickDraw, "BoosterChoiceQuickDraw"},
      {BoosterType::FullClip, "BoosterChoiceFullClip"}};
  for (int i = 0; i < 3; ++i) {
    auto& choice = AddScreenButton<CustomButton>(
        engine, searching_object, boosters[i].second, {-2.0f + 2.0f * i, -2.6f, 0}, {1.4f, 1.4f},
        "pvp_booster_choice", MultiplayerButton::kWaitingLayer);
    searching.booster_buttons.push_back({&choice, boosters[i].first});
  }
  searching.opponent_info = &AddChild(engine, searching_object, "OpponentInfo", {0, 0, 0});
  searching.opponent_info->SetActive(false);
  searching.opponent_name =
      &AddText(engine, *searching.opponent_info, "OpponentName", {0, -1.6f, 0}, 30);
  searching.opponent_sprite = &AddSprite(*searching.opponent_info, {"", {2.6f, 2.6f}});
  searching.visual_timer = &AddChild(engine, searching_object, "CountdownBar", {0, -5.0f, 0});
  AddSprite(*searching.visual_timer, {"pvp_countdown_bar", {6.0f, 0.3f}});
  searching.visual_timer->SetActive(false);

  MultiplayerErrorPopup& popup = BuildErrorPopup(engine, &screen, {0, 0, -1});

  auto& not_set_up = AddText(engine, screen, "OnlineNotSetUp", {0, 4.0f, 0}, 30,
                             LoadedMultiplayerContent(engine).texts.online_not_set_up);
  not_set_up.game_object().SetActive(false);

  auto& lobby = screen.AddComponent<MultiplayerScreenController>();
  lobby.multiplayer_button = &main_button;
  lobby.target_duel_button = &target;
  lobby.password_controller = &keypad;
  lobby.multiplayer_searching_screen = &searching;
  lobby.error_popup = &popup;
  lobby.online_not_set_up = &not_set_up.game_object();
  searching.multiplayer_screen_controller = &lobby;
  return lobby;
}

}  // namespace corvane
