#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "duel/duel_collaborators.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/interfaces/ingame_reward_controller_interface.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/kiln_thread.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterEnemy;
class EncounterPlayer;
class GameOverController;
class InputController;
class TieBreaker;

// Runs one duel: the intro, the wait for a press, one turn at a time, the mutual-last-shot rule,
// the end of the encounter and the hand-over to the game-over screen or the win sequence. The
// twelve virtual hooks (InitClassType to ResolveTieBreaker) are the seams the online duel uses.
class EncounterController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "EncounterController";

  Wired<EncounterButtonControllerInterface> encounter_button_controller;
  Wired<EncounterActionIndicatorInterface> encounter_action_indicator;
  engine::Ref<EncounterEnemy> enemy;
  engine::Ref<EncounterPlayer> player;
  Wired<InfoControllerInterface> info_controller;
  engine::Ref<GameOverController> gameover_controller;
  Wired<BulletModeInterface> bullet_mode;
  Wired<IngameRewardControllerInterface> ingame_reward_controller;
  // The quick-draw and the ready-set animation; the plain duel's hooks never use them.
  engine::Ref<TieBreaker> tie_breaker;
  engine::Ref<engine::GameObject> ready_set_anim;

  engine::Event<> encounter_started;

  Wired<WantedControllerInterface> wanted_controller;
  engine::Ref<engine::GameObject> slice_transition;
  engine::Ref<InputController> input_controller;
  Wired<OnboardingControllerInterface> onboarding_controller;

  float delay_seconds_on_encounter_start = 0;
  bool in_process_turn = false;
  bool in_onboarding = false;
  int turn_count = 0;
  int player_health_at_start = 0;
  EncounterAction current_player_action = EncounterAction::None;
  engine::Ref<EncounterController> multiplayer_encounter_controller;

  // Whether the duel of the engine's latest controller is online: the plain controller hands the
  // duel to the online one (and says so here) when the run's wanted is the online one.
  static bool IsMultiplayer(engine::Engine& engine);

  // Finds the run and the transition, then lets InitClassType choose the scene's controller.
  void Awake() final;

  // The hooks, in slot order.
  virtual void InitClassType();
  void Start() override;
  virtual engine::Routine WaitForEnemyAction();
  virtual void SendPlayerAction(EncounterAction player_action);
  virtual void OnTurnEnd() {}
  virtual void OnTurnStart() {}
  virtual void OnFirstTurnStart() {}
  virtual engine::Routine OnEncounterEndPlayerLost();
  virtual engine::Routine OnEncounterEndGivePlayerReward();
  virtual EncounterAction GetEnemyAction(EncounterAction player_action);
  virtual engine::Routine StartTieBreakerAndWaitFor();
  virtual void ResolveTieBreaker(EncounterAction& player_action, EncounterAction& enemy_action);

  // The turn routine. Started by a press while the duel waits for one; a press at any other
  // time (the intro, a turn, after the end, a merchant stop) is ignored.
  engine::Routine ProcessTurn(EncounterAction player_action);
  // Starts ProcessTurn on this controller; false when the press was ignored.
  bool StartProcessTurn(EncounterAction player_action);
  // True between the end of the intro (or of a turn's tail) and the next press.
  bool IsWaitingForPress() const { return waiting_for_press_ && !encounter_ended_; }
  bool IsinTurnProcess() const { return in_process_turn; }
  bool IsEncounterEnded() const { return encounter_ended_; }
  EncounterEnemy* GetEncounterEnemy() const;

  std::vector<EncounterActionButtonInterface*> GetAllowedActions() const;
  void EvaluateAllButtonState();
  void ButtonsEvaluateState();
  void ShowButtonsAfterIndication();
  std::vector<EncounterActionButtonInterface*> OnboardingActionButtonsSetup() const;

  engine::Routine PlayReadySet();
  engine::Routine StartBulletModeAndWaitFor();
  engine::Routine StartIngameReward();

  // The ways out, both ignored during a turn and once the duel has ended, so an encounter ends
  // once. Leave (the pause button) goes back to the map after the encounter-end delay; GiveUp (the
  // info panel) ends the run as lost at once.
  virtual bool Leave();
  virtual bool GiveUp();

  // Connection events of the online duel, from any thread: each reaches the main thread and is
  // logged there as text, through this controller's engine. Nothing registers them.
  void OnGetEventError(const nlohmann::json& event) const;
  void OnGetEventDisconnect(const nlohmann::json& event) const;
  void OnGetEventReconnecting(const nlohmann::json& event) const;
  void OnGetEventReconnect(const nlohmann::json& event) const;

 protected:
  engine::Routine LockPlayerActionsForIntro();
  // Waits for an onboarding lesson; presses count while it runs.
  engine::Routine AwaitLesson(engine::Routine lesson);
  void LockInputFor(float seconds);
  std::string WantedName() const;
  int Stage() const;

 private:
  bool EndEarly(const std::function<void(WantedControllerInterface&)>& end);
  // Kept in the engine's session: it outlives the controller that set it.
  struct SharedState {
    bool is_multiplayer = false;
  };
  void SetMultiplayer(bool online);

  bool waiting_for_press_ = false;
  bool encounter_ended_ = false;
  // Where the connection's events are handed to the main thread.
  std::shared_ptr<MainThreadQueue> main_thread_;
};

}  // namespace corvane
