/*
 * Runs the PvP lobby, where the player hosts or joins a room by code or plays a bot, and shows
 * connection errors, the name editor and the win streak. OnEnable wires the buttons once per
 * object, then registers for connection events and server replies, which OnDisable takes off
 * again. A click on the main button is dispatched by the button's current state, which also
 * decides whether a host reply still counts. Starts from the server and bot matches meet in
 * StartGameRoutine, which brings up the searching screen and hands it the start data. Update and
 * the connection events raise errors through a queue, since one popup object shows them.
 */
#include "multiplayer/screens/multiplayer_screen_controller.h"

#include <exception>

#include "duel/rules/booster_utils.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/presentation/animator.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "front/menu_shell.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/names/multiplayer_name_input.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/screens/multiplayer_searching.h"
#include "multiplayer/screens/room_code.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "multiplayer/streaks/streak_popup.h"

namespace corvane {
namespace {

using State = MultiplayerButtonState;

// Tints for the editor's start button: grey until the player has set a name, white after that.
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

MenuNavigationController* Shell(engine::Engine& engine) { return Find<MenuNavigationController>(engine); }

void ChangeTheme(engine::Engine& engine, const char* theme) {
  if (AudioController* audio = Find<AudioController>(engine)) {
    audio->ChangeTheme(audio->GetSceneThemeByName(theme), 0);
  }
}

// The slots a config must fill when it cannot take its skins from the player's equipped list: the
// default player config and the bot's config both walk this array and push one entry per slot.
constexpr std::array<EncounterAction, 3> kSkinSlots{EncounterAction::Load, EncounterAction::Shield,
                                                    EncounterAction::Shoot};

const ActionSkinDataProvider* Skins(const engine::Engine& engine) {
  return Find<ActionSkinDataProvider>(engine);
}

}  // namespace

DataSerializer<std::string> MultiplayerScreenController::GetMultiplayerNameSerializer(
    engine::Engine& engine) {
  return DataSerializer<std::string>(engine, kNameKey);
}

MultiplayerConnectionController* MultiplayerScreenController::Connection() const {
  return Find<MultiplayerConnectionController>(engine());
}

// Builds the player's half of a match from saved choices. It goes out with the host, join and
// leave commands and into the start data of a bot match, and it is built anew for each, so a
// change of name, avatar or skin counts from the next command on.
MultiplayerPlayerConfig MultiplayerScreenController::GetPlayerMultiplayerConfig() {
  MultiplayerPlayerConfig config;
  if (const ActionSkinDataProvider* skins = Skins(engine())) {
    for (const ActionSkinType equipped : skins->GetSelectedActionSkinList()) {
      const ActionSkinData* skin = skins->GetActionSkinData(equipped);
      // An equipped skin without data is left out, so the list can be shorter than the equipped
      // one.
      if (skin != nullptr) {
        config.skin_config.push_back({skin->action_type, static_cast<int>(equipped)});
      }
    }
  } else {
    // Without a skin provider the config still gets three entries, the default skin for each slot.
    for (const EncounterAction slot : kSkinSlots) {
      config.skin_config.push_back({slot, static_cast<int>(GetDefaultActionSkinForAction(slot))});
    }
  }
  if (auto* avatars = Find<MultiplayerAvatarDataProvider>(engine())) {
    config.character_skin = avatars->GetSelectedAvatarData().type;
  } else {
    config.character_skin = MultiplayerAvatarDataProvider::kFallbackAvatar;
  }
  config.name = GetMultiplayerNameSerializer(engine()).LoadOrDefault();
  // Without a connection controller user_id keeps the config's initial value; a bot match can
  // still be started that way.
  if (const MultiplayerConnectionController* connection = Connection()) {
    config.user_id = connection->GetPlayerId();
  }
  return config;
}

// The list of bot names must not be empty: the drawn index goes into it without a check.
std::string MultiplayerScreenController::GetBotName() {
  const std::vector<std::string>& names = LoadedMultiplayerContent(engine()).bot_names;
  const int index = engine().platform().random().Range(0, static_cast<int>(names.size()));
  return names[static_cast<std::size_t>(index)];
}

// Makes an opponent in the same format as a real player's config, so the match start data needs no
// second layout. The is_bot flag and kBotUserId mark it as a bot.
MultiplayerPlayerConfig MultiplayerScreenController::GetBotEnemyConfig() {
  MultiplayerPlayerConfig bot;
  bot.is_bot = true;
  bot.booster = BoosterUtils::GetRandomBoosterOrNone(engine().platform().random());
  if (auto* avatars = Find<MultiplayerAvatarDataProvider>(engine())) {
    bot.character_skin = avatars->GetRandomAvatarFromList();
  } else {
    bot.character_skin = MultiplayerAvatarDataProvider::kFallbackAvatar;
  }
  bot.name = GetBotName();
  const ActionSkinDataProvider* skins = Skins(engine());
  for (const EncounterAction slot : kSkinSlots) {
    // A slot falls back to its default skin both when there is no provider and when the provider
    // has no skin for that slot, so the bot ends up with exactly one skin per slot.
    const ActionSkinData* worn = skins != nullptr ? skins->GetRandomActionSkinData(slot) : nullptr;
    const ActionSkinType type =
        worn != nullptr ? worn->action_skin_type : GetDefaultActionSkinForAction(slot);
    bot.skin_config.push_back({slot, static_cast<int>(type)});
  }
  bot.user_id = kBotUserId;
  return bot;
}

// Adds a click listener and keeps the button with the listener's id, which OnDestroy needs to
// remove it. The callback holds a Ref and not a bare pointer, so a click that comes after this
// controller is gone does nothing. A null button is skipped, so a scene may leave buttons out.
void MultiplayerScreenController::Listen(CustomButton* button,
                                         void (MultiplayerScreenController::*handler)()) {
  if (button == nullptr) return;
  const engine::Ref<MultiplayerScreenController> self(this);
  listeners_.emplace_back(engine::Ref<CustomButton>(button), button->click_event.Add([self, handler](CustomButton&) {
    if (MultiplayerScreenController* live = self.get()) (live->*handler)();
  }));
}

// OnEnable runs each time the screen opens, but the listeners must be added a single time. Added
// twice, one click on target_duel_button would call OpenTargetDuelMenu twice, opening the keypad
// and closing it again at once.
void MultiplayerScreenController::WireOnce() {
  if (wired_) return;
  wired_ = true;
  Listen(multiplayer_button.get(), &MultiplayerScreenController::OnClickMultiplayerButton);
  Listen(target_duel_button.get(), &MultiplayerScreenController::OpenTargetDuelMenu);
  Listen(exit_btn.get(), &MultiplayerScreenController::OnClickExitBtn);
  Listen(wanted_editor_btn.get(), &MultiplayerScreenController::ToggleMyWantedEditor);
  Listen(shop_tab.get(), &MultiplayerScreenController::GoToShopTab);
  const engine::Ref<MultiplayerScreenController> self(this);
  if (MultiplayerStreakController* streak = Find<MultiplayerStreakController>(engine())) {
    // The controller is remembered so that OnDestroy removes the listener from the same object it
    // was added to, without a new lookup.
    streak_ = streak;
    streak_listener_ = streak->streak_changed_event.Add([self] {
      if (MultiplayerScreenController* live = self.get()) live->SetWinstreakText();
    });
  }
  SetWinstreakText();
  MultiplayerResult last = MultiplayerResult::None;
  // A result that cannot be read leaves `last` at None: the streak popup is skipped and the rest
  // of the wiring goes on.
  try {
    last = MultiplayerStreakController::GetMultiplayerResultSerializer(engine()).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The last online result could not be read: ") + error.what());
  }
  if (last != MultiplayerResult::None && streak_pop_up) StartRoutine(ShowStreakPopUp());
  ChangeName();
  if (MultiplayerNameInput* input = name_input.get()) {
    named_ = input;
    name_listener_ = input->name_change_event.Add([self] {
      if (MultiplayerScreenController* live = self.get()) live->ChangeName();
    });
  }
  ShowAvatar();
  SetParticleColor(particle_duel);
}

// Undoes WireOnce, and also drops the editor's exit listener and the start handler in case they
// are still on. Each Ref is tested first, because the button or controller behind it may already
// be destroyed.
void MultiplayerScreenController::OnDestroy() {
  for (const auto& [button, id] : listeners_) {
    if (button) button->click_event.Remove(id);
  }
  listeners_.clear();
  if (exit_wanted_editor_btn && editor_exit_listener_) {
    exit_wanted_editor_btn->click_event.Remove(*editor_exit_listener_);
  }
  editor_exit_listener_.reset();
  if (MultiplayerStreakController* streak = streak_.get(); streak && streak_listener_) {
    streak->streak_changed_event.Remove(*streak_listener_);
  }
  streak_listener_.reset();
  if (MultiplayerNameInput* input = named_.get(); input && name_listener_) {
    input->name_change_event.Remove(*name_listener_);
  }
  name_listener_.reset();
  UnregisterStartHandler();
}

// Handlers and listeners go on before Init, so that whatever Init sets off finds them in place.
// The first-connection watch starts anew with each opening of the screen.
void MultiplayerScreenController::OnEnable() {
  WireOnce();
  MultiplayerConnectionController* connection = Connection();
  const bool set_up = connection != nullptr && connection->IsSetUp();
  if (online_not_set_up) online_not_set_up->SetActive(!set_up);
  if (connection != nullptr) {
    const engine::Ref<MultiplayerScreenController> self(this);
    // OnDisable unregisters from this very object, so it is kept here and not looked up again.
    listened_ = connection;
    connect_listener_ = connection->on_connect_event.Add([self] {
      if (self) self->OnConnectionStateChange();
    });
    disconnect_listener_ = connection->on_disconnect_event.Add([self] {
      if (self) self->OnConnectionStateChange();
    });
    // Registers a reply handler under this owner and an operation name. OnDisable must pass the
    // same command, owner and name to take it off, so a name changed here has to change there too.
    const auto handle = [&](std::string_view command, const char* operation,
                            void (MultiplayerScreenController::*handler)(const engine::ContentNode&)) {
      connection->RegisterEventHandler(std::string(command),
                                       {this, operation, [self, handler](const engine::ContentNode& frame) {
                                          if (MultiplayerScreenController* live = self.get()) {
                                            (live->*handler)(frame);
                                          }
                                        }});
    };
    handle(command::kJoinRoomResponse, "OnJoinRoomResponse", &MultiplayerScreenController::OnJoinRoomResponse);
    handle(command::kHostGameResponse, "OnHostGameResponse", &MultiplayerScreenController::OnHostGameResponse);
    handle(command::kVerifyClientResponse, "OnVerifyClientResponse",
           &MultiplayerScreenController::OnVerifyClientResponse);
    connection->Init();
  }
  first_connection_monitor_ = StartRoutine(WatchFirstConnection());
  switch_to_pvp_screen_event.Invoke();
  if (MultiplayerNameInput::ShouldDisplayOnStart(engine())) ToggleMyWantedEditor();
}

void MultiplayerScreenController::OnDisable() {
  if (MultiplayerConnectionController* connection = listened_.get()) {
    connection->UnregisterEventHandler(command::kJoinRoomResponse, this, "OnJoinRoomResponse");
    connection->UnregisterEventHandler(command::kHostGameResponse, this, "OnHostGameResponse");
    connection->UnregisterEventHandler(command::kVerifyClientResponse, this, "OnVerifyClientResponse");
    if (connect_listener_) connection->on_connect_event.Remove(*connect_listener_);
    if (disconnect_listener_) connection->on_disconnect_event.Remove(*disconnect_listener_);
  }
  connect_listener_.reset();
  disconnect_listener_.reset();
  listened_.reset();
  // If the screen closes before the watch ends, after_initial_connect stays false; the next
  // OnEnable starts a fresh watch.
  StopRoutine(first_connection_monitor_);
}

// Gives the connection a grace period of kGraceMs. Until it connects or the time is up,
// after_initial_connect is false and Update reports no missing connection; otherwise the error
// would show on opening, before the connection had a chance.
engine::Routine MultiplayerScreenController::WatchFirstConnection() {
  after_initial_connect = false;
  TimeInterpolator timer(kGraceMs);
  timer.Activate(engine().time());
  while (true) {
    co_await engine::WaitForFixedStep{};
    const MultiplayerConnectionController* connection = Connection();
    if ((connection != nullptr && connection->IsConnected()) || !timer.IsActive()) break;
  }
  after_initial_connect = true;
}

bool MultiplayerScreenController::PopupShowing() const {
  const MultiplayerErrorPopup* popup = error_popup.get();
  return popup != nullptr && popup->IsShowing();
}

void MultiplayerScreenController::Update() {
  // While the editor is open its exit button stays disabled until a name is set, so a new player
  // cannot leave it by that button without one.
  if (editing_wanted) {
    const MultiplayerNameInput* input = name_input.get();
    const bool named = input != nullptr && input->has_set_name;
    if (my_wanted_start_btn_sprite) my_wanted_start_btn_sprite->color = named ? kWhite : kGrey;
    if (exit_wanted_editor_btn) exit_wanted_editor_btn->SetEnabled(named);
  }
  const MultiplayerConnectionController* connection = Connection();
  // Without a server in the settings there is nothing to lose: the screen says so instead.
  if (connection == nullptr || !connection->IsSetUp()) return;
  // popup_queued_ covers the time between asking for a popup and its showing; without it Update
  // would start another routine each frame. If the player closes the popup while still offline,
  // the condition holds again and the popup returns.
  if (after_initial_connect && !connection->IsConnected() && !PopupShowing() && !popup_queued_) {
    ShowPopup(ErrorType::NoInternet);
  }
}

// Listens to both connect and disconnect: after a connect IsConnected is true and nothing happens.
// Unlike Update, this does not wait for the grace period.
void MultiplayerScreenController::OnConnectionStateChange() {
  const MultiplayerConnectionController* connection = Connection();
  if (connection != nullptr && !connection->IsConnected()) ShowPopup(ErrorType::NoInternet);
}

void MultiplayerScreenController::ShowPopup(ErrorType type) {
  // Set before the routine starts, because the routine clears it. The other way round, a routine
  // that got through at once would leave the flag true and Update would stay silent from then on.
  popup_queued_ = true;
  StartRoutine(QueuePopup(type));
}

// Waits for the popup to be hidden before giving it a new look. If two kinds wait, the first to go
// on makes PopupShowing true again, so the second keeps waiting and they come up one after the
// other.
engine::Routine MultiplayerScreenController::QueuePopup(ErrorType type) {
  while (PopupShowing()) co_await engine::NextFrame{};
  popup_queued_ = false;
  if (MultiplayerErrorPopup* popup = error_popup.get()) {
    popup->SetPopup(type);
    popup->game_object().SetActive(true);
  }
}

// Shows at once without queueing, so it replaces the look of a popup that is already up. The
// keypad is reset so that another code can be entered.
void MultiplayerScreenController::NoHostPopup() {
  if (MultiplayerErrorPopup* popup = error_popup.get()) {
    popup->SetPopup(ErrorType::NoHostFound);
    popup->game_object().SetActive(true);
  }
  if (PasswordController* keypad = password_controller.get()) keypad->ResetPassword();
}

void MultiplayerScreenController::OnClickMultiplayerButton() {
  MultiplayerButton* button = multiplayer_button.get();
  if (button == nullptr) return;
  switch (button->current_state) {
    case State::None:
      break;
    case State::FindDuel:
      StartDuelVsBot();
      break;
    case State::HostDuel:
      HostDuelButtonClick();
      break;
    case State::JoinDuel:
      JoinDuelButtonClicked();
      break;
    case State::WaitingForRoomCreation:
      // The order matters here and in the next case: LeaveWaitingRoom reads the button's state to
      // decide whether to tell the server. With the state set back first, it would send no leave
      // command and the player would stay in the room.
      LeaveWaitingRoom();
      button->SetButtonState(State::HostDuel, true);
      break;
    case State::WaitingForJoin:
      LeaveWaitingRoom();
      button->SetButtonState(State::JoinDuel, true);
      break;
  }
}

// Takes off the start handler in any state, but sends the leave command just while the button
// waits for a room or a join.
void MultiplayerScreenController::LeaveWaitingRoom() {
  MultiplayerButton* button = multiplayer_button.get();
  const bool waiting = button != nullptr && (button->current_state == State::WaitingForRoomCreation ||
                                             button->current_state == State::WaitingForJoin);
  UnregisterStartHandler();
  if (!waiting) return;
  if (MultiplayerConnectionController* connection = Connection()) {
    connection->SendLeaveRoomCommand(GetPlayerMultiplayerConfig());
  }
}

// Needs no server: the start data is built here, with the player first and the bot second, and
// written as JSON so that it takes the same path as a start frame from the server. The random
// delay keeps the searching screen up for a while before the match begins.
void MultiplayerScreenController::StartDuelVsBot() {
  MultiplayerGameStartData data;
  data.users = {GetPlayerMultiplayerConfig(), GetBotEnemyConfig()};
  if (MultiplayerSearching* searching = multiplayer_searching_screen.get(); searching && searching->share_buttons) {
    searching->share_buttons->SetActive(false);
  }
  const float delay = engine().platform().random().Range(kShortestSearch, kLongestSearch);
  StartGameRoutine(GameStartDataJson(data).dump(), delay, State::FindDuel);
}

void MultiplayerScreenController::HostDuelButtonClick() {
  MultiplayerConnectionController* connection = Connection();
  // Without the player's own id nothing is sent, so the button stays.
  if (connection == nullptr || !connection->SendHostRoomCommand(GetPlayerMultiplayerConfig())) return;
  // The waiting state is set after the command went out. OnHostGameResponse accepts a reply in
  // this state alone.
  if (MultiplayerButton* button = multiplayer_button.get()) {
    button->SetButtonState(State::WaitingForRoomCreation, true);
  }
}

void MultiplayerScreenController::JoinDuelButtonClicked() {
  PasswordController* keypad = password_controller.get();
  MultiplayerConnectionController* connection = Connection();
  if (keypad == nullptr || connection == nullptr) return;
  const std::optional<std::string> code = keypad->GetRoomNamePassword();
  // Without a code from the keypad nothing is sent and the button keeps its state.
  if (!code) return;
  if (!connection->SendJoinRoomCommand(*code, GetPlayerMultiplayerConfig())) return;
  if (MultiplayerButton* button = multiplayer_button.get()) {
    button->SetButtonState(State::WaitingForJoin, true);
  }
  if (MultiplayerSearching* searching = multiplayer_searching_screen.get()) {
    searching->SetPasswordDisplayInSearch(*code, false);
  }
  const engine::Ref<MultiplayerScreenController> self(this);
  // Registered after the join command was sent, so a send that fails leaves no handler behind. The
  // owner and the name "OnStartGame" must match those in UnregisterStartHandler.
  connection->RegisterEventHandler(std::string(command::kStartGame),
                                   {this, "OnStartGame", [self](const engine::ContentNode& frame) {
                                      if (self) self->OnStartGame(frame);
                                    }});
}

void MultiplayerScreenController::UnregisterStartHandler() {
  if (MultiplayerConnectionController* connection = Connection()) {
    connection->UnregisterEventHandler(command::kStartGame, this, "OnStartGame");
  }
}

void MultiplayerScreenController::OnStartGame(const engine::ContentNode& start_game_data) {
  StartGameRoutine(start_game_data.json().dump(), 0, State::JoinDuel);
}

void MultiplayerScreenController::ActivateMultiplayerSearchingScreen(MultiplayerButtonState state) {
  if (AudioController* audio = Find<AudioController>(engine())) {
    audio->ChangeTheme(audio->GetSceneThemeByName("searching_music"), 0);
  }
  if (MultiplayerSearching* searching = multiplayer_searching_screen.get()) {
    searching->game_object().SetActive(true);
  }
  // Also ends a wait: a join that leads to a match moves the button from WaitingForJoin back to
  // JoinDuel, off the waiting layer.
  if (MultiplayerButton* button = multiplayer_button.get()) button->SetButtonState(state, true);
}

void MultiplayerScreenController::StartGameRoutine(const std::string& start_game_data, double delay,
                                                   MultiplayerButtonState button_state_to_set) {
  engine::Log::Warning("GAME START DATA " + engine::Excerpt(start_game_data));
  // Taken off first, so that a second start frame cannot start another match over this one.
  UnregisterStartHandler();
  ActivateMultiplayerSearchingScreen(button_state_to_set);
  // A server start passes 0 and is handed over within this call; a bot match passes a positive
  // delay and goes through DelayedStart.
  if (delay <= 0) {
    if (MultiplayerSearching* searching = multiplayer_searching_screen.get()) {
      searching->OnStartGame(engine::ParseContent(start_game_data, "the start of a match"));
    }
    return;
  }
  StartRoutine(DelayedStart(start_game_data, delay));
}

// Takes the text by value: the routine outlives the call that started it, and a reference to the
// caller's string would dangle after the first wait. The delay is in seconds and the timer in
// milliseconds, so 2.5 becomes 2500.
engine::Routine MultiplayerScreenController::DelayedStart(std::string start_game_data, double delay) {
  TimeInterpolator timer(delay * 1000);
  timer.Activate(engine().time());
  while (true) {
    co_await engine::WaitForFixedStep{};
    MultiplayerSearching* searching = multiplayer_searching_screen.get();
    // Cancelling is checked before the timer at each step, so a cancel seen in the step where the
    // time runs out still stops the match.
    if (searching == nullptr || searching->cancelled()) co_return;
    if (!timer.IsActive()) break;
  }
  if (MultiplayerSearching* searching = multiplayer_searching_screen.get()) {
    searching->OnStartGame(engine::ParseContent(start_game_data, "the start of a match"));
  }
}

void MultiplayerScreenController::OnVerifyClientResponse(const engine::ContentNode& frame) {
  verified = ReadClientVerifiedResponse(frame).verified;
  if (!verified) ShowPopup(ErrorType::ClientNeedUpdate);
  engine::Log::Warning(std::string("Client is verified: ") + (verified ? "True" : "False"));
}

void MultiplayerScreenController::OnHostGameResponse(const engine::ContentNode& frame) {
  MultiplayerButton* button = multiplayer_button.get();
  // A player who backed out has left the room: its code is no use any more.
  if (button == nullptr || button->current_state != State::WaitingForRoomCreation) return;
  MultiplayerHostGameResponse response;
  // Read before anything on screen changes, so a malformed frame is logged and the searching
  // screen is not opened for a room without a code.
  try {
    response = ReadHostGameResponse(frame);
  } catch (const engine::ContentError& error) {
    engine::Log::Error(error.what());
    return;
  }
  // This moves the button out of WaitingForRoomCreation, so a repeated host reply is turned away
  // by the check above.
  ActivateMultiplayerSearchingScreen(State::HostDuel);
  if (MultiplayerConnectionController* connection = Connection()) connection->SetRoom(response.room_id);
  if (MultiplayerSearching* searching = multiplayer_searching_screen.get()) {
    searching->SetPasswordDisplayInSearch(response.room_id, true);
    searching->SetDiscordTimerStartTime(response.discord_publish_cooldown);
  }
}

void MultiplayerScreenController::OnJoinRoomResponse(const engine::ContentNode& frame) {
  UnregisterStartHandler();
  MultiplayerJoinRoomResponse response;
  try {
    response = ReadJoinRoomResponse(frame);
  } catch (const engine::ContentError& error) {
    engine::Log::Error(error.what());
    return;
  }
  // NotFound shows its popup directly and resets the keypad, while InProgress goes through the
  // queue and waits for a popup that is already up.
  switch (response.response_type) {
    case MultiplayerJoinRoomResponseType::NotFound:
      NoHostPopup();
      break;
    case MultiplayerJoinRoomResponseType::InProgress:
      ShowPopup(ErrorType::InProgress);
      break;
    case MultiplayerJoinRoomResponseType::Success:
      break;
  }
}

// Opens and closes the keypad with the same call, flipping target_duel. Closing puts the bottom UI
// back and sets the main button to FindDuel, whichever state the keypad part had left it in.
void MultiplayerScreenController::OpenTargetDuelMenu() {
  if (InputController* input = Find<InputController>(engine())) input->LockInputFor(kMenuInputLockSeconds);
  target_duel = !target_duel;
  PasswordController* keypad = password_controller.get();
  if (target_duel) {
    if (keypad != nullptr) keypad->game_object().SetActive(true);
  } else if (keypad != nullptr) {
    keypad->TriggerClose();
  }
  SetParticleColor(particle_target);
  ShowAvatar();
  ShowObjects(bottom_ui_gameObjects_list, !target_duel);
  MultiplayerButton* button = multiplayer_button.get();
  if (!target_duel) {
    // Overrides the target colour set a few lines above, so that colour lasts only while the
    // keypad is open.
    SetParticleColor(particle_duel);
    if (button != nullptr) button->SetButtonState(State::FindDuel, true);
  }
  if (button != nullptr) button->ButtonJumpAnim();
}

void MultiplayerScreenController::OnClickExitBtn() {
  // An open keypad is closed through the toggle first, so that target_duel, the bottom UI and the
  // main button are back in their lobby state on the next visit. The keypad is then switched off
  // directly, because the screen is being left.
  if (target_duel) {
    OpenTargetDuelMenu();
    if (PasswordController* keypad = password_controller.get()) keypad->game_object().SetActive(false);
  }
  ChangeTheme(engine(), "map");
  if (MenuNavigationController* shell = Shell(engine())) shell->MapButtonClicked(false);
}

void MultiplayerScreenController::GoToShopTab() {
  if (MenuNavigationController* shell = Shell(engine())) shell->ShopButtonClicked();
}

// Opens and closes the editor, flipping editing_wanted. If the editor is closed while
// ShouldDisplayOnStart still holds, the player is sent back to the map and not left in the lobby.
void MultiplayerScreenController::ToggleMyWantedEditor() {
  if (editing_wanted && MultiplayerNameInput::ShouldDisplayOnStart(engine())) {
    if (MenuNavigationController* shell = Shell(engine())) shell->MapButtonClicked(false);
  }
  editing_wanted = !editing_wanted;
  ShowAvatar();
  ShowObjects(top_ui_gameObjects_list, !editing_wanted);
  ShowObjects(bottom_ui_gameObjects_list, !editing_wanted);
  if (editing_wanted) {
    SetParticleColor(particle_target);
    if (my_wanted_screen) my_wanted_screen->SetActive(true);
    // The exit button's listener exists only while the editor is open. The stored id guards
    // against adding it twice, and the closing path removes and clears it.
    if (exit_wanted_editor_btn && !editor_exit_listener_) {
      const engine::Ref<MultiplayerScreenController> self(this);
      editor_exit_listener_ = exit_wanted_editor_btn->click_event.Add([self](CustomButton&) {
        if (MultiplayerScreenController* live = self.get()) live->ToggleMyWantedEditor();
      });
    }
    return;
  }
  SetParticleColor(particle_duel);
  if (exit_wanted_editor_btn && editor_exit_listener_) {
    exit_wanted_editor_btn->click_event.Remove(*editor_exit_listener_);
  }
  editor_exit_listener_.reset();
  StartRoutine(CloseEditorPanel());
}

// Triggers the closing animation and switches the panel off after kEditorCloseSeconds; hiding it
// at once would cut the animation short. The panel is tested again after the wait, since it may
// have been destroyed meanwhile.
engine::Routine MultiplayerScreenController::CloseEditorPanel() {
  engine::GameObject* panel = my_wanted_screen.get();
  if (panel == nullptr) co_return;
  if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger("Close");
  co_await engine::WaitForSeconds{kEditorCloseSeconds};
  // Opened again meanwhile: it stays.
  if (!editing_wanted && my_wanted_screen) my_wanted_screen->SetActive(false);
}

// Started from WireOnce, so it runs at most once per lobby object. The popup must have is_active
// set by the time SetActive returns, or the wait ends at once. When the popup is done or gone, the
// top and bottom UI are shown.
engine::Routine MultiplayerScreenController::ShowStreakPopUp() {
  if (InputController* input = Find<InputController>(engine())) input->LockInputFor(kMenuInputLockSeconds);
  co_await engine::WaitForSeconds{kStreakPopupDelaySeconds};
  if (!streak_pop_up) co_return;
  streak_pop_up->game_object().SetActive(true);
  while (streak_pop_up && streak_pop_up->is_active) co_await engine::WaitForFixedStep{};
  ShowObjects(top_ui_gameObjects_list, true);
  ShowObjects(bottom_ui_gameObjects_list, true);
}

// Called once at wiring and again whenever the streak changes. Without a streak controller the
// text and sprite stay as the scene set them.
void MultiplayerScreenController::SetWinstreakText() {
  const MultiplayerStreakController* streak = streak_.get();
  if (streak == nullptr) return;
  if (user_win_streak) user_win_streak->text = streak->GetStreakText();
  if (user_win_streak_sprite) user_win_streak_sprite->sprite = streak->GetSpriteForRank(streak->GetRank());
}

// A name that cannot be read is logged and the label keeps its previous text, so the failure does
// not stop WireOnce or the name event.
void MultiplayerScreenController::ChangeName() {
  if (!user_name) return;
  try {
    user_name->text = GetMultiplayerNameSerializer(engine()).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The player's name could not be read: ") + error.what());
  }
}

// Called again when the editor or the keypad opens or closes, so an avatar picked in the editor
// appears once it closes. Without a provider the sprite stays as it is.
void MultiplayerScreenController::ShowAvatar() {
  if (!avatar_renderer) return;
  if (auto* avatars = Find<MultiplayerAvatarDataProvider>(engine())) {
    avatar_renderer->sprite = avatars->GetSelectedAvatarData().enemy_config.GetSprite();
  }
}

void MultiplayerScreenController::ShowObjects(const std::vector<engine::Ref<engine::GameObject>>& objects,
                                              bool shown) {
  for (const engine::Ref<engine::GameObject>& object : objects) {
    if (object) object->SetActive(shown);
  }
}

// Tints the particles and the material together so the two match: particle_duel for the plain
// lobby, particle_target while the keypad or the editor is open.
void MultiplayerScreenController::SetParticleColor(engine::Color color) {
  if (background_particle) background_particle->start_color = color;
  if (m_Material) m_Material->color = color;
}

}  // namespace corvane
