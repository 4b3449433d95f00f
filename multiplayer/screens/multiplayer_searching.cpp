/*
 * Runs the wait for an opponent and ends it in a match or a return to the lobby. OnEnable hooks up
 * the start frame and the buttons, and OnDisable undoes both through registered_with_ and
 * listeners_. A start frame is checked in OnStartGame; a good one goes through StartMatch and
 * Countdown to start_duel, a bad one through BackToLobby to CloseScreen. found_match and
 * cancelled_ mark which end was taken, and the cancel button and the start handler do nothing once
 * either is set. The publish cool-down runs beside this in Update.
 */
#include "multiplayer/screens/multiplayer_searching.h"

#include "campaign/wanted_type_save_controller.h"
#include "duel/rules/run_records.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/booster_stock.h"
#include "foundation/managers.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/names/player_name.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"

namespace corvane {
namespace {

void ChangeTheme(engine::Engine& engine, const char* theme, float fade_ms) {
  if (AudioController* audio = Find<AudioController>(engine)) {
    audio->ChangeTheme(audio->GetSceneThemeByName(theme), fade_ms);
  }
}

}  // namespace

MultiplayerConnectionController* MultiplayerSearching::Connection() const {
  return Find<MultiplayerConnectionController>(engine());
}

void MultiplayerSearching::OnEnable() {
  found_match = false;
  ready_to_duel = false;
  cancelled_ = false;
  if (MultiplayerConnectionController* connection = Connection()) {
    const engine::Ref<MultiplayerSearching> self(this);
    connection->RegisterEventHandler(
        std::string(command::kStartGame),
        {this, "OnStartGame", [self](const engine::ContentNode& frame) {
           if (self) self->OnStartGame(frame);
         }});
    // Kept so that the handler is later taken off the same connection it was put on, without a new
    // lookup.
    registered_with_ = connection;
  }
  if (main_button_renderer) main_button_renderer->sprite = cancel_search_sprite;
  const engine::Ref<MultiplayerSearching> self(this);
  // Each action captures a bare this, so the wrapper tests self before running it. The id from Add
  // is kept with its button, since OnDisable needs both to remove the listener.
  const auto listen = [&](const engine::Ref<CustomButton>& button, std::function<void()> action) {
    if (!button) return;
    listeners_.emplace_back(button, button->click_event.Add([self, action](CustomButton&) {
      if (self) action();
    }));
  };
  listen(main_btn, [this] { OnClickMainButton(); });
  // Preselect one booster the player owns; with none owned, nothing.
  is_any_booster_selected = false;
  // Both selection fields are cleared before the preselection below: OnClickBooster toggles, so a
  // choice left from the last showing would be switched off if the same booster were picked again.
  currently_selected_booster_type = BoosterType::None;
  for (std::size_t i = 0; i < booster_buttons.size(); ++i) {
    // The listener keeps the index, not a reference into the vector, which a change of its size
    // could leave dangling.
    listen(booster_buttons[i].button, [this, i] { OnClickBooster(booster_buttons[i]); });
  }
  std::vector<std::size_t> owned;
  if (const BoosterStock* stock = Find<BoosterStock>(engine())) {
    for (std::size_t i = 0; i < booster_buttons.size(); ++i) {
      if (stock->GetBoosterCount(booster_buttons[i].type) > 0) owned.push_back(i);
    }
  }
  if (!owned.empty()) {
    // The pick is used directly as an index into owned, so Range has to leave out its upper bound:
    // three owned boosters allow 0, 1 or 2.
    const int pick = engine().platform().random().Range(0, static_cast<int>(owned.size()));
    OnClickBooster(booster_buttons[owned[static_cast<std::size_t>(pick)]]);
  }
  allow_discord_publish_click = true;
  ShowTimerLook(false);
}

void MultiplayerSearching::OnDisable() {
  if (share_buttons) share_buttons->SetActive(false);
  if (discord_slider) discord_slider->SetActive(false);
  UnregisterStartHandler();
  for (auto& [button, id] : listeners_) {
    if (button) button->click_event.Remove(id);
  }
  listeners_.clear();
}

// Cancelling, a bad start, a good start and OnDisable all come through here; the reset at the end
// makes a later call do nothing. The command, owner and handler name are the ones given on
// registering.
void MultiplayerSearching::UnregisterStartHandler() {
  if (MultiplayerConnectionController* connection = registered_with_.get()) {
    connection->UnregisterEventHandler(command::kStartGame, this, "OnStartGame");
  }
  registered_with_.reset();
}

// Sets the text, the sprite, the click permission and timer_previously_on together; Update relies
// on the last one to switch the look back just once when the count ends.
void MultiplayerSearching::ShowTimerLook(bool on) {
  if (timer_text) timer_text->game_object().SetActive(on);
  if (discord_button) discord_button->sprite = on ? discord_timer : discord_on;
  allow_discord_publish_click = !on;
  timer_previously_on = on;
}

// The count runs until it drops below zero and rests there. From 0.01 with a delta of 0.02 it goes
// to -0.01, shown as "00"; the next frame takes the second branch, which allows publishing again,
// and later frames do nothing.
void MultiplayerSearching::Update() {
  if (discord_publish_cooldown >= 0) {
    discord_publish_cooldown -= engine().time().delta();
    if (timer_text) timer_text->text = FormatCooldown(discord_publish_cooldown);
  } else if (timer_previously_on) {
    if (timer_text) timer_text->text = FormatCooldown(discord_publish_cooldown);
    ShowTimerLook(false);
  }
}

// NaN and infinity become 0, and 5000 becomes 3600. Zero or a negative number does not start the
// look; if the timer was already showing, Update ends it within the next frames.
void MultiplayerSearching::SetDiscordTimerStartTime(double start_time) {
  // A server's number is taken only within a sane range.
  discord_publish_cooldown = std::isfinite(start_time) ? std::min(start_time, 3600.0) : 0;
  if (discord_publish_cooldown > 0) ShowTimerLook(true);
}

void MultiplayerSearching::SetPasswordDisplayInSearch(const std::string& room_pass,
                                                      bool show_share_buttons) {
  if (share_buttons) share_buttons->SetActive(true);
  PasswordDisplay* row = password_display.get();
  if (row == nullptr) return;
  row->DisplayPassword(room_pass, false);
  // DisplayPassword has just set full_display, so the buttons are shown and wired only for a code
  // that fills the row. Their listeners join listeners_ and go with the rest in OnDisable.
  if (row->full_display && show_share_buttons) {
    const engine::Ref<MultiplayerSearching> self(this);
    for (const auto& [button, which] : {std::pair{share_btn, 0}, std::pair{share_discord_btn, 1}}) {
      if (!button) continue;
      const int action = which;  // a structured binding cannot be captured by every compiler
      button->game_object().SetActive(true);
      listeners_.emplace_back(button, button->click_event.Add([self, action](CustomButton&) {
        if (!self) return;
        if (action == 0) {
          self->NativeOSShare();
        } else {
          self->ShareDiscord();
        }
      }));
    }
  }
}

bool MultiplayerSearching::NativeOSShare() {
  const PasswordDisplay* row = password_display.get();
  if (row == nullptr) return false;
  const std::optional<std::string> emojis = TranslatePasswordToEmojis(row->room_pass);
  if (!emojis) {
    engine::Log::Warning("The room code cannot be shared: it is not a row of icons");
    return false;
  }
  const MultiplayerTexts& texts = LoadedMultiplayerContent(engine()).texts;
  // An empty share_sheet counts as a failed share; it is tested first because calling an empty
  // std::function throws.
  const bool shown = share_sheet && share_sheet(texts.share_subject, texts.share_text + *emojis);
  share_result = shown ? "Success" : "Failed";
  engine::Log::Info("Share result: " + share_result + ", selected app: clipboard");
  return shown;
}

void MultiplayerSearching::ShareDiscord() {
  if (!allow_discord_publish_click) return;
  // Switching the look first also clears allow_discord_publish_click, so a second press returns at
  // the top until Update has run the 60 seconds down.
  ShowTimerLook(true);
  discord_publish_cooldown = kPublishCooldownSeconds;
  if (MultiplayerConnectionController* connection = Connection()) {
    connection->SendPublishToDiscordCommand();
  }
  if (discord_slider) discord_slider->SetActive(true);
}

void MultiplayerSearching::OnClickBooster(BoosterChoice& choice) {
  // A chosen booster must be owned; without the economy's stock nothing is.
  const BoosterStock* stock = Find<BoosterStock>(engine());
  const bool owned = stock != nullptr && stock->GetBoosterCount(choice.type) > 0;
  // A second click on the chosen booster drops it. Clicking one with a stock of 0 while another is
  // chosen also ends with no choice, because owned is false.
  if (is_any_booster_selected && currently_selected_booster_type == choice.type) {
    is_any_booster_selected = false;
  } else {
    is_any_booster_selected = owned;
  }
  currently_selected_booster_type = is_any_booster_selected ? choice.type : BoosterType::None;
  if (booster_info) {
    booster_info->text = is_any_booster_selected
                             ? LoadedMultiplayerContent(engine()).texts.booster_info.at(choice.type)
                             : std::string();
  }
}

void MultiplayerSearching::OnClickMainButton() {
  // During the countdown found_match is set, so the button no longer leaves the room; after a
  // cancel, a further press does not send the leave command twice.
  if (found_match || cancelled_) return;
  cancelled_ = true;
  if (MultiplayerConnectionController* connection = Connection()) {
    if (MultiplayerScreenController* lobby = multiplayer_screen_controller.get()) {
      connection->SendLeaveRoomCommand(lobby->GetPlayerMultiplayerConfig());
    }
  }
  // A start that still comes for the room the player left is not taken.
  UnregisterStartHandler();
  if (MultiplayerScreenController* lobby = multiplayer_screen_controller.get()) {
    lobby->LeaveWaitingRoom();
  }
  StartRoutine(CloseScreen());
}

engine::Routine MultiplayerSearching::CloseScreen() {
  ChangeTheme(engine(), "pvp_music", 0);
  if (InputController* input = Find<InputController>(engine())) input->LockInputFor(0.5f);
  co_await engine::WaitForSeconds{kCloseSeconds};
  game_object().SetActive(false);
}

void MultiplayerSearching::BackToLobby(const std::string& why) {
  bad_frames_.Report("A match cannot start: " + why, engine().time().unscaled_time());
  UnregisterStartHandler();
  if (MultiplayerScreenController* lobby = multiplayer_screen_controller.get()) {
    lobby->LeaveWaitingRoom();
    lobby->ShowPopup(ErrorType::NoHostFound);
  }
  if (!cancelled_) {
    cancelled_ = true;
    StartRoutine(CloseScreen());
  }
}

void MultiplayerSearching::OnStartGame(const engine::ContentNode& start_game_data) {
  if (found_match || cancelled_) return;
  MultiplayerScreenController* lobby = multiplayer_screen_controller.get();
  if (lobby == nullptr) return;
  const MultiplayerPlayerConfig player = lobby->GetPlayerMultiplayerConfig();
  MultiplayerGameStartData data;
  try {
    data = ReadGameStartData(start_game_data);
  } catch (const engine::ContentError& error) {
    BackToLobby(error.what());
    return;
  }
  if (data.users.size() != 2) {
    BackToLobby("the start lists " + std::to_string(data.users.size()) + " players");
    return;
  }
  std::optional<MultiplayerPlayerConfig> opponent;
  // Takes the first user whose id is not the player's own; two entries with the player's id leave
  // opponent empty and end in the lobby.
  for (const MultiplayerPlayerConfig& user : data.users) {
    if (user.user_id != player.user_id) {
      opponent = user;
      break;
    }
  }
  if (!opponent) {
    BackToLobby("the start names no opponent");
    return;
  }
  // SetOpponentInfo looks the avatar up by this skin, so None is turned away before the match
  // begins.
  if (opponent->character_skin == CharacterSkinType::None) {
    BackToLobby("the opponent has no avatar");
    return;
  }
  // A peer's name passes the filter and the cut like the player's own.
  if (!opponent->is_bot) {
    opponent->name = PeerDisplayName(opponent->name, *LoadedMultiplayerContent(engine()).name_checker);
  }
  StartRoutine(StartMatch(player, *opponent));
}

// Both configs are taken by value because the routine outlives OnStartGame, whose locals are gone
// by the time the countdown ends; references would dangle.
engine::Routine MultiplayerSearching::StartMatch(MultiplayerPlayerConfig player,
                                                 MultiplayerPlayerConfig opponent) {
  found_match = true;
  UnregisterStartHandler();
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    nlohmann::ordered_json payload;
    payload["multiplayer_opponent"] = opponent.name;
    payload["multiplayer_is_bot"] = opponent.is_bot;
    analytics->PostEventMessage("MultiplayerMatch", payload, true);
  }
  engine::Log::Info("Start game data " + opponent.user_id);
  try {
    WantedTypeSaveController::SetType(engine(), WantedType::Multiplayer);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not hand the online wanted over to the duel: ") + error.what());
  }
  MultiplayerEncounterController::SetupForMultiplayerMatch(engine(), player, opponent);
  SetOpponentInfo(opponent);
  co_await Countdown();
  try {
    // OnClickBooster does not test found_match, so the choice used is the one standing when the
    // countdown ends.
    BoosterStock* stock = Find<BoosterStock>(engine());
    // Taken from the stock only now, as the duel loads; one no longer owned goes as none.
    const bool taken = is_any_booster_selected && stock != nullptr &&
                       stock->ConsumeBooster(currently_selected_booster_type);
    // None with 0 is written too, so a booster stored for an earlier match does not carry over
    // into this one.
    const BoosterWantedSave booster = taken ? BoosterWantedSave{currently_selected_booster_type, 3}
                                            : BoosterWantedSave{BoosterType::None, 0};
    BoosterDataSerializer(engine()).Save(booster);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not store the match's booster: ") + error.what());
  }
  if (start_duel) start_duel(engine());
}

void MultiplayerSearching::SetOpponentInfo(const MultiplayerPlayerConfig& enemy_config) {
  if (opponent_name) opponent_name->text = enemy_config.name;
  if (opponent_sprite) {
    if (const auto* avatars = Find<MultiplayerAvatarDataProvider>(engine())) {
      opponent_sprite->sprite = avatars->GetAvatarData(enemy_config.character_skin).all_black_sprite;
    }
  }
}

engine::Routine MultiplayerSearching::Countdown() {
  ChangeTheme(engine(), "pvp_loop", 500);
  if (main_button_renderer) main_button_renderer->sprite = ready_to_duel_sprite;
  if (share_buttons) share_buttons->SetActive(false);
  if (opponent_info) opponent_info->SetActive(true);
  TimeInterpolator timer(kCountdownMs);
  timer.Activate(engine().time());
  engine::Vec3 start_scale{1, 1, 1};
  if (visual_timer) {
    visual_timer->SetActive(true);
    start_scale = visual_timer->transform().scale;
  }
  while (timer.IsActive()) {
    co_await engine::WaitForFixedStep{};
    // Each step is taken from the starting scale, so nothing adds up: from 1 with an interpolation
    // of 0.25, x is 0.75. The object is tested again after each wait, and the countdown runs its
    // full length even without it.
    if (visual_timer) visual_timer->transform().scale.x = start_scale.x - timer.GetInterpolation();
  }
  if (visual_timer) visual_timer->SetActive(false);
  ready_to_duel = true;
}

}  // namespace corvane
