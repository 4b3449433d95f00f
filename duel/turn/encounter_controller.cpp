/*
 * Runs a duel as a chain of routines. Start begins the intro, which opens the wait for a press;
 * StartProcessTurn turns a press into ProcessTurn, and that either reopens the wait or hands over
 * to the loss or reward routine. The flags in_process_turn, waiting_for_press_ and
 * encounter_ended_ decide whether a press or an early exit is accepted. The player, the enemy and
 * the screen parts are held by reference and can vanish during a wait, so they are fetched again
 * or tested after it. The outcome finally goes to the run object.
 */
#include "duel/turn/encounter_controller.h"

#include <algorithm>

#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/duel_audio.h"
#include "duel/turn/game_over_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/kiln_thread.h"
#include "foundation/managers.h"
#include "foundation/trackers/stat_tracker.h"
#include "foundation/ui/slice_transition_controller.h"
#include "foundation/wired.h"

namespace corvane {
namespace {

bool Holds(const std::vector<EncounterActionButtonInterface*>& list,
           const EncounterActionButtonInterface* button) {
  return std::find(list.begin(), list.end(), button) != list.end();
}

// Takes its arguments by value: it is made on the connection's thread and runs on the main one.
engine::Routine LogConnectionEvent(engine::LogLevel level, std::string what,
                                   nlohmann::json event) {
  engine::Log::Write(level, "Connection " + what + ": " + event.dump());
  co_return;
}

}  // namespace

// Order matters: InitClassType asks wanted_controller for the wanted's type, and the queue is
// fetched only after InitKilnThread has set it up.
void EncounterController::Awake() {
  wanted_controller = Find<WantedControllerInterface>(engine());
  slice_transition = engine().Find(SliceTransitionController::kObjectName);
  InitClassType();
  KilnThread::InitKilnThread(engine(), false);
  main_thread_ = KilnThread::Queue(engine());
}

// Leaves one controller in charge. For an online wanted with a second controller present, this one
// destroys itself; otherwise the second one, if there is one, is destroyed and the duel is
// offline. A sibling on the same object is preferred to the wired reference.
void EncounterController::InitClassType() {
  EncounterController* other = nullptr;
  for (EncounterController* candidate : game_object().GetComponents<EncounterController>()) {
    if (candidate != this) other = candidate;
  }
  if (other == nullptr && multiplayer_encounter_controller) {
    other = multiplayer_encounter_controller.get();
  }
  const bool online = wanted_controller && wanted_controller->GetWantedType() == "Multiplayer";
  if (online && other != nullptr) {
    SetMultiplayer(true);
    engine().Destroy(*this);
    return;
  }
  if (online) {
    engine::Log::Warning("An online wanted without an online duel controller plays offline");
  }
  if (other != nullptr) engine().Destroy(*other);
  SetMultiplayer(false);
}

// The flag lives in the engine's session and not in a controller, so it can be asked without an
// instance and outlasts the controller that InitClassType destroys.
bool EncounterController::IsMultiplayer(engine::Engine& engine) {
  return engine.Session<SharedState>().is_multiplayer;
}

void EncounterController::SetMultiplayer(bool online) {
  engine().Session<SharedState>().is_multiplayer = online;
}

void EncounterController::Start() {
  onboarding_controller = Find<OnboardingControllerInterface>(engine());
  in_onboarding = onboarding_controller && !onboarding_controller->IsOnboardingDone();
  input_controller = Find<InputController>(engine());
  // Kept for the win, where equal hearts count as a duel without a hit.
  player_health_at_start = player ? player->GetHearts() : 0;
  StartRoutine(LockPlayerActionsForIntro());
}

std::string EncounterController::WantedName() const {
  return wanted_controller ? wanted_controller->GetWantedType() : std::string();
}

int EncounterController::Stage() const {
  return wanted_controller ? wanted_controller->GetStage() : 0;
}

void EncounterController::LockInputFor(float seconds) {
  if (InputController* input = input_controller.get()) input->LockInputFor(seconds);
}

EncounterEnemy* EncounterController::GetEncounterEnemy() const { return enemy.get(); }

// Plays the opening up to the first turn: lesson, locked pause, spawn, pre-turn setup, then the
// wait for a press. A merchant stop leaves early, before any turn starts.
engine::Routine EncounterController::LockPlayerActionsForIntro() {
  if (in_onboarding && onboarding_controller) {
    co_await onboarding_controller->OnEncounterIntro(WantedName(), Stage());
  }
  const bool merchant = wanted_controller && wanted_controller->IsMerchant();
  // Online duels and specific boss battles get a 6 second opening, the others 1 second. The value
  // is used both for the input lock and for the wait, so the two end together.
  const bool long_intro =
      IsMultiplayer(engine()) || (wanted_controller && wanted_controller->IsSpecificBossBattle());
  if (long_intro) {
    delay_seconds_on_encounter_start = 6.0f;
    if (EncounterEnemy* side = enemy.get()) side->SpawnAnimation();
    if (encounter_button_controller) encounter_button_controller->HideButtons();
  } else {
    delay_seconds_on_encounter_start = 1.0f;
    if (!merchant && encounter_button_controller) encounter_button_controller->HideButtons();
  }
  LockInputFor(delay_seconds_on_encounter_start);
  if (EncounterPlayer* side = player.get()) side->LockAllActions(false);
  co_await engine::WaitForSeconds{delay_seconds_on_encounter_start};

  PlayDuelSound(engine(), AudioSourceType::ButtonsUIEnter);
  EncounterPlayer* player_side = player.get();
  EncounterEnemy* enemy_side = enemy.get();
  if (!merchant && player_side != nullptr) player_side->UnlockActions();
  if (info_controller) info_controller->ActivateInfo();
  if (enemy_side != nullptr) enemy_side->SpawnAnimation();
  if (merchant) {
    // No fight here: the player's buttons show as locked and no turn starts.
    if (player_side != nullptr) player_side->PreTurnRoutine(false, false);
    EvaluateAllButtonState();
    encounter_started.Invoke();
    co_return;
  }
  // Both sides finish their pre-turn setup before the buttons are evaluated, so the buttons
  // reflect the state the first turn starts from.
  if (enemy_side != nullptr) enemy_side->PreTurnRoutine(false, false);
  if (player_side != nullptr) player_side->PreTurnRoutine(false, false);
  EvaluateAllButtonState();
  encounter_started.Invoke();
  if (!in_onboarding && encounter_button_controller) encounter_button_controller->ShowButtons({});

  if (in_onboarding && onboarding_controller) {
    co_await AwaitLesson(
        onboarding_controller->OnEncounterIntroAfterActionUnlock(WantedName(), Stage()));
  }
  OnTurnStart();
  OnFirstTurnStart();
  // A press that closed the lesson may already have started a turn. Opening the wait then would
  // leave it open in the middle of that turn.
  if (!in_process_turn && !encounter_ended_) waiting_for_press_ = true;
}

// Runs a lesson and accepts a press while it is showing. A lesson that is over as soon as it
// starts returns without touching the flag. Afterwards the wait is closed again unless a turn is
// under way, and the caller reopens it when the next turn is ready.
engine::Routine EncounterController::AwaitLesson(engine::Routine lesson) {
  const engine::RoutineHandle running = StartRoutine(std::move(lesson));
  if (!running.IsRunning()) co_return;
  // A lesson's dialog closes at the press of its button, and that same press plays the turn.
  waiting_for_press_ = !in_process_turn && !encounter_ended_;
  co_await running;
  if (!in_process_turn) waiting_for_press_ = false;
}

// Completes at once: here the enemy's action is worked out by GetEnemyAction, so there is nothing
// to wait for.
engine::Routine EncounterController::WaitForEnemyAction() { co_return; }

void EncounterController::SendPlayerAction(EncounterAction player_action) {
  current_player_action = player_action;
}

engine::Routine EncounterController::OnEncounterEndPlayerLost() {
  GameOverController* screen = gameover_controller.get();
  if (screen == nullptr) {
    // Without a game-over screen the loss ends the run at once.
    if (wanted_controller) wanted_controller->DoPlayerDeath(false);
    co_return;
  }
  screen->game_object().SetActive(true);
  // Looks once a second whether the screen is still active, and waits at least one second before
  // the first look. The reference is read anew each time, so a destroyed screen ends the loop too.
  do {
    co_await engine::WaitForSeconds{1.0};
    screen = gameover_controller.get();
  } while (screen != nullptr && screen->IsActive());
}

// Closes a won duel in a fixed order: pre-reward, statistics, reward, and DoPlayerWin last, once
// the reward is no longer active.
engine::Routine EncounterController::OnEncounterEndGivePlayerReward() {
  EncounterEnemy* enemy_side = enemy.get();
  if (wanted_controller) {
    wanted_controller->DoPlayerWinPreReward(
        wanted_controller->GetChapterType(),
        enemy_side != nullptr ? enemy_side->GetEnemyType() : EnemyType::Worm);
  }
  const EncounterPlayer* player_side = player.get();
  // Judged by hearts alone: starting with 3 and ending with 3 counts.
  if (player_side != nullptr && player_side->GetHearts() == player_health_at_start) {
    if (StatTracker* stats = Find<StatTracker>(engine())) {
      stats->AddAndSave(StatType::BeatEncounterWithoutGettingHit, 1);
    }
  }
  co_await StartIngameReward();
  if (wanted_controller) wanted_controller->DoPlayerWin();
}

// A scripted action is returned untouched. Any other is passed through the enemy once more
// together with the player's choice, so the enemy can still change it. Without an enemy the answer
// is None.
EncounterAction EncounterController::GetEnemyAction(EncounterAction player_action) {
  EncounterEnemy* enemy_side = enemy.get();
  if (enemy_side == nullptr) return EncounterAction::None;
  bool is_scripted = false;
  const EncounterAction next = enemy_side->GetNextAction(turn_count, is_scripted);
  if (is_scripted) return next;
  return enemy_side->PostPlayerChoiceActionProcess(player_action, next);
}

engine::Routine EncounterController::StartTieBreakerAndWaitFor() { co_return; }

// Replaces both shots with None. The arguments are references into ProcessTurn, so each side then
// processes None instead of the other's shot.
void EncounterController::ResolveTieBreaker(EncounterAction& player_action,
                                            EncounterAction& enemy_action) {
  player_action = EncounterAction::None;
  enemy_action = EncounterAction::None;
}

// The entry for a press. False means it was refused, either because no press is awaited or because
// a turn is running.
bool EncounterController::StartProcessTurn(EncounterAction player_action) {
  if (!IsWaitingForPress() || in_process_turn) return false;
  StartRoutine(ProcessTurn(player_action));
  return true;
}

// Plays one turn: fix both actions, show them, apply them to each side, then judge the hearts. A
// finished duel leaves in_process_turn set, which keeps further presses and early exits out.
engine::Routine EncounterController::ProcessTurn(EncounterAction player_action) {
  if (in_process_turn) co_return;
  // Set before the first wait, so that a second press arriving during it is refused.
  in_process_turn = true;
  waiting_for_press_ = false;

  SendPlayerAction(player_action);
  co_await WaitForEnemyAction();
  EncounterAction enemy_action = GetEnemyAction(player_action);

  EncounterEnemy* enemy_side = enemy.get();
  EncounterPlayer* player_side = player.get();
  if (enemy_side == nullptr || player_side == nullptr) co_return;
  // Both sides take their own action before either has to answer the other's.
  enemy_side->DispatchAction(enemy_action);
  player_side->DispatchAction(player_action);

  engine::GameObject* special_icon = enemy_side->GetSpecialIcon();
  if (encounter_button_controller) encounter_button_controller->HideButtons();
  if (encounter_action_indicator) {
    co_await encounter_action_indicator->Indicate(player_action, enemy_action, special_icon);
  }
  // The indicator may have run for some time, so the pointers from before it are not reused.
  enemy_side = enemy.get();
  player_side = player.get();
  if (enemy_side == nullptr || player_side == nullptr) co_return;

  // Applies only when both shoot with one heart left each. At 1 against 2 hearts the shots go
  // through as they are.
  if (player_side->IsShootAction(player_action) && enemy_side->IsShootAction(enemy_action) &&
      player_side->GetHearts() == 1 && enemy_side->GetHearts() == 1) {
    co_await StartTieBreakerAndWaitFor();
    ResolveTieBreaker(player_action, enemy_action);
    enemy_side = enemy.get();
    player_side = player.get();
    if (enemy_side == nullptr || player_side == nullptr) co_return;
  }

  enemy_side->ProcessAdversaryAction(player_action);
  player_side->ProcessAdversaryAction(enemy_action);

  // Hearts are read after both sides have processed the turn, so the order of the two calls above
  // doesn't pick the loser.
  const bool player_lost = player_side->GetHearts() == 0;
  const bool enemy_lost = enemy_side->GetHearts() == 0;
  enemy_side->TurnEndTick(player_lost, enemy_lost);
  player_side->TurnEndTick(player_lost, enemy_lost);

  // Tested before the enemy's loss: if both stand at 0, the duel counts as lost and no reward
  // follows.
  if (player_lost) {
    encounter_ended_ = true;
    MuteDuelTheme(engine());
    PlayDuelSound(engine(), AudioSourceType::PlayerGameOverShot);
    enemy_side->OnEncounterEnd();
    if (encounter_action_indicator) encounter_action_indicator->WinLoseSentence(false);
    co_await engine::WaitForSeconds{1.2};
    ButtonsEvaluateState();
    StartRoutine(OnEncounterEndPlayerLost());
    co_return;
  }
  if (enemy_lost) {
    encounter_ended_ = true;
    enemy_side->OnEncounterEnd();
    if (encounter_action_indicator) encounter_action_indicator->WinLoseSentence(true);
    ButtonsEvaluateState();
    const bool boss =
        !IsMultiplayer(engine()) && wanted_controller && wanted_controller->IsBossBattle();
    // During onboarding the bonus round runs only if the onboarding controller asks for it;
    // outside onboarding a boss is enough.
    const bool bonus =
        !in_onboarding || (onboarding_controller && onboarding_controller->ShouldShowBulletMode());
    if (boss && bonus) co_await StartBulletModeAndWaitFor();
    // Fetched again because the bonus round may have taken any length of time.
    if (EncounterEnemy* dying = enemy.get()) dying->OnDie();
    co_await engine::WaitForSeconds{0.5};
    if (in_onboarding && onboarding_controller) {
      co_await onboarding_controller->OnEncounterWin(WantedName(), Stage());
    }
    StartRoutine(OnEncounterEndGivePlayerReward());
    co_return;
  }

  // Cleared before the lesson below, since AwaitLesson accepts a press only while no turn is
  // running.
  in_process_turn = false;
  LockInputFor(1.0f);
  // Raised before the buttons are set up: GetAllowedActions passes turn_count to the onboarding,
  // and the buttons must follow the coming turn's rules.
  ++turn_count;
  // Started without being awaited, so it runs beside the steps below. Its four pauses of 0.05
  // seconds add up to 0.2, within the one-second input lock.
  StartRoutine(PlayReadySet());
  ShowButtonsAfterIndication();
  if (in_onboarding && onboarding_controller) {
    co_await AwaitLesson(
        onboarding_controller->OnProcessTurnEnd(WantedName(), Stage(), turn_count));
  }
  OnTurnEnd();
  co_await engine::WaitForSeconds{1.0};
  OnTurnStart();
  // As after the intro, a press taken during the lesson may have begun the next turn, and the wait
  // must not be opened inside it.
  if (!in_process_turn && !encounter_ended_) waiting_for_press_ = true;
}

// Lists the buttons the player may use now. Outside onboarding that is the controller's full list.
std::vector<EncounterActionButtonInterface*> EncounterController::GetAllowedActions() const {
  std::vector<EncounterActionButtonInterface*> buttons;
  if (encounter_button_controller) {
    buttons = encounter_button_controller->GetEncounterActionButtons();
  }
  if (in_onboarding && onboarding_controller) {
    const std::vector<EncounterAction> allowed =
        onboarding_controller->GetAllowedButtons(WantedName(), Stage(), turn_count);
    // An empty list means no restriction, not that nothing is allowed. A list holding just one
    // action removes the buttons of all the others.
    if (!allowed.empty()) {
      std::erase_if(buttons, [&allowed](const EncounterActionButtonInterface* button) {
        const EncounterAction action = button->GetAction();
        return std::find(allowed.begin(), allowed.end(), action) == allowed.end();
      });
    }
  }
  return buttons;
}

// Locks the disallowed buttons first and evaluates afterwards, so EvaluateState already finds the
// lock in place. No lock is cleared by this method itself.
void EncounterController::EvaluateAllButtonState() {
  if (!encounter_button_controller) return;
  const auto allowed = GetAllowedActions();
  const auto buttons = encounter_button_controller->GetEncounterActionButtons();
  for (EncounterActionButtonInterface* button : buttons) {
    if (!Holds(allowed, button)) button->SetLocked(true);
  }
  for (EncounterActionButtonInterface* button : buttons) button->EvaluateState();
}

// Goes over the player's own four buttons without the onboarding filter; ProcessTurn calls it once
// the duel is decided.
void EncounterController::ButtonsEvaluateState() {
  EncounterPlayer* side = player.get();
  if (side == nullptr) return;
  for (EncounterActionButtonInterface* button :
       {side->shield_button.get(), side->load_button.get(),
        static_cast<EncounterActionButtonInterface*>(side->booster_button.get()),
        side->shoot_button.get()}) {
    if (button != nullptr) button->EvaluateState();
  }
}

// The complement of GetAllowedActions, in the form ShowButtons takes. If a lesson allows one of
// four buttons, the other three are returned.
std::vector<EncounterActionButtonInterface*> EncounterController::OnboardingActionButtonsSetup()
    const {
  std::vector<EncounterActionButtonInterface*> excluded;
  if (!encounter_button_controller) return excluded;
  const auto allowed = GetAllowedActions();
  for (EncounterActionButtonInterface* button :
       encounter_button_controller->GetEncounterActionButtons()) {
    if (!Holds(allowed, button)) excluded.push_back(button);
  }
  return excluded;
}

void EncounterController::ShowButtonsAfterIndication() {
  if (!encounter_button_controller) return;
  if (in_onboarding && onboarding_controller && !onboarding_controller->IsOnboardingChapterDone()) {
    encounter_button_controller->ShowButtons(OnboardingActionButtonsSetup());
  } else {
    encounter_button_controller->ShowButtons({});
  }
}

// Refreshes the four buttons one after another from a random start. The index wraps, so from 2 the
// order is 3, 0, 1, 2 and none is visited twice.
engine::Routine EncounterController::PlayReadySet() {
  const EncounterPlayer* side = player.get();
  if (side == nullptr) co_return;
  const std::vector<Wired<EncounterActionButtonInterface>> order{
      side->load_button,
      Wired<EncounterActionButtonInterface>(side->booster_button.get()),
      side->shoot_button, side->shield_button};
  engine::Random& random = engine().platform().random();
  int index = random.Range(0, 3);
  index = random.Range(0, 3);
  for (int step = 0; step < 4; ++step) {
    co_await engine::WaitForSeconds{0.05};
    index = (index + 1) % 4;
    EncounterActionButtonInterface* button = order[static_cast<std::size_t>(index)].get();
    if (button == nullptr) continue;
    // Asked anew at each step, because the allowed actions can change during the pauses.
    if (!Holds(GetAllowedActions(), button)) button->SetLocked(true);
    button->EvaluateState();
  }
}

engine::Routine EncounterController::StartBulletModeAndWaitFor() {
  if (!bullet_mode) co_return;
  bullet_mode->Activate();
  if (EncounterEnemy* side = enemy.get()) side->TrunOffSteam();
  // Waits at least one fixed step before asking, and stops as well if the bonus round's object
  // goes away.
  do {
    co_await engine::WaitForFixedStep{};
  } while (bullet_mode && bullet_mode->IsActive());
}

engine::Routine EncounterController::StartIngameReward() {
  if (!ingame_reward_controller) co_return;
  // The argument is true when no bonus round was started, including when there is none.
  ingame_reward_controller->CleanUI(!(bullet_mode && bullet_mode->Started()));
  ingame_reward_controller->ActivateReward();
  // A reward that is never active, such as NeverActiveReward, falls through at once and the win is
  // reported without delay.
  while (ingame_reward_controller && ingame_reward_controller->RewardIsActive()) {
    co_await engine::WaitForFixedStep{};
  }
}

// Leaves for the map with the encounter-end delay, whereas GiveUp counts as a death and asks for
// none.
bool EncounterController::Leave() {
  return EndEarly([](WantedControllerInterface& run) { run.GoToMapScene(true); });
}

bool EncounterController::GiveUp() {
  return EndEarly([](WantedControllerInterface& run) { run.DoPlayerDeath(false); });
}

// Like the three handlers below, only queues the message, so the log is written on the main
// thread. Awake must have set main_thread_ before an event arrives.
void EncounterController::OnGetEventError(const nlohmann::json& event) const {
  main_thread_->ExecuteCoroutine(LogConnectionEvent(engine::LogLevel::Warning, "error", event));
}

void EncounterController::OnGetEventDisconnect(const nlohmann::json& event) const {
  main_thread_->ExecuteCoroutine(LogConnectionEvent(engine::LogLevel::Warning, "lost", event));
}

void EncounterController::OnGetEventReconnecting(const nlohmann::json& event) const {
  main_thread_->ExecuteCoroutine(LogConnectionEvent(engine::LogLevel::Info, "reconnecting", event));
}

void EncounterController::OnGetEventReconnect(const nlohmann::json& event) const {
  main_thread_->ExecuteCoroutine(LogConnectionEvent(engine::LogLevel::Info, "back", event));
}

// Shared gate for Leave and GiveUp. It refuses during a turn and after the end, which PauseButton
// answers with the error sound. The flags are set before the callback runs, so a call made from
// inside it is refused too. With no run object the duel still ends and the result is true.
bool EncounterController::EndEarly(const std::function<void(WantedControllerInterface&)>& end) {
  if (in_process_turn || encounter_ended_) return false;
  encounter_ended_ = true;
  waiting_for_press_ = false;
  if (WantedControllerInterface* run = wanted_controller.get()) end(*run);
  return true;
}

}  // namespace corvane
