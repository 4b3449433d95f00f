/*
 * Plays the quick-draw as a timed routine that races against one tap on the shoot button.
 * QuickDraw steps through the pictures and opens the window, and OnShootClick cuts it short when a
 * tap comes first. Whichever side sets decided_ first settles the tie, and both finish in
 * ShowResult, which clears active_. A caller should read DidCorrectClick only after IsActive turns
 * false.
 */
#include "duel/turn/tie_breaker.h"

#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/managers.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {

// Every flag is reset before the routine starts, so the last showing's result does not carry over.
void TieBreaker::OnEnable() {
  active_ = true;
  correct_click_ = false;
  in_window_ = false;
  decided_ = false;
  if (engine::GameObject* child = holder.get()) child->SetActive(true);
  quick_draw_ = StartRoutine(QuickDraw());
}

void TieBreaker::OnDisable() {
  // Hidden halfway: whoever waits on it is not kept waiting.
  StopListening();
  in_window_ = false;
  active_ = false;
}

engine::Routine TieBreaker::QuickDraw() {
  EncounterButtonController* buttons = encounter_button_controller.get();
  if (buttons != nullptr) {
    buttons->ShowButtons(0, {buttons->shield_button.get(), buttons->load_button.get(),
                             buttons->booster_button.get()});
  }
  if (engine::Component* info = info_controller.component()) info->game_object().SetActive(false);
  co_await engine::WaitForSeconds{kIntroSeconds};

  Show(ready);
  co_await engine::WaitForSeconds{kReadySeconds};

  // Fetched again because the buttons may have gone during the waits.
  buttons = encounter_button_controller.get();
  if (EncounterActionButton* shoot = buttons != nullptr ? buttons->shoot_button.get() : nullptr) {
    // The draw is judged on the touch-down, not the release.
    shoot->SetClickType(ClickType::Light);
    const engine::Ref<TieBreaker> self(this);
    // Listening starts only now, so taps during the intro and "ready" do not count; from "set" on,
    // an early tap loses.
    listener_ = shoot->click_event.Add([self](CustomButton& button) {
      if (TieBreaker* tie = self.get()) tie->OnShootClick(button);
    });
    listened_ = shoot;
    shoot->SetState(true, false, false, true);
  }
  Show(set);
  if (buttons != nullptr) buttons->HideResources();
  // With a draw of 0.5 to 5.5 the wait is 1.5 to 6.5 seconds, so "fire" comes 4.5 to 9.5 seconds
  // after the showing.
  const float drawn = engine().platform().random().Range(kSetMinSeconds, kSetMaxSeconds);
  co_await engine::WaitForSeconds{drawn + kSetExtraSeconds};

  Show(fire);
  in_window_ = true;
  co_await engine::WaitForSeconds{kFireWindowSeconds};

  // No tap came in time: correct_click_ stays false and the indicator shows the enemy alone
  // shooting.
  in_window_ = false;
  decided_ = true;
  StopListening();
  Show(too_late);
  Indicate(EncounterAction::None, EncounterAction::Shoot);
  co_await ShowResult();
}

void TieBreaker::OnShootClick(CustomButton&) {
  if (decided_) return;
  decided_ = true;
  // Without this stop QuickDraw would run on to its later pictures and a second result.
  StopRoutine(quick_draw_);
  StopListening();
  // in_window_ still tells whether "fire" was showing at the tap, so it is cleared only after this
  // test.
  if (in_window_) {
    correct_click_ = true;
    Show(boom);
    Indicate(EncounterAction::Shoot, EncounterAction::None);
    if (StatTracker* stats = Find<StatTracker>(engine())) stats->AddAndSave(StatType::WinTies, 1);
    if (auto* unlocks = Find<UnlockTrackerInterface>(engine())) {
      unlocks->EvaluateAll();
    }
  } else {
    Indicate(EncounterAction::None, EncounterAction::Shoot);
    Show(too_soon);
  }
  in_window_ = false;
  // A routine of its own, since a click handler cannot wait.
  quick_draw_ = StartRoutine(ShowResult());
}

engine::Routine TieBreaker::ShowResult() {
  co_await engine::WaitForSeconds{kResultSeconds};
  if (engine::GameObject* child = holder.get()) child->SetActive(false);
  active_ = false;
}

// Can be called repeatedly: once listener_ is empty nothing is removed. The button is kept in
// listened_ so that the handler leaves the same one it was added to.
void TieBreaker::StopListening() {
  if (CustomButton* button = listened_.get(); button != nullptr && listener_) {
    button->click_event.Remove(*listener_);
  }
  listener_.reset();
  listened_ = nullptr;
}

void TieBreaker::Show(const std::string& sprite) {
  if (engine::SpriteRenderer* picture = sprite_renderer.get()) picture->sprite = sprite;
}

// Runs beside the result's wait instead of delaying it. Without a controller or enemy the special
// icon is passed as null.
void TieBreaker::Indicate(EncounterAction player_action, EncounterAction enemy_action) {
  EncounterActionIndicatorInterface* indicator = encounter_action_indicator.get();
  if (indicator == nullptr) return;
  const EncounterController* controller = Find<EncounterController>(engine());
  const EncounterEnemy* enemy = controller != nullptr ? controller->GetEncounterEnemy() : nullptr;
  engine::GameObject* special_icon = enemy != nullptr ? enemy->GetSpecialIcon() : nullptr;
  StartRoutine(indicator->Indicate(player_action, enemy_action, special_icon));
}

}  // namespace corvane
