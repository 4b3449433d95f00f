/*
 * Builds the lobby's object tree in code: BuildLobby hangs a switched-off screen under the given
 * parent, has a helper build each larger piece and stores pointers to the results in the
 * MultiplayerScreenController's fields. The helpers only lay out and wire; reacting to a press is
 * left to the components they attach. Order matters: the keypad needs the main button, and the
 * searching screen and the lobby controller point at each other, so both must exist before they
 * are linked. The keypad, the searching screen, the poster editor and the streak popup start
 * switched off. What covers what is settled by sorting orders, while the layer a button listens on
 * is set separately through ui_layer.
 */
#include "multiplayer/screens/lobby_scene.h"

#include <string>

#include "duel/indication/action_indication_icon.h"
#include "economy/skin_displays.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "foundation/presentation/scene_parts.h"
#include "front/map_parts.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_name_input.h"
#include "multiplayer/screens/connection_status_display.h"
#include "multiplayer/screens/multiplayer_button.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/multiplayer_searching.h"
#include "multiplayer/screens/room_code.h"
#include "multiplayer/streaks/streak_popup.h"

namespace corvane {
namespace {

constexpr int kCodeSlots = 6;
// Texts in world units, as the map's own.
constexpr float kTextSize = 0.5f;
constexpr float kLargeText = 0.7f;
// Texts on the light panels (the poster, the editor, the popups).
constexpr engine::Color kInk{0.23f, 0.16f, 0.1f, 1};

// AddText takes no box, so the label's size is set once the text exists. The text may be left out
// for labels that are filled in later, such as the player's name.
engine::UIText& AddLabel(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                         engine::Vec3 position, engine::Vec2 box, float font_size,
                         std::string text = {}) {
  engine::UIText& label = AddText(engine, parent, name, position, font_size, std::move(text));
  label.size = box;
  return label;
}

// Drawn over the screen and the menu's tab bar.
constexpr int kPanelOrder = 30;
// Parts of a popup count up from here: panel 40, buttons and chest 41, rank pictures 42, flying
// icons 45. The poster editor counts up from 30 and reaches 32; a part added there has to stay
// below 40 to remain covered by the popups.
constexpr int kPopupOrder = 40;

// A button of the lobby's screens, listening on `layer`.
template <class Button>
Button& AddScreenButton(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                        engine::Vec3 position, engine::Vec2 size, const std::string& sprite,
                        int layer) {
  Button& button = AddButton<Button>(engine, parent, name, position, size, sprite);
  // The layer is written after AddButton returns, so Button must be a type with a ui_layer member.
  // A button made with plain AddButton has to set its layer itself, as BuildStreakPopup does for
  // its two.
  button.ui_layer = layer;
  return button;
}

// Builds one row of code slots at height y of the parent. Each slot is a holder with the back
// picture on itself and the icon on a child, so that the two are separate renderers and the icon
// can change without touching the back.
PasswordDisplay& AddCodeRow(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                            float y) {
  engine::GameObject& row_object = AddChild(engine, parent, name, {0, y, 0});
  auto& row = row_object.AddComponent<PasswordDisplay>();
  for (int slot = 0; slot < kCodeSlots; ++slot) {
    engine::GameObject& holder = AddChild(engine, row_object, name + "Slot" + std::to_string(slot),
                                          {-2.5f + slot * 1.0f, 0, 0});
    // The component comes before its sprite because the back's picture is read from the
    // component's own empty_back default.
    auto& icon = holder.AddComponent<IconHolderController>();
    icon.back_render = &AddSprite(holder, {icon.empty_back, {0.9f, 0.9f}});
    engine::GameObject& picture = AddChild(engine, holder, "Icon", {0, 0, 0});
    icon.icon_render = &AddSprite(picture, {"", {0.7f, 0.7f}});
    // Slots are pushed from left to right, x -2.5 first and 2.5 last, so an index in the list is
    // also the position in the row.
    row.password_display_list.push_back(&icon);
  }
  return row;
}

// Changes the renderer on the part's own object and does nothing if there is none. Pictures on
// child objects need their own order, as the avatar portrait gets.
void DrawAt(engine::Component& part, int order) {
  if (auto* look = part.GetComponent<engine::SpriteRenderer>()) look->sorting_order = order;
}

// A flying icon of the streak popup's rank-up, removed once it has flown.
engine::Template RankUpIcon(std::string sprite, engine::Vec2 size) {
  // The sprite name is moved into the lambda and the size copied, because the template outlives
  // this call and runs once for each object it dresses.
  return [sprite = std::move(sprite), size](engine::GameObject& object) {
    AddSprite(object, {.sprite = sprite, .size = size, .sorting_order = kPopupOrder + 5});
    auto& icon = object.AddComponent<ActionIndicationIcon>();
    icon.isIndication = true;
    icon.life_time = 3.0f;
  };
}

// One flag picks between two looks. With loop on, slow small sparks start by themselves and keep
// coming, as behind the lobby; with it off, the emission rate is 0 and play_on_awake is off, so
// the faster, larger and shorter-lived sparks have to be set off by whoever holds the system.
engine::ParticleSystem& AddSparks(engine::GameObject& object, engine::Color color, bool loop) {
  auto& sparks = object.AddComponent<engine::ParticleSystem>();
  sparks.start_color = color;
  sparks.loop = loop;
  sparks.play_on_awake = loop;
  sparks.emission_rate = loop ? 6 : 0;
  sparks.start_lifetime = loop ? 4 : 0.8f;
  sparks.start_speed = loop ? 0.6f : 4;
  sparks.start_size = loop ? 0.15f : 0.25f;
  sparks.velocity_spread = loop ? 0.5f : 1;
  return sparks;
}

// The result of the last match, over the lobby.
StreakPopUp& BuildStreakPopup(engine::Engine& engine, engine::GameObject& screen) {
  engine::GameObject& object = AddChild(engine, screen, "StreakPopUp", {0, 0.5f, 0});
  AddSprite(object, {.sprite = "pvp_streak_panel", .size = {10, 12}, .sorting_order = kPopupOrder});
  object.AddComponent<engine::Animator>();
  auto& popup = object.AddComponent<StreakPopUp>();
  popup.animator = object.GetComponent<engine::Animator>();
  // Makes an ink-coloured label in a fixed 4 by 1.2 box and returns its address, ready for one of
  // the popup's fields.
  const auto text = [&](engine::GameObject& parent, const char* name, engine::Vec3 at, float size) {
    engine::UIText& label = AddLabel(engine, parent, name, at, {4, 1.2f}, size);
    label.color = kInk;
    return &label;
  };
  // The chest is built before its labels because they hang under it through popup.chest_obj. Their
  // positions count from the chest: gold at -1.6 under a chest at 1.6 lands at height 0 of the
  // popup.
  popup.chest_obj = &AddSpriteChild(engine, object, "StreakChest", {0, 1.6f, 0},
                                    {.sprite = "pvp_streak_chest", .size = {3, 2.4f}, .sorting_order = kPopupOrder + 1})
                         .game_object();
  popup.gold_txt = text(*popup.chest_obj, "ChestGold", {0, -1.6f, 0}, kTextSize);
  popup.quickshoot_txt = text(*popup.chest_obj, "ChestQuickDraw", {-2.4f, -2.4f, 0}, kTextSize);
  popup.fullclip_txt = text(*popup.chest_obj, "ChestFullClip", {0, -2.4f, 0}, kTextSize);
  // The field and the object differ in name here: blockandlock_txt holds the label of the object
  // called ChestEmergencyReload.
  popup.blockandlock_txt = text(*popup.chest_obj, "ChestEmergencyReload", {2.4f, -2.4f, 0}, kTextSize);
  popup.player_bag_display = &AddSpriteChild(engine, object, "PlayerBag", {3.6f, -4.6f, 0},
                                             {.sprite = "pvp_player_bag", .size = {1.2f, 1.2f}, .sorting_order = kPopupOrder + 1})
                                  .game_object();
  // The win and lose headers share the same place at the top of the panel, so only one of them
  // should be on at a time. Both start off, and switching the popup on does not by itself choose
  // one.
  engine::GameObject& win = AddChild(engine, object, "StreakWin", {0, 4.4f, 0});
  popup.streak_text_win = text(win, "StreakTextWin", {0.8f, 0, 0}, kLargeText);
  popup.streak_sprite_win = &AddSpriteChild(engine, win, "StreakSpriteWin", {-1.6f, 0, 0},
                                            {.size = {1.4f, 1.4f}, .sorting_order = kPopupOrder + 2});
  win.SetActive(false);
  popup.win_obj = &win;
  engine::GameObject& lose = AddChild(engine, object, "StreakLose", {0, 4.4f, 0});
  popup.streak_text_lose = text(lose, "StreakTextLose", {0.8f, 0, 0}, kLargeText);
  popup.streak_sprite_lose = &AddSpriteChild(engine, lose, "StreakSpriteLose", {-1.6f, 0, 0},
                                             {.size = {1.4f, 1.4f}, .sorting_order = kPopupOrder + 2});
  lose.SetActive(false);
  popup.lose_obj = &lose;
  popup.rv_save_streak_button = &AddButton<CustomButton>(engine, object, "SaveStreakButton", {-2.0f, -4.6f, 0},
                                                         {3.4f, 1.3f}, "pvp_button_save_streak");
  popup.exit_btn = &AddButton<CustomButton>(engine, object, "StreakExitButton", {2.0f, -4.6f, 0}, {2.4f, 1.3f},
                                            "pvp_button_give_up");
  // These two listen on the popup layer, not on the lobby's screen layer, and are drawn one step
  // above the panel. Each is also switched off on its own, so showing the popup does not show
  // them; they have to be switched on separately.
  for (CustomButton* button : {popup.rv_save_streak_button.get(), popup.exit_btn.get()}) {
    button->ui_layer = MultiplayerButton::kPopupLayer;
    DrawAt(*button, kPopupOrder + 1);
    button->game_object().SetActive(false);
  }
  engine::GameObject& sparks = AddChild(engine, object, "StreakSparks", {0, 1.6f, 0});
  popup.sparks_pr = &AddSparks(sparks, {1.0f, 0.85f, 0.3f, 1}, false);
  popup.rank_up_particle = RankUpIcon("pvp_rank_spark", {0.8f, 0.8f});
  popup.rank_up_sprite_particle = RankUpIcon("", {2.4f, 2.4f});
  object.SetActive(false);
  return popup;
}

// The room-code keypad, hidden until the room-code menu opens.
PasswordController& BuildKeypad(engine::Engine& engine, engine::GameObject& screen,
                                MultiplayerButton& main_button) {
  const int layer = MultiplayerButton::kScreenLayer;
  engine::GameObject& keypad_object = AddChild(engine, screen, "PasswordController", {0, -2.0f, 0});
  keypad_object.SetActive(false);
  auto& keypad = keypad_object.AddComponent<PasswordController>();
  keypad.password_display = &AddCodeRow(engine, keypad_object, "KeypadRow", 1.5f);
  const char* icons[] = {"pvp_key_cowboy", "pvp_key_snake", "pvp_key_horse", "pvp_key_heart", "pvp_key_star"};
  // Five keys stand 1.2 apart from x -2.4 to 2.4, centred on the keypad.
  for (int key = 0; key < 5; ++key) {
    auto& button = AddScreenButton<PasswordButton>(
        engine, keypad_object, std::string("Key") + std::to_string(key + 1),
        {-2.4f + key * 1.2f, 0, 0}, {1.0f, 1.0f}, icons[key], layer);
    // The icon's value is the key's index plus one, so the keys carry values 1 to 5 and none
    // carries 0. The pictures in icons must therefore stay in the order of the PasswordIcon
    // values: moving a picture alone would make a key enter a different icon from the one it
    // shows.
    button.button_icon = static_cast<PasswordIcon>(key + 1);
    keypad.keys.push_back(&button);
  }
  keypad.reset_password_btn = &AddScreenButton<CustomButton>(
      engine, keypad_object, "ResetKey", {0, -1.2f, 0}, {1.6f, 0.8f}, "pvp_key_reset", layer);
  // The keypad keeps a pointer to the lobby's main button, which is why BuildLobby creates that
  // button first.
  keypad.multiplayer_button = &main_button;
  return keypad;
}

// The searching screen: its main button, the room code with its share buttons, the booster
// choice, the opponent found and the countdown.
MultiplayerSearching& BuildSearchingScreen(engine::Engine& engine, engine::GameObject& screen) {
  engine::GameObject& searching_object =
      AddChild(engine, screen, "MultiplayerSearching", {0, 0, 0});
  searching_object.SetActive(false);
  auto& searching = searching_object.AddComponent<MultiplayerSearching>();
  // It has the place and size of the lobby's own main button, 4.5 by 1.6 at height -6.5, but
  // listens on the waiting layer. Its first picture is the component's cancel_search_sprite, so
  // the component must be added before it.
  searching.main_btn = &AddScreenButton<CustomButton>(
      engine, searching_object, "SearchMainButton", {0, -6.5f, 0}, {4.5f, 1.6f},
      searching.cancel_search_sprite, MultiplayerButton::kWaitingLayer);
  searching.main_button_renderer = searching.main_btn->GetComponent<engine::SpriteRenderer>();
  searching.password_display = &AddCodeRow(engine, searching_object, "SearchRow", 3.0f);
  engine::GameObject& share = AddChild(engine, searching_object, "ShareButtons", {0, 1.8f, 0});
  share.SetActive(false);
  // The share buttons, the timer text and the slider hang under this one object, so switching it
  // shows or hides them together. The slider is also off by itself and needs its own switching on.
  searching.share_buttons = &share;
  searching.share_btn =
      &AddScreenButton<CustomButton>(engine, share, "ShareButton", {-1.2f, 0, 0}, {1.6f, 0.9f},
                                     "pvp_button_share", MultiplayerButton::kWaitingLayer);
  searching.share_discord_btn = &AddScreenButton<CustomButton>(
      engine, share, "ShareDiscordButton", {1.2f, 0, 0}, {1.6f, 0.9f}, searching.discord_on,
      MultiplayerButton::kWaitingLayer);
  searching.discord_button = searching.share_discord_btn->GetComponent<engine::SpriteRenderer>();
  searching.timer_text = &AddLabel(engine, share, "DiscordTimer", {1.2f, -0.8f, 0}, {1.6f, 0.8f}, kTextSize);
  searching.discord_slider = &AddChild(engine, share, "DiscordSlider", {0, -1.5f, 0});
  searching.discord_slider->SetActive(false);
  searching.booster_info = &AddLabel(engine, searching_object, "BoosterInfo", {0, -3.6f, 0}, {10, 1}, kTextSize);
  // Each type travels with its object name, so the array's order decides just the places:
  // EmergencyReload at x -2, QuickDraw at 0, FullClip at 2. The loop's count of 3 has to follow
  // the array's length.
  const std::pair<BoosterType, const char*> boosters[] = {
      {BoosterType::EmergencyReload, "BoosterChoiceEmergencyReload"},
      {BoosterType::QuickDraw, "BoosterChoiceQuickDraw"},
      {BoosterType::FullClip, "BoosterChoiceFullClip"}};
  for (int i = 0; i < 3; ++i) {
    auto& choice = AddScreenButton<CustomButton>(
        engine, searching_object, boosters[i].second, {-2.0f + 2.0f * i, -2.6f, 0}, {1.4f, 1.4f},
        "pvp_booster_choice", MultiplayerButton::kWaitingLayer);
    // The button is stored together with its type, so a press can be matched to a booster without
    // relying on its index.
    searching.booster_buttons.push_back({&choice, boosters[i].first});
  }
  searching.opponent_info = &AddChild(engine, searching_object, "OpponentInfo", {0, 0, 0});
  searching.opponent_info->SetActive(false);
  searching.opponent_name =
      &AddLabel(engine, *searching.opponent_info, "OpponentName", {0, -1.6f, 0}, {6, 1}, kLargeText);
  // The portrait sits on the OpponentInfo object itself and the name on a child, so switching that
  // object on or off covers both.
  searching.opponent_sprite = &AddSprite(*searching.opponent_info, {"", {2.6f, 2.6f}});
  searching.visual_timer = &AddChild(engine, searching_object, "CountdownBar", {0, -5.0f, 0});
  AddSprite(*searching.visual_timer, {"pvp_countdown_bar", {6.0f, 0.3f}});
  searching.visual_timer->SetActive(false);
  return searching;
}

// The error popup, drawn above the lobby's buttons so that it takes the presses.
MultiplayerErrorPopup& BuildLobbyErrorPopup(engine::Engine& engine, engine::GameObject& screen) {
  MultiplayerErrorPopup& popup = BuildErrorPopup(engine, &screen, {0, 0, -1});
  // The panel picture added below is drawn at kPopupOrder, so the buttons and the title go one
  // step higher or the panel could hide them.
  for (CustomButton* button : {popup.one_button.get(), popup.exit_btn.get()}) DrawAt(*button, kPopupOrder + 1);
  popup.title_renderer->sorting_order = kPopupOrder + 1;
  AddSprite(popup.game_object(), {.sprite = "pvp_error_panel", .size = {7.5f, 6.5f}, .sorting_order = kPopupOrder});
  return popup;
}

// The player's poster at the top: portrait, name, streak, and the loadout an opponent meets (the
// equipped gun, ammunition and shield).
engine::GameObject& BuildPlayerPoster(engine::Engine& engine, engine::GameObject& screen,
                                      MultiplayerScreenController& lobby) {
  engine::GameObject& poster = AddChild(engine, screen, "PlayerPoster", {0, 6.6f, 0});
  AddSprite(poster, {.sprite = "pvp_own_poster", .size = {6.4f, 4.4f}});
  lobby.avatar_renderer = &AddSpriteChild(engine, poster, "PlayerAvatar", {-1.6f, 0.3f, 0},
                                          {.size = {2.4f, 2.4f}, .sorting_order = 1});
  auto& user_name = AddLabel(engine, poster, "PlayerName", {1.2f, 0.8f, 0}, {3.6f, 1}, kLargeText);
  auto& streak_text = AddLabel(engine, poster, "WinStreak", {1.8f, -0.6f, 0}, {2.4f, 1}, kLargeText);
  user_name.color = kInk;
  streak_text.color = kInk;
  lobby.user_name = &user_name;
  lobby.user_win_streak = &streak_text;
  lobby.user_win_streak_sprite = &AddSpriteChild(engine, poster, "WinStreakRank", {0.3f, -0.6f, 0},
                                                 {.size = {0.9f, 0.9f}, .sorting_order = 1});
  auto& loadout = poster.AddComponent<DisplayEquipedSkins>();
  // The three pictures stand side by side along the poster's lower edge: centred at -1.65 and 0.8
  // high they reach down to -2.05, just inside the poster's half height of 2.2.
  const auto loadout_picture = [&](const char* name, float x) {
    return &AddSpriteChild(engine, poster, name, {x, -1.65f, 0},
                           {.size = {0.8f, 0.8f}, .sorting_order = 1});
  };
  loadout.shoot_action_display = loadout_picture("PosterShootSkin", -1.0f);
  loadout.load_action_display = loadout_picture("PosterLoadSkin", 0);
  loadout.shield_action_display = loadout_picture("PosterShieldSkin", 1.0f);
  return poster;
}

// The own-poster editor: the name typed on the keyboard, the avatar drawn at random.
void BuildPosterEditor(engine::Engine& engine, engine::GameObject& screen,
                       MultiplayerScreenController& lobby) {
  const int layer = MultiplayerButton::kScreenLayer;
  engine::GameObject& editor_panel = AddChild(engine, screen, "MyWantedScreen", {0, 1.0f, 0});
  AddSprite(editor_panel, {.sprite = "pvp_editor_panel", .size = {10, 13}, .sorting_order = kPanelOrder});
  editor_panel.AddComponent<engine::Animator>();
  auto& name_input = AddScreenButton<MultiplayerNameInput>(engine, editor_panel, "NameInput", {0, -1.6f, 0},
                                                           {7, 1.4f}, "pvp_name_field", layer);
  // The editor stacks in three steps: panel 30, name field, avatar frame and exit button 31,
  // portrait 32. Without the raise, the panel could cover its own controls.
  DrawAt(name_input, kPanelOrder + 1);
  name_input.name = &AddLabel(engine, name_input.game_object(), "NameText", {0, 0, 0}, {6.6f, 1.2f}, kLargeText);
  name_input.name->color = kInk;
  auto& avatar_button = AddScreenButton<MultiplayerAvatarButton>(engine, editor_panel, "AvatarButton",
                                                                 {0, 2.6f, 0}, {3.6f, 3.6f}, "pvp_avatar_frame", layer);
  DrawAt(avatar_button, kPanelOrder + 1);
  // render points at the portrait on a child, not at the button's own sprite, which is the frame.
  // At 3.0 inside 3.6 the portrait leaves 0.3 of the frame showing on each side.
  avatar_button.render = &AddSpriteChild(engine, avatar_button.game_object(), "AvatarPortrait", {0, 0, 0},
                                         {.size = {3.0f, 3.0f}, .sorting_order = kPanelOrder + 2});
  auto& editor_exit = AddScreenButton<CustomButton>(engine, editor_panel, "ExitWantedEditorButton",
                                                    {0, -4.4f, 0}, {4, 1.4f}, "pvp_button_start", layer);
  DrawAt(editor_exit, kPanelOrder + 1);
  editor_panel.SetActive(false);
  lobby.my_wanted_screen = &editor_panel;
  lobby.name_input = &name_input;
  lobby.exit_wanted_editor_btn = &editor_exit;
  // This is the renderer of the exit button itself, so changing its sprite changes the button's
  // look.
  lobby.my_wanted_start_btn_sprite = editor_exit.GetComponent<engine::SpriteRenderer>();
}

}  // namespace

// Returns the controller with its screen still switched off, so the caller or a later step has to
// switch the screen on. The objects belong to the tree under parent; the controller's fields
// merely point at them.
MultiplayerScreenController& BuildLobby(engine::Engine& engine, engine::GameObject& parent) {
  const int layer = MultiplayerButton::kScreenLayer;
  engine::GameObject& screen =
      AddChild(engine, parent, std::string(MultiplayerScreenController::kObjectName), {0, 0, 0});
  screen.SetActive(false);
  auto& lobby = screen.AddComponent<MultiplayerScreenController>();

  auto& main_button =
      AddScreenButton<MultiplayerButton>(engine, screen, "MultiplayerButton", {0, -6.5f, 0},
                                         {4.5f, 1.6f}, "pvp_button_find_duel", layer);
  main_button.button_renderer = main_button.GetComponent<engine::SpriteRenderer>();
  main_button.searching_animation =
      &AddChild(engine, main_button.game_object(), "Searching", {0, 1.2f, 0});
  main_button.searching_animation->SetActive(false);
  lobby.multiplayer_button = &main_button;
  lobby.target_duel_button = &AddScreenButton<CustomButton>(
      engine, screen, "TargetDuelButton", {3.2f, -4.5f, 0}, {1.4f, 1.4f}, "pvp_button_room_code", layer);
  lobby.password_controller = &BuildKeypad(engine, screen, main_button);
  MultiplayerSearching& searching = BuildSearchingScreen(engine, screen);
  lobby.multiplayer_searching_screen = &searching;
  // The link back to the lobby; the other direction is set on the line before.
  searching.multiplayer_screen_controller = &lobby;
  lobby.error_popup = &BuildLobbyErrorPopup(engine, screen);

  auto& not_set_up = AddLabel(engine, screen, "OnlineNotSetUp", {0, 3.4f, 0}, {10, 1.6f}, kTextSize,
                             LoadedMultiplayerContent(engine).texts.online_not_set_up);
  not_set_up.game_object().SetActive(false);
  // The field takes the label's object, not its text, so the notice is shown or hidden as a whole.
  lobby.online_not_set_up = &not_set_up.game_object();

  // The top: the way back, the player's poster and the connection icon.
  auto& exit = AddScreenButton<CustomButton>(engine, screen, "ExitButton", {-5.2f, 9.4f, 0}, {1.6f, 1.2f},
                                             "pvp_button_exit", layer);
  engine::GameObject& poster = BuildPlayerPoster(engine, screen, lobby);
  engine::GameObject& icon_object = AddChild(engine, screen, "ConnectionStatus", {5.3f, 9.4f, 0});
  auto& icon = icon_object.AddComponent<ConnectionStatusDisplay>();
  // The icon starts with the disconnected picture, read from the component's default, and shows
  // that until the display is refreshed.
  icon.sprite_renderer = &AddSprite(icon_object, {.sprite = icon.disconnected_sprite, .size = {0.8f, 0.8f}});
  // The bottom: the editor's button and the way to the shop.
  auto& editor = AddScreenButton<CustomButton>(engine, screen, "WantedEditorButton", {-3.6f, -4.5f, 0},
                                               {2.6f, 1.2f}, "pvp_button_edit_poster", layer);
  auto& shop = AddScreenButton<CustomButton>(engine, screen, "ShopLinkButton", {0, -4.5f, 0}, {2.4f, 1.2f},
                                             "pvp_button_shop", layer);
  BuildPosterEditor(engine, screen, lobby);

  // Over the tab's own background, under everything of the lobby's.
  lobby.m_Material = &AddSpriteChild(engine, screen, "LobbyBackdrop", {0, 0, 0},
                                     {.sprite = "pvp_background",
                                      .size = {map_parts::kScreenWidth, map_parts::kScreenHeight},
                                      .sorting_order = map_parts::kMapOrder - 9});
  engine::GameObject& background = AddChild(engine, screen, "BackgroundParticles", {0, 0, 0});
  lobby.background_particle = &AddSparks(background, {0.95f, 0.75f, 0.35f, 1}, true);
  lobby.streak_pop_up = &BuildStreakPopup(engine, screen);

  lobby.exit_btn = &exit;
  lobby.wanted_editor_btn = &editor;
  lobby.shop_tab = &shop;
  // These lists hold just what is named here, so a piece added to the top or bottom must be
  // entered by hand. The main button and the room-code button are in neither list.
  lobby.top_ui_gameObjects_list = {&exit.game_object(), &poster, &icon_object};
  lobby.bottom_ui_gameObjects_list = {&editor.game_object(), &shop.game_object()};
  return lobby;
}

}  // namespace corvane
