#pragma once

#include <map>
#include <optional>
#include <string>

#include "duel/turn/encounter_controller.h"
#include "engine/content.h"
#include "engine/routine.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/interfaces/online_opponent.h"
#include "foundation/store/data_serializer.h"
#include "multiplayer/protocol/bad_frame_log.h"
#include "multiplayer/protocol/multiplayer_records.h"
#include "multiplayer/pvp/turn_dispatch.h"

namespace corvane {

class MultiplayerConnectionController;
class MultiplayerErrorPopup;
class MultiplayerGameOverController;
class TurnTimerController;

// The online duel: the plain duel's turn loop with every hook given an online body. Each turn the
// player's action goes to the game server and the opponent's is awaited (or a local bot answers),
// against a turn timer on the unscaled clock; the match ends on a last turn, the player's own
// disconnect, the server's time-out verdict, the opponent's disconnect or a forfeit, and then shows
// its own result panel.
class MultiplayerEncounterController : public EncounterController, public OnlineOpponentInterface {
 public:
  static constexpr const char* kEncounterDataKey = "ecsettings";
  static constexpr double kRepeatTimeoutMs = 3000;
  static constexpr double kPollSeconds = 1.0;

  // Scene wiring.
  engine::Ref<MultiplayerGameOverController> multiplayer_gameover;
  engine::Ref<MultiplayerErrorPopup> error_popup;
  engine::Ref<TurnTimerController> turn_timer_controller;
  // Scene settings.
  float turn_time_ms = 30000;
  bool use_bot_delay = true;

  engine::Ref<MultiplayerConnectionController> multiplayer_controller;
  MultiplayerEncounterData multiplayer_encounter_data;
  std::map<int, TurnData> turn_to_data;
  std::optional<TimeInterpolator> turn_timer;
  engine::RoutineHandle turn_timer_monitor;
  bool is_enemy_bot = false;

  static DataSerializer<MultiplayerEncounterData> GetMultiplayerEncounterDataSerializer(
      engine::Engine& engine);
  // Saves the match for the duel scene to load.
  static void SetupForMultiplayerMatch(engine::Engine& engine,
                                       const MultiplayerPlayerConfig& player_config,
                                       const MultiplayerPlayerConfig& enemy_config);

  const MultiplayerPlayerConfig& GetEnemyMultiplayerConfig();
  const MultiplayerPlayerConfig& GetPlayerMultiplayerConfig();
  bool IsEnemyBot() const { return is_enemy_bot; }
  // The player leaves the match: user_disconnect, then the loss.
  void StartForfeit();
  // The info panel's leave button and the pause button forfeit an online match.
  bool GiveUp() override;
  bool Leave() override;
  // The opponent's avatar wearing the opponent's skins; a skin the catalogue does not hold in its
  // slot, or a slot the record leaves out, shows the slot's default (with a warning).
  EnemyConfig GetOpponentTemplate() override;

  // Which way the match ended; none while it runs.
  enum class Ending { None, Won, Lost };
  Ending ending() const { return ending_; }
  bool ending_started() const { return ending_started_; }

  // The hooks.
  void InitClassType() override {}
  void Start() override;
  engine::Routine WaitForEnemyAction() override;
  void SendPlayerAction(EncounterAction player_action) override;
  void OnTurnEnd() override;
  void OnTurnStart() override;
  void OnFirstTurnStart() override;
  engine::Routine OnEncounterEndPlayerLost() override;
  engine::Routine OnEncounterEndGivePlayerReward() override;
  EncounterAction GetEnemyAction(EncounterAction player_action) override;
  engine::Routine StartTieBreakerAndWaitFor() override;
  void ResolveTieBreaker(EncounterAction& player_action, EncounterAction& enemy_action) override;

  // Records one turn from a dispatch (the server's or the bot's); a bad one is logged and ignored.
  void RegisterMultiplayerEnemyAction(const engine::ContentNode& frame);
  EncounterAction SelectBotAction();

  void OnDestroy() override;

 private:
  void LoadMatchRecord();
  MultiplayerConnectionController* Connection();
  engine::Routine WaitForRealEnemyAction();
  engine::Routine WaitForBotEnemyAction();
  engine::Routine MonitorTurnTimers();
  void TurnOffStateChangeListeners();
  void Register(const std::string& command, const std::string& operation,
                void (MultiplayerEncounterController::*handler)(const engine::ContentNode&));
  void OnGameActionDispatch(const engine::ContentNode& frame);
  void OnActionTimeout(const engine::ContentNode& frame);
  void OnOpponentDisconnected(const engine::ContentNode& frame);
  void OpponentLeft();
  void OnOwnDisconnect();
  // Shows the error popup of `kind`, waits until it is closed, then runs the ending.
  engine::Routine PopupThenEnd(ErrorType kind, bool won);
  bool BeginEnding();
  engine::Routine EndMatch(bool won);
  void LogBadFrame(const std::string& why);

  bool record_loaded_ = false;
  // A match record was there and could be read.
  bool record_sound_ = false;
  std::optional<int> disconnect_listener_;
  engine::Ref<MultiplayerConnectionController> listened_connection_;
  Ending ending_ = Ending::None;
  bool ending_started_ = false;
  bool opponent_left_during_turn_ = false;
  BadFrameLog bad_frames_;
};

}  // namespace corvane
