/*
 * Plays a duel against an online opponent or a local bot. The match record names both duellists
 * and is read once, on first demand. Each turn's pair of actions arrives as a dispatch frame, from
 * the server or built here for the bot, and is filed in turn_to_data under its turn number, where
 * the waiting routine and GetEnemyAction find it. Timeouts, disconnects, forfeits and ordinary
 * results all pass BeginEnding, which lets one of them through to EndMatch; that shows the result,
 * lets go of the connection and returns to the map.
 */
#include "multiplayer/pvp/multiplayer_encounter_controller.h"

#include "duel/enemy/encounter_enemy.h"
#include "duel/indication/encounter_action_indicator.h"
#include "duel/rules/encounter_player.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/map_start_screen.h"
#include "foundation/ui/slice_transition_controller.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/pvp/bot_action.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/pvp/turn_timer_controller.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/streaks/multiplayer_result.h"

namespace corvane {
namespace {

constexpr const char* kGameOverTheme = "game_over";
constexpr const char* kWinTheme = "pvp_music";
constexpr int kBotBoosterUses = 3;

// One pass looks for the type and notes the fallback on the way, so the fallback counts only after
// the whole list has missed. The reference points into `content` and must not outlive it.
const EnemyConfig& AvatarTemplate(const MultiplayerContent& content, CharacterSkinType type) {
  const AvatarData* fallback = nullptr;
  for (const AvatarData& avatar : content.avatars) {
    if (avatar.type == type) return avatar.enemy_config;
    if (avatar.type == MultiplayerAvatarDataProvider::kFallbackAvatar) fallback = &avatar;
  }
  if (fallback == nullptr) throw std::logic_error("the avatar list has no fallback avatar");
  return fallback->enemy_config;
}

// The slot's skin from the opponent's record, checked against the catalogue; without a catalogue
// nothing can vouch for it, so the slot's default stands.
ActionSkinType OpponentSkin(const ActionSkinDataProvider* skins,
                            const MultiplayerPlayerConfig& opponent, EncounterAction slot) {
  const ActionSkinType fallback = GetDefaultActionSkinForAction(slot);
  const std::optional<int> named = opponent.SkinFor(slot);
  if (!named) {
    engine::Log::Warning("The opponent's record has no skin for the " +
                         std::string(EncounterActionName(slot)) + " slot; it shows " +
                         std::string(ActionSkinTypeName(fallback)));
    return fallback;
  }
  if (skins == nullptr) return fallback;
  return skins->KnownSkinOrDefault(*named, slot, "The opponent's record");
}

}  // namespace

DataSerializer<MultiplayerEncounterData>
MultiplayerEncounterController::GetMultiplayerEncounterDataSerializer(engine::Engine& engine) {
  return DataSerializer<MultiplayerEncounterData>(engine, kEncounterDataKey);
}

// Both configs go into one record, which has to be saved before the duel's controller first asks
// for either: LoadMatchRecord reads the store a single time.
void MultiplayerEncounterController::SetupForMultiplayerMatch(
    engine::Engine& engine, const MultiplayerPlayerConfig& player_config,
    const MultiplayerPlayerConfig& enemy_config) {
  GetMultiplayerEncounterDataSerializer(engine).Save({player_config, enemy_config});
}

void MultiplayerEncounterController::LoadMatchRecord() {
  if (record_loaded_) return;
  // Set before the attempt, so a missing or broken record is logged once and not again by each
  // getter that comes here.
  record_loaded_ = true;
  try {
    if (!GetMultiplayerEncounterDataSerializer(engine()).Exists()) {
      engine::Log::Error("The online duel found no match record");
      return;
    }
    multiplayer_encounter_data = GetMultiplayerEncounterDataSerializer(engine()).LoadOrDefault();
    // Reached only when the load has not thrown. Start ends the duel at once when this is not set,
    // so the default configs of a failed read are never played.
    record_sound_ = true;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The online duel could not read its match: ") + error.what());
  }
}

const MultiplayerPlayerConfig& MultiplayerEncounterController::GetEnemyMultiplayerConfig() {
  LoadMatchRecord();
  return multiplayer_encounter_data.enemy_config;
}

const MultiplayerPlayerConfig& MultiplayerEncounterController::GetPlayerMultiplayerConfig() {
  LoadMatchRecord();
  return multiplayer_encounter_data.player_config;
}

EnemyConfig MultiplayerEncounterController::GetOpponentTemplate() {
  const MultiplayerPlayerConfig& opponent = GetEnemyMultiplayerConfig();
  const auto* avatars = Find<MultiplayerAvatarDataProvider>(engine());
  // A copy, because the three skins below are overwritten with the opponent's own and the avatar's
  // shared template must keep its values.
  EnemyConfig figure = avatars != nullptr ? avatars->GetEnemyConfig(opponent.character_skin)
                                          : AvatarTemplate(LoadedMultiplayerContent(engine()),
                                                           opponent.character_skin);
  const ActionSkinDataProvider* skins = Find<ActionSkinDataProvider>(engine());
  figure.gun_skin = OpponentSkin(skins, opponent, EncounterAction::Shoot);
  figure.shield_skin = OpponentSkin(skins, opponent, EncounterAction::Shield);
  figure.load_skin = OpponentSkin(skins, opponent, EncounterAction::Load);
  return figure;
}

// Asked anew at each use instead of being kept across waits: the connection's object can be
// destroyed during the match, and callers in a real match take null as their own disconnect.
MultiplayerConnectionController* MultiplayerEncounterController::Connection() {
  return multiplayer_controller.get();
}

void MultiplayerEncounterController::Start() {
  LoadMatchRecord();
  EncounterController::Start();
  multiplayer_controller = Find<MultiplayerConnectionController>(engine());
  Register(std::string(command::kGameActionDispatch), "OnGameActionDispatch",
           &MultiplayerEncounterController::OnGameActionDispatch);
  const MultiplayerPlayerConfig& opponent = multiplayer_encounter_data.enemy_config;
  is_enemy_bot = opponent.is_bot;
  if (is_enemy_bot && opponent.booster != BoosterType::None) {
    // The bot's booster is set on the enemy's side of the duel, from which SelectBotAction later
    // reads it and its remaining uses.
    if (EncounterEnemy* side = enemy.get()) {
      side->active_booster = opponent.booster;
      side->booster_uses = kBotBoosterUses;
    }
  }
  // Any ending but a win counts as a loss, also a match that is never finished.
  SetMultiplayerResultSerializer(engine(), MultiplayerResult::PlayerLost);
  MultiplayerConnectionController* connection = Connection();
  const bool online = connection != nullptr && connection->IsConnected();
  // A bot match needs no server: it is played also where online play is not set up.
  if (!record_sound_ || (!online && !is_enemy_bot)) {
    OnOwnDisconnect();
    return;
  }
  if (TurnTimerController* bar = turn_timer_controller.get()) bar->game_object().SetActive(true);
  // A bot match without a connection stops here; it has no server events to listen for. With a
  // connection, a bot match listens too, so losing the server ends it as well.
  if (!online) return;
  // The listener holds a reference that can be tested, not a bare `this`, so an event that comes
  // after the controller is gone does nothing.
  const engine::Ref<MultiplayerEncounterController> self(this);
  disconnect_listener_ = connection->on_disconnect_event.Add([self] {
    if (self) self->OnOwnDisconnect();
  });
  // Remembers the very object that holds the listener, so that the removal goes to the same one.
  listened_connection_ = connection;
  Register(std::string(command::kActionTimeout), "OnActionTimeout",
           &MultiplayerEncounterController::OnActionTimeout);
  Register(std::string(command::kOpponentDisconnected), "OnOpponentDisconnected",
           &MultiplayerEncounterController::OnOpponentDisconnected);
}

// Files a handler under this controller and an operation name. TurnOffStateChangeListeners removes
// it by the same command, owner and name, so a name changed in one place must change in the other.
// Without a connection nothing is registered, which a bot match can live with.
void MultiplayerEncounterController::Register(
    const std::string& command, const std::string& operation,
    void (MultiplayerEncounterController::*handler)(const engine::ContentNode&)) {
  MultiplayerConnectionController* connection = Connection();
  if (connection == nullptr) return;
  const engine::Ref<MultiplayerEncounterController> self(this);
  connection->RegisterEventHandler(
      command, {this, operation, [self, handler](const engine::ContentNode& frame) {
                  if (MultiplayerEncounterController* live = self.get()) (live->*handler)(frame);
                }});
}

// Runs more than once in many matches: an ending's handler calls it, then EndMatch, then
// OnDestroy. The two resets make the later runs skip the listener's removal.
void MultiplayerEncounterController::TurnOffStateChangeListeners() {
  if (MultiplayerConnectionController* connection = listened_connection_.get()) {
    if (disconnect_listener_) connection->on_disconnect_event.Remove(*disconnect_listener_);
  }
  disconnect_listener_.reset();
  listened_connection_.reset();
  if (MultiplayerConnectionController* connection = Connection()) {
    connection->UnregisterEventHandler(command::kGameActionDispatch, this, "OnGameActionDispatch");
    connection->UnregisterEventHandler(command::kOpponentDisconnected, this, "OnOpponentDisconnected");
    connection->UnregisterEventHandler(command::kActionTimeout, this, "OnActionTimeout");
  }
}

void MultiplayerEncounterController::OnDestroy() { TurnOffStateChangeListeners(); }

// Both branches finish with the turn's entry in turn_to_data, so the code that resolves the turn
// need not know which kind of opponent answered.
engine::Routine MultiplayerEncounterController::WaitForEnemyAction() {
  engine::Log::Info("Getting enemy action for turn " + std::to_string(turn_count));
  if (is_enemy_bot) {
    co_await WaitForBotEnemyAction();
  } else {
    co_await WaitForRealEnemyAction();
  }
}

engine::Routine MultiplayerEncounterController::WaitForRealEnemyAction() {
  // Only this turn's actions end the wait; a dispatch for another turn waits under its own number.
  while (!turn_to_data.contains(turn_count)) {
    // The question is repeated every kPollSeconds until the dispatch is there, so one lost answer
    // does not stall the turn. Once an ending has started the asking stops but the loop goes on,
    // which keeps a turn without data from being resolved under the ending.
    if (!ending_started_) {
      if (MultiplayerConnectionController* connection = Connection()) {
        engine::Log::Info("Asking for turn actions");
        connection->AskForTurnActions(turn_count);
        engine::Log::Info("AFTER Asking for turn actions");
      } else {
        OnOwnDisconnect();
      }
    }
    co_await engine::WaitForSeconds{kPollSeconds};
  }
}

engine::Routine MultiplayerEncounterController::WaitForBotEnemyAction() {
  // Chosen before the delay, from the sides as they stand when the player has pressed.
  const EncounterAction bot_action = SelectBotAction();
  // The answer takes the shape of a server's dispatch, for example
  // {"bot7":"Load","me":"Shoot","turn":2}, so it passes the same reader and lands in the same map
  // as a real opponent's.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer[GetEnemyMultiplayerConfig().user_id] = EncounterActionName(bot_action);
  answer[GetPlayerMultiplayerConfig().user_id] = EncounterActionName(current_player_action);
  answer["turn"] = turn_count;
  if (use_bot_delay) {
    // The delay counts from the start of the turn, so a slow player gets the answer at once.
    const float longest = turn_count == 0 ? 3.0f : 10.0f;
    // Between 1 and 3 seconds in the first turn, up to 10 later. With 2.5 seconds drawn, a player
    // who presses after 1 second waits 1.5 more, and one who presses after 4 waits not at all. A
    // turn timer that has run out ends the wait too.
    const double wait_ms = engine().platform().random().Range(1.0f, longest) * 1000.0;
    while (turn_timer && turn_timer->IsActive() && wait_ms > turn_timer->TimeElapsedMs()) {
      co_await engine::WaitForFixedStep{};
    }
  }
  RegisterMultiplayerEnemyAction(engine::ParseContent(answer.dump(), "the bot's answer"));
}

EncounterAction MultiplayerEncounterController::SelectBotAction() {
  // What the scene cannot supply keeps the defaults of BotSide: without an ammo display the full
  // clip counts as 6 bullets.
  BotSide bot;
  bot.turn_count = turn_count;
  if (const EncounterEnemy* side = enemy.get()) {
    bot.booster = side->GetActiveBooster();
    bot.booster_uses = side->GetBoosterUses();
    bot.bullets = side->GetBullets();
    bot.max_bullets = side->ammo ? side->ammo->max_amount : bot.max_bullets;
    bot.shield_uses = side->GetShieldUses();
    bot.hearts = side->GetHearts();
  }
  if (const EncounterPlayer* side = player.get()) bot.player_bullets = side->GetBullets();
  // The namespace is needed: the plain name would find this method, which takes no arguments, and
  // hide the free function.
  return corvane::SelectBotAction(bot, engine().platform().random());
}

// Files one dispatch under the turn it names, which may be a later one than the current. The frame
// is read against both user ids of the match record. A refused frame leaves the map as it was, and
// in a real match the polling simply asks again.
void MultiplayerEncounterController::RegisterMultiplayerEnemyAction(const engine::ContentNode& frame) {
  std::string problem;
  const std::optional<TurnDispatch> dispatch =
      ReadTurnDispatch(frame, GetPlayerMultiplayerConfig().user_id,
                       GetEnemyMultiplayerConfig().user_id, problem);
  if (!dispatch) {
    LogBadFrame("A turn's dispatch is ignored: " + problem);
    return;
  }
  // A repeated dispatch for a turn replaces the earlier one, so the answers to repeated questions
  // do not pile up.
  turn_to_data[dispatch->turn] = dispatch->data;
  engine::Log::Info("Got data for turn " + std::to_string(dispatch->turn) +
                    " player: " + std::string(EncounterActionName(dispatch->data.player_action)) +
                    " enemy: " + std::string(EncounterActionName(dispatch->data.enemy_action)));
}

void MultiplayerEncounterController::LogBadFrame(const std::string& why) {
  bad_frames_.Report(why, engine().time().unscaled_time());
}

void MultiplayerEncounterController::SendPlayerAction(EncounterAction player_action) {
  EncounterController::SendPlayerAction(player_action);
  // Nothing is sent against a bot; its answer is made in WaitForBotEnemyAction from
  // current_player_action.
  if (!is_enemy_bot) {
    if (MultiplayerConnectionController* connection = Connection()) {
      const std::string name(EncounterActionName(player_action));
      engine::Log::Info("Sending player action " + name + " for turn " + std::to_string(turn_count));
      connection->SendPlayerAction(player_action, turn_count);
      engine::Log::Info("AFTER Sending player action " + name);
    } else {
      OnOwnDisconnect();
    }
  }
  if (auto* indicator = dynamic_cast<EncounterActionIndicator*>(encounter_action_indicator.get())) {
    indicator->IndicatePlayerWaitingForEnemy(player_action, false);
  }
}

void MultiplayerEncounterController::OnTurnEnd() { EncounterController::OnTurnEnd(); }

void MultiplayerEncounterController::OnTurnStart() {
  EncounterController::OnTurnStart();
  // A new timer for each turn; the bot's delay and the timeout check both measure from this
  // moment.
  turn_timer.emplace(turn_time_ms, nullptr, true);
  turn_timer->Activate(engine().time());
  // The flag is cleared before the call, because OpponentLeft may set it again. If the opponent
  // leaves while turn 4 is being resolved, the duel ends here as turn 5 starts; if turn 4 itself
  // decided the duel, ending_started_ is set and the leaving no longer matters.
  if (std::exchange(opponent_left_during_turn_, false)) OpponentLeft();
}

void MultiplayerEncounterController::OnFirstTurnStart() {
  EncounterController::OnFirstTurnStart();
  // One monitor serves the whole match, following turn_timer as each turn replaces it; its handle
  // is kept so that the endings can stop it.
  turn_timer_monitor = StartRoutine(MonitorTurnTimers());
}

// Moves the timer bar on every fixed step and reports a turn that has run out. The cool-down
// restarts with each report, so the server hears of the same timeout once per kRepeatTimeoutMs and
// not on every step.
engine::Routine MultiplayerEncounterController::MonitorTurnTimers() {
  TimeInterpolator cooldown(kRepeatTimeoutMs);
  while (true) {
    co_await engine::WaitForFixedStep{};
    if (!turn_timer) continue;
    if (!turn_timer->IsActive() && !cooldown.IsActive()) {
      // The server judges who ran out of time; against a bot there is nobody to tell.
      if (!is_enemy_bot) {
        if (MultiplayerConnectionController* connection = Connection()) {
          connection->SendTimeoutOpponent();
        } else {
          OnOwnDisconnect();
        }
      }
      cooldown.Activate(engine().time());
    }
    if (TurnTimerController* bar = turn_timer_controller.get()) {
      bar->SetTimerInterpolation(turn_timer->GetInterpolation());
    }
  }
}

// The argument is ignored, since the opponent's choice is already in the dispatch. A turn without
// data reads as None.
EncounterAction MultiplayerEncounterController::GetEnemyAction(EncounterAction) {
  const auto found = turn_to_data.find(turn_count);
  return found != turn_to_data.end() ? found->second.enemy_action : EncounterAction::None;
}

// An online tie has no extra round to play, so the routine finishes at once.
engine::Routine MultiplayerEncounterController::StartTieBreakerAndWaitFor() { co_return; }

void MultiplayerEncounterController::ResolveTieBreaker(EncounterAction& player_action,
                                                       EncounterAction& enemy_action) {
  // Both choices are dropped, whatever they were, so a tie is settled without another exchange
  // between the two games.
  player_action = EncounterAction::None;
  enemy_action = EncounterAction::None;
}

void MultiplayerEncounterController::OnGameActionDispatch(const engine::ContentNode& frame) {
  RegisterMultiplayerEnemyAction(frame);
}

// The server's verdict ends the match as a loss. No result is stored here, because Start has
// already written PlayerLost.
void MultiplayerEncounterController::OnActionTimeout(const engine::ContentNode&) {
  if (ending_started_) return;
  StopRoutine(turn_timer_monitor);
  TurnOffStateChangeListeners();
  StartRoutine(PopupThenEnd(ErrorType::InGameDisconnect, false));
}

void MultiplayerEncounterController::OnOpponentDisconnected(const engine::ContentNode&) {
  OpponentLeft();
}

void MultiplayerEncounterController::OpponentLeft() {
  if (ending_started_) return;
  // A winner's game leaves at once, while the loser's still plays the last turn out: a turn whose
  // actions are known is resolved first, and only a duel that goes on ends as the opponent's
  // leaving.
  if (IsinTurnProcess() && turn_to_data.contains(turn_count)) {
    opponent_left_during_turn_ = true;
    return;
  }
  StopRoutine(turn_timer_monitor);
  TurnOffStateChangeListeners();
  // Stored before the popup opens: a game closed while the popup is still showing counts as a win,
  // not as the loss Start wrote.
  SetMultiplayerResultSerializer(engine(), MultiplayerResult::PlayerWon);
  StartRoutine(PopupThenEnd(ErrorType::InGameOpponentDisconnect, true));
}

// Can be called repeatedly, by the disconnect event and by each step that finds no connection. The
// turn monitor is left running here; EndMatch stops it.
void MultiplayerEncounterController::OnOwnDisconnect() {
  if (ending_started_) return;
  TurnOffStateChangeListeners();
  StartRoutine(PopupThenEnd(ErrorType::InGameDisconnect, false));
}

// Tells the server, when there is one, and ends as a loss without a popup. EndMatch keeps a
// loser's connection for another 1.5 seconds, which gives this message time to go out.
void MultiplayerEncounterController::StartForfeit() {
  if (ending_started_) return;
  if (MultiplayerConnectionController* connection = Connection()) {
    connection->SendPlayerDisconnectFromMatch();
  }
  StartRoutine(OnEncounterEndPlayerLost());
}

// False tells the caller that the match was already ending and nothing was forfeited.
bool MultiplayerEncounterController::GiveUp() {
  if (ending_started_) return false;
  StartForfeit();
  return true;
}

bool MultiplayerEncounterController::Leave() { return GiveUp(); }

// The one gate to EndMatch. The callers' own look at ending_started_ only spares them work; this
// check inside the routine decides, so of two endings started close together the second returns
// without touching the scene.
bool MultiplayerEncounterController::BeginEnding() {
  if (ending_started_) return false;
  ending_started_ = true;
  return true;
}

engine::Routine MultiplayerEncounterController::PopupThenEnd(ErrorType kind, bool won) {
  if (!BeginEnding()) co_return;
  // The match ends only after the popup has been closed or destroyed; a scene without one goes
  // straight on.
  if (MultiplayerErrorPopup* popup = error_popup.get()) {
    popup->SetPopup(kind);
    popup->game_object().SetActive(true);
    while (error_popup && error_popup->game_object().active_self()) co_await engine::NextFrame{};
  }
  co_await EndMatch(won);
}

engine::Routine MultiplayerEncounterController::OnEncounterEndPlayerLost() {
  if (!BeginEnding()) co_return;
  co_await EndMatch(false);
}

engine::Routine MultiplayerEncounterController::OnEncounterEndGivePlayerReward() {
  if (!BeginEnding()) co_return;
  co_await EndMatch(true);
}

// Plays the end in a fixed order: silence the timers and listeners, cover the screen, switch to
// the result panel beneath the cover, wait for the player to close it, then load the map. The
// caller must have passed BeginEnding, as nothing here stops a second run.
engine::Routine MultiplayerEncounterController::EndMatch(bool won) {
  StopRoutine(turn_timer_monitor);
  TurnOffStateChangeListeners();
  ending_ = won ? Ending::Won : Ending::Lost;
  // Looks the object up by name at each call, so it does nothing when the connection is already
  // gone.
  const auto destroy_connection = [this] {
    if (engine::GameObject* object = engine().Find(MultiplayerConnectionController::kObjectName)) {
      engine().Destroy(*object);
    }
  };
  // A winner drops the connection at once, a loser only after the transition below. Only the win
  // is stored, replacing the loss written by Start.
  if (won) {
    SetMultiplayerResultSerializer(engine(), MultiplayerResult::PlayerWon);
    destroy_connection();
  }
  SliceTransitionController* slice = Find<SliceTransitionController>(engine());
  if (slice != nullptr) {
    slice->ShowMask(false, false);
    slice->PlayIntoTransition(false);
  }
  co_await engine::WaitForSeconds{1.5};

  if (!won) destroy_connection();
  if (engine::Component* info = info_controller.component()) info->game_object().SetActive(false);
  if (MultiplayerGameOverController* panel = multiplayer_gameover.get()) {
    panel->game_object().SetActive(true);
  }
  // Looked up again because the routine has been suspended since, and the object may have gone in
  // the meantime. The panel and the last transition are fetched anew for the same reason.
  slice = Find<SliceTransitionController>(engine());
  if (slice != nullptr) slice->PlayTransition(false);
  co_await engine::WaitForSeconds{0.2};

  if (AudioController* audio = Find<AudioController>(engine())) {
    audio->ChangeTheme(audio->GetSceneThemeByName(won ? kWinTheme : kGameOverTheme), 0);
  }
  // The panel was activated above, while the transition covered the screen, and is told the result
  // only now that it is in view.
  if (MultiplayerGameOverController* panel = multiplayer_gameover.get()) {
    if (won) {
      panel->PlayerWon();
    } else {
      panel->PlayerLost();
    }
  }
  while (multiplayer_gameover && multiplayer_gameover->IsActive()) co_await engine::NextFrame{};

  // The old connection must be gone before the map loads, or the map would come up with the
  // finished match's connection still there.
  while (engine().Find(MultiplayerConnectionController::kObjectName) != nullptr) {
    co_await engine::NextFrame{};
  }
  slice = Find<SliceTransitionController>(engine());
  if (slice != nullptr) slice->PlayIntoTransition(false);
  co_await engine::WaitForSeconds{1.0};
  if (engine::Component* run = wanted_controller.component()) engine().Destroy(run->game_object());
  // Set before the load, so that the map finds it when it starts and opens on the PvP screen.
  engine().Session<MapStartScreen>().should_go_to_pvp_screen = true;
  // An engine composed without the map scene stays in the duel scene and only logs the end.
  if (engine().HasScene(kMapScene)) {
    engine().LoadScene(kMapScene);
  } else {
    engine::Log::Info("The online match is over; there is no map to go back to");
  }
}

}  // namespace corvane
