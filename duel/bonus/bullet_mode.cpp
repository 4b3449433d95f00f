/*
 * Runs a timed tapping contest as one coroutine, TapRace, which clears the screen, waits for the
 * first click, drives the time bar and settles the score. Clicks arrive separately through the
 * button's event in OnClick, which counts them and starts the clock; the two sides meet in
 * started, race_timer_ and click_counter. Showing the object starts it all by way of OnEnable, and
 * hiding it drops the click listener.
 */
#include "duel/bonus/bullet_mode.h"

#include <string>

#include "duel/bonus/bullet_mode_button.h"
#include "duel/enemy/action_speach_bubble.h"
#include "duel/indication/encounter_slider_indication.h"
#include "engine/engine.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {

void BulletMode::OnEnable() {
  FindCollaborators();
  Activate();
}

void BulletMode::OnDisable() { StopListening(); }

void BulletMode::FindCollaborators() {
  audio_controller = Find<AudioController>(engine());
  wanted_controller = Find<WantedControllerInterface>(engine());
  if (!button_encounter_controller) {
    button_encounter_controller = Find<EncounterButtonControllerInterface>(engine());
  }
  if (!onboarding_controller) {
    onboarding_controller = Find<OnboardingControllerInterface>(engine());
  }
}

void BulletMode::Activate() {
  if (!game_object().active_in_hierarchy()) {
    // Showing the object runs the show hook, which comes back here.
    game_object().SetActive(true);
    return;
  }
  // A direct call and the show hook can both get here, so the flag keeps a second race from
  // starting.
  if (routine_started_) return;
  routine_started_ = true;
  StartRoutine(TapRace());
}

void BulletMode::HideEnemyGroups() {
  const ResourceSortingGroupController* groups = resource_sorting_group_controller.get();
  if (groups == nullptr) return;
  for (const auto& group : groups->GetEnemyResourceSortingGroupAnimators()) {
    if (SortingGroupAnimator* live = group.get()) live->HideGroup();
  }
}

void BulletMode::Listen(CustomButton& clicked_button,
                        std::function<void(CustomButton&)> handler) {
  // One listener at a time: the old one goes first, or its id would be overwritten and it could no
  // longer be removed.
  StopListening();
  listened_ = &clicked_button;
  listener_ = clicked_button.click_event.Add(std::move(handler));
}

void BulletMode::StopListening() {
  // The button may be gone before this component, so the Ref is checked before its event is
  // touched. A second call finds nothing to remove.
  if (CustomButton* live = listened_.get(); live != nullptr && listener_) {
    live->click_event.Remove(*listener_);
  }
  listener_.reset();
  listened_.reset();
}

void BulletMode::SpawnAt(const engine::Ref<engine::GameObject>& effect, engine::Vec3 position) {
  const engine::GameObject* original = effect.get();
  if (original == nullptr) return;
  engine::GameObject& copy = engine().Instantiate(*original);
  copy.set_world_position(position);
}

void BulletMode::SetBestText(int best) {
  if (engine::UIText* label = best_score_text.get()) label->text = "Best: " + std::to_string(best);
}

engine::Routine BulletMode::TapRace() {
  is_active = true;
  click_counter = 0;
  race_timed_ = false;
  best_score = GetBestScoreSerializer(engine()).LoadOrDefault();
  SetBestText(best_score);
  if (clean_ui && button_encounter_controller) {
    button_encounter_controller->HideButtons();
    button_encounter_controller->HidePlayerHP(true);
    button_encounter_controller->HideResources();
  }
  HideEnemyGroups();
  if (engine::GameObject* panel = trait_display.get()) panel->SetActive(false);
  if (ActionSpeachBubble* bubble = enemy_speach_bubble.get()) {
    bubble->CloseTextBubble();
    bubble->StopPrintingAndClear();
  }
  co_await engine::WaitForSeconds{0.3};

  for (const auto& slider : {slider_indication, slider_indication_top}) {
    if (EncounterSliderIndication* live = slider.get()) {
      live->OpenIndicationSlider(EncounterAction::Shoot);
    }
  }
  if (BulletModeButton* tap = button.get()) {
    tap->game_object().SetActive(true);
    tap->Unlock();
    Listen(*tap, [this](CustomButton& clicked) { OnClick(clicked); });
  }

  while (!started) co_await engine::WaitForFixedStep{};

  // The race's clock started with the first tap, so that tap and the next five seconds count.
  engine::GameObject* bar = visual_timer.get();
  // Read before the loop changes it, since each step subtracts the elapsed share from this
  // starting scale: from 1, a share of 0.25 leaves 0.75.
  const float full_scale = bar != nullptr ? bar->transform().scale.x : 1.0f;
  while (race_timer_.IsActive()) {
    if (engine::GameObject* live = visual_timer.get()) {
      live->transform().scale.x = full_scale - race_timer_.GetInterpolation();
    }
    co_await engine::WaitForFixedStep{};
  }
  if (engine::GameObject* live = visual_timer.get()) live->transform().scale.x = 0;

  StopListening();
  if (BulletModeButton* tap = button.get()) {
    tap->Lock();
    tap->HideButton();
  }
  // best_score still holds the best from before the race, as OnClick raises just the label. With
  // 20 stored, 22 taps are saved, while a tie at 20 saves nothing.
  if (click_counter > best_score) {
    GetBestScoreSerializer(engine()).SaveInBackground(click_counter);
    SpawnAt(new_best_explotion, {0, 4, 0});
  }
  if (EncounterSliderIndication* lower = slider_indication.get()) lower->CloseIndicationSlider();
  if (engine::GameObject* title = bottom_title.get()) title->SetActive(false);
  co_await engine::WaitForSeconds{1.0};
  // Cleared after the last pause, so whoever polls IsActive waits through that second too.
  is_active = false;
}

void BulletMode::OnClick(CustomButton&) {
  if (!is_active) return;
  if (!started) {
    started = true;
    // The clock starts in the same call that sets started; otherwise TapRace could wake to an idle
    // timer and end the race at once.
    race_timed_ = true;
    race_timer_.Activate(engine().time());
  } else if (race_timed_ && !race_timer_.IsActive()) {
    return;  // the five seconds are over
  }
  ++click_counter;
  if (engine::UIText* label = text.get()) label->text = std::to_string(click_counter);
  // Measured against the earlier best, so with 20 stored, taps 21 and 22 both burst.
  if (click_counter > best_score) {
    SpawnAt(new_best_burst, {0, 4, 0});
    SetBestText(click_counter);
  }
}

}  // namespace corvane
