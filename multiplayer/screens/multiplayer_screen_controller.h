#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/store/data_serializer.h"
#include "foundation/ui/custom_button.h"
#include "multiplayer/protocol/multiplayer_records.h"
#include "multiplayer/screens/multiplayer_button.h"

namespace corvane {

class MultiplayerConnectionController;
class MultiplayerErrorPopup;
class MultiplayerNameInput;
class MultiplayerSearching;
class MultiplayerStreakController;
class PasswordController;
class StreakPopUp;

// The lobby of the PvP screen: it opens the connection each time it is shown, watches it, and
// offers the three ways into a match through its main button: find a duel (a local bot after a
// fake search), host a room, or join one by its code.
class MultiplayerScreenController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "MultiplayerScreenController";
  static constexpr const char* kNameKey = "mltp_name";
  static constexpr double kGraceMs = 1000;
  static constexpr float kShortestSearch = 1;
  static constexpr float kLongestSearch = 5;
  static constexpr const char* kBotUserId = "enemy_bot";
  static constexpr float kMenuInputLockSeconds = 0.5f;
  static constexpr double kEditorCloseSeconds = 0.3;
  static constexpr double kStreakPopupDelaySeconds = 0.5;

  engine::Ref<MultiplayerButton> multiplayer_button;
  engine::Ref<CustomButton> target_duel_button;
  engine::Ref<PasswordController> password_controller;
  engine::Ref<MultiplayerSearching> multiplayer_searching_screen;
  engine::Ref<MultiplayerErrorPopup> error_popup;
  engine::Ref<CustomButton> exit_btn;
  engine::Ref<CustomButton> wanted_editor_btn;
  engine::Ref<CustomButton> exit_wanted_editor_btn;
  engine::Ref<CustomButton> shop_tab;
  // The own-poster editor's panel (its animator closes it).
  engine::Ref<engine::GameObject> my_wanted_screen;
  engine::Ref<engine::UIText> user_name;
  engine::Ref<engine::UIText> user_win_streak;
  engine::Ref<engine::SpriteRenderer> user_win_streak_sprite;
  engine::Ref<engine::SpriteRenderer> avatar_renderer;
  // Hidden while the editor (top and bottom) or the room-code menu (bottom) is open.
  std::vector<engine::Ref<engine::GameObject>> top_ui_gameObjects_list;
  std::vector<engine::Ref<engine::GameObject>> bottom_ui_gameObjects_list;
  engine::Ref<StreakPopUp> streak_pop_up;
  engine::Ref<MultiplayerNameInput> name_input;
  // Grey while the editor cannot be left: no accepted name yet.
  engine::Ref<engine::SpriteRenderer> my_wanted_start_btn_sprite;
  engine::Ref<engine::ParticleSystem> background_particle;
  // The lobby's tinted backdrop: its colour is the background material's "_Color1out".
  engine::Ref<engine::SpriteRenderer> m_Material;
  engine::Color particle_duel{0.95f, 0.75f, 0.35f, 1};
  engine::Color particle_target{0.45f, 0.75f, 0.95f, 1};
  // Shown in place of the online ways when the settings name no game server.
  engine::Ref<engine::GameObject> online_not_set_up;

  bool target_duel = false;
  bool editing_wanted = false;
  bool verified = false;
  bool after_initial_connect = false;
  // Raised each time the screen is shown; the menu's tabs listen.
  engine::Event<> switch_to_pvp_screen_event;

  static DataSerializer<std::string> GetMultiplayerNameSerializer(engine::Engine& engine);

  MultiplayerPlayerConfig GetPlayerMultiplayerConfig();
  MultiplayerPlayerConfig GetBotEnemyConfig();
  std::string GetBotName();

  void OnClickMultiplayerButton();
  void StartDuelVsBot();
  void HostDuelButtonClick();
  void JoinDuelButtonClicked();
  void StartGameRoutine(const std::string& start_game_data, double delay,
                        MultiplayerButtonState button_state_to_set);
  void ActivateMultiplayerSearchingScreen(MultiplayerButtonState button_state_to_set);
  void OnStartGame(const engine::ContentNode& start_game_data);
  void OnVerifyClientResponse(const engine::ContentNode& frame);
  void OnHostGameResponse(const engine::ContentNode& frame);
  void OnJoinRoomResponse(const engine::ContentNode& frame);
  void OnConnectionStateChange();
  void NoHostPopup();
  void ShowPopup(ErrorType type);
  void OpenTargetDuelMenu();
  // Backing out of a host or a join: the room is left and a match can no longer start.
  void LeaveWaitingRoom();
  void OnClickExitBtn();
  void ToggleMyWantedEditor();
  void GoToShopTab();
  void SetWinstreakText();
  void ChangeName();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The first showing in a scene wires the buttons.
  void WireOnce();
  engine::Routine WatchFirstConnection();
  engine::Routine QueuePopup(ErrorType type);
  engine::Routine DelayedStart(std::string start_game_data, double delay);
  engine::Routine CloseEditorPanel();
  engine::Routine ShowStreakPopUp();
  void ShowObjects(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown);
  void SetParticleColor(engine::Color color);
  void ShowAvatar();
  void Listen(CustomButton* button, void (MultiplayerScreenController::*handler)());
  MultiplayerConnectionController* Connection() const;
  void UnregisterStartHandler();
  bool PopupShowing() const;

  engine::Ref<MultiplayerConnectionController> listened_;
  std::optional<int> connect_listener_;
  std::optional<int> disconnect_listener_;
  std::vector<std::pair<engine::Ref<CustomButton>, CustomButtonClickEvent::Id>> listeners_;
  std::optional<CustomButtonClickEvent::Id> editor_exit_listener_;
  engine::Ref<MultiplayerStreakController> streak_;
  std::optional<engine::Event<>::Id> streak_listener_;
  engine::Ref<MultiplayerNameInput> named_;
  std::optional<engine::Event<>::Id> name_listener_;
  engine::RoutineHandle first_connection_monitor_;
  bool popup_queued_ = false;
  bool wired_ = false;
};

}  // namespace corvane
