/*
 * Runs the choice after a lost duel: play on through a rewarded video, or end the run. Showing the
 * object starts a routine that quiets the duel's controls and then attaches the two button
 * handlers. A revive goes from the tap to the video, whose reward or failure comes back through
 * callbacks, while home ends the run directly. Both ends share run_ended_, so whichever comes
 * first shuts out the other.
 */
#include "duel/turn/game_over_controller.h"

#include "duel/rules/run_records.h"
#include "duel/screen/duel_audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {

void GameOverController::OnEnable() {
  wanted_controller = Find<WantedControllerInterface>(engine());
  StartRoutine(Show());
}

// An id of 0 means no handler was attached, as when the screen is hidden before Show reaches the
// buttons or the revive was not offered.
void GameOverController::OnDisable() {
  if (CustomButton* button = revive_btn.get(); button != nullptr && revive_listener_ != 0) {
    button->click_event.Remove(revive_listener_);
  }
  if (CustomButton* button = home_btn.get(); button != nullptr && home_listener_ != 0) {
    button->click_event.Remove(home_listener_);
  }
  revive_listener_ = 0;
  home_listener_ = 0;
}

engine::Routine GameOverController::Show() {
  is_active = true;
  ChangeDuelTheme(engine(), "game_over");
  if (encounter_button_controller) encounter_button_controller->HideButtons();
  co_await engine::NextFrame{};

  if (trait_button && trait_button.component() != nullptr) {
    trait_button.component()->game_object().SetActive(false);
  }
  // ReviveRoutine writes this flag. At 1 the revive button is not revealed here and
  // revive_offered_ is not set.
  const bool revive_used = engine().platform().preferences().GetInt(kHasRevivedPref, 0) == 1;
  co_await engine::WaitForSeconds{0.5};

  if (!revive_used) {
    if (CustomButton* button = revive_btn.get()) {
      button->game_object().SetActive(true);
      revive_listener_ = button->click_event.Add([this](CustomButton& b) { OnClickRevive(b); });
    }
    revive_offered_ = true;
  }
  if (CustomButton* button = home_btn.get()) {
    button->game_object().SetActive(true);
    home_listener_ = button->click_event.Add([this](CustomButton& b) { OnClickHome(b); });
  }
  home_offered_ = true;
}

void GameOverController::OnClickRevive(CustomButton&) {
  if (!is_active || !revive_offered_ || revive_pending_ || run_ended_) return;
  auto* ads = Find<IronsourceControllerInterface>(engine());
  if (ads == nullptr) {
    engine::Log::Warning("No rewarded video without an IronsourceController");
    return;
  }
  // Set before the request, because ReviveRoutine drops a reward that finds no revive pending,
  // even one delivered during the call.
  revive_pending_ = true;
  // The callbacks may outlive the screen, so they reach it through a Ref and do nothing once it is
  // empty.
  const engine::Ref<GameOverController> self(this);
  ads->ShowRewardedVideoIfAvailable(
      "Revive",
      [self] {
        if (GameOverController* screen = self.get()) screen->ReviveRoutine();
      },
      [self] {
        if (GameOverController* screen = self.get()) screen->OnReviveFailed();
      });
}

// Lets the next tap ask for a video again.
void GameOverController::OnReviveFailed() { revive_pending_ = false; }

// The flags change before any other call, so a repeated reward or a home tap finds the run decided
// and returns.
void GameOverController::ReviveRoutine() {
  if (!revive_pending_ || run_ended_ || !is_active) return;
  revive_pending_ = false;
  is_active = false;
  run_ended_ = true;
  if (wanted_controller) wanted_controller->SavePlayerHealth(3);
  if (InputController* input = Find<InputController>(engine())) input->LockInputFor(1.0f);

  const int stage = wanted_controller ? wanted_controller->GetStage() : 0;
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["stage"] = stage;
    payload["is_boss"] = wanted_controller && wanted_controller->IsBossBattle();
    payload["wanted"] = wanted_controller ? wanted_controller->GetWantedType() : std::string();
    payload["chapter"] = wanted_controller ? wanted_controller->GetChapterType() : std::string();
    analytics->PostEventMessage("Revive", payload, false);
  }
  if (auto* reporter = Find<AnalyticsReporterInterface>(engine())) {
    reporter->AddReviveUsed();
  }
  // Stored before DoPlayerRevive, so whatever that call starts can already read them. The stage is
  // 0 when there is no run.
  engine::Preferences& preferences = engine().platform().preferences();
  preferences.SetInt(kHasRevivedPref, 1);
  preferences.SetInt(kReviveStagePref, stage);
  preferences.SetInt(kReviveSavedEnemyPref, 1);
  if (StatTracker* stats = Find<StatTracker>(engine())) {
    stats->AddAndSave(StatType::ReviveAmount, 1);
  }
  if (auto* unlocks = Find<UnlockTrackerInterface>(engine())) {
    unlocks->EvaluateAll();
  }
  if (wanted_controller) wanted_controller->DoPlayerRevive();
}

// Also works while a video is pending: run_ended_ then makes ReviveRoutine ignore a late reward.
void GameOverController::OnClickHome(CustomButton&) {
  if (!is_active || !home_offered_ || run_ended_) return;
  run_ended_ = true;
  if (wanted_controller) wanted_controller->DoPlayerDeath(false);
}

}  // namespace corvane
