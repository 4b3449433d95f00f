/*
 * Runs the info panel as a small state machine over click listeners. Start finds the collaborators
 * and waits for the encounter to begin; ActivateInfo then fills the panel and arms the trait
 * button. OpenInfo and ExitInfo swap the trait listener for the close and leave listeners and
 * back. `activated_` and `open_` record the current stage, so that OnEnable can restore the
 * listeners OnDisable took away.
 */
#include "duel/screen/info_controller.h"

#include "duel/enemy/encounter_enemy.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {

void InfoController::Start() {
  audio_controller = Find<AudioController>(engine());
  wanted_controller = Find<WantedControllerInterface>(engine());
  encounter_controller = Find<EncounterController>(engine());
  encounter_enemy = Find<EncounterEnemy>(engine());
  if (!anim) anim = GetComponent<engine::Animator>();
  onboarding_controller = Find<OnboardingControllerInterface>(engine());
  // Without an onboarding controller leaving is allowed. The answer is taken once here and is not
  // refreshed when the chapter ends later.
  should_allow_leave = !onboarding_controller || onboarding_controller->IsOnboardingChapterDone();
  if (!holder && !game_object().children().empty()) holder = game_object().children().front();
  if (EncounterController* controller = encounter_controller.get()) {
    // `encounter_controller` is public and may be reassigned, so the controller actually
    // subscribed to is kept apart. The listener captures a bare `this`, which is why OnDestroy has
    // to remove it.
    subscribed_to_ = controller;
    started_listener_ = controller->encounter_started.Add([this] { ActivateInfo(); });
  }
}

void InfoController::OnEnable() {
  // Before activation there are no listeners to restore; the trait button must stay silent until
  // ActivateInfo arms it.
  if (!activated_) return;
  if (open_) {
    Listen(close_listener_, close_btn, &InfoController::OnClickClose);
    if (should_allow_leave) Listen(leave_listener_, leave_btn, &InfoController::OnClickLeave);
  } else {
    Listen(trait_listener_, trait_btn, &InfoController::OpenInfo);
  }
}

void InfoController::OnDisable() {
  // A close cut short by the switch-off leaves the panel closed.
  if (closing_) {
    closing_ = false;
    open_ = false;
  }
  Unlisten(close_listener_);
  Unlisten(trait_listener_);
  Unlisten(leave_listener_);
}

void InfoController::OnDestroy() {
  if (EncounterController* controller = subscribed_to_.get(); controller && started_listener_) {
    controller->encounter_started.Remove(*started_listener_);
  }
  started_listener_.reset();
}

void InfoController::Listen(Listener& slot, const engine::Ref<CustomButton>& button,
                            void (InfoController::*handler)(CustomButton&)) {
  // Clearing the slot first keeps a repeated call from stacking a second handler, for example
  // OnEnable followed by ActivateInfo.
  Unlisten(slot);
  CustomButton* live = button.get();
  if (live == nullptr) return;
  // The slot remembers the button it listened to, so Unlisten reaches the right one even if the
  // public reference has changed since.
  slot.button = live;
  slot.id = live->click_event.Add([this, handler](CustomButton& clicked) {
    (this->*handler)(clicked);
  });
}

void InfoController::Unlisten(Listener& slot) {
  if (CustomButton* live = slot.button.get(); live != nullptr && slot.id) {
    live->click_event.Remove(*slot.id);
  }
  slot.id.reset();
  slot.button.reset();
}

void InfoController::Fire(const char* trigger) {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger(trigger);
}

void InfoController::ActivateInfo() {
  if (activated_) return;
  if (!onboarding_controller) {
    onboarding_controller = Find<OnboardingControllerInterface>(engine());
  }
  const OnboardingControllerInterface* onboarding = onboarding_controller.get();
  const bool may_show = onboarding == nullptr || onboarding->IsOnboardingChapterDone() ||
                        onboarding->ShouldShowTrait();
  // `activated_` is still false here, so a later call can try again once onboarding permits the
  // trait.
  if (!may_show) return;
  activated_ = true;

  if (engine::GameObject* shown = holder.get()) shown->SetActive(true);
  Listen(trait_listener_, trait_btn, &InfoController::OpenInfo);
  if (EncounterController::IsMultiplayer(engine())) {
    if (engine::GameObject* label = multiplayer_name.get()) label->SetActive(true);
    if (engine::SpriteRenderer* picture = exit_renderer.get()) {
      picture->sprite = multiplayer_leave_sprite;
    }
    if (TraitInfoController* slider = trait_slider.get()) slider->game_object().SetActive(false);
    if (TraitInfoController* slider = special_slider.get()) {
      slider->game_object().SetActive(false);
    }
  } else {
    const EncounterEnemy* enemy = encounter_enemy.get();
    const EnemyBehaviorName behaviour =
        enemy != nullptr ? enemy->GetBehavior() : EnemyBehaviorName::None;
    // With no enemy the type falls back to Worm, the one type for which the special slider stays
    // hidden.
    const EnemyType type = enemy != nullptr ? enemy->GetEnemyType() : EnemyType::Worm;
    if (TraitInfoController* slider = trait_slider.get()) {
      slider->game_object().SetActive(true);
      slider->SetInfoTrait(behaviour);
    }
    if (TraitInfoController* slider = special_slider.get()) {
      slider->game_object().SetActive(type != EnemyType::Worm);
      if (type != EnemyType::Worm) slider->SetInfoSpecial(type);
    }
  }
  Fire("Enter");
}

void InfoController::OpenInfo(CustomButton&) {
  if (open_) return;
  open_ = true;
  Fire("Open");
  if (engine::GameObject* shown = panel.get()) shown->SetActive(true);
  Listen(close_listener_, close_btn, &InfoController::OnClickClose);
  Unlisten(trait_listener_);
  if (should_allow_leave) Listen(leave_listener_, leave_btn, &InfoController::OnClickLeave);
}

void InfoController::OnClickClose(CustomButton&) { StartRoutine(ExitInfo()); }

engine::Routine InfoController::ExitInfo() {
  // `open_` stays true during the wait, so OpenInfo refuses to run until the panel is put away.
  // `closing_` lets OnDisable recognise a close still in progress.
  closing_ = true;
  // Removed before the wait, so a second press cannot start another closing routine.
  Unlisten(close_listener_);
  if (should_allow_leave) Unlisten(leave_listener_);
  Fire("Close");
  co_await engine::WaitForSeconds{kCloseSeconds};
  if (engine::GameObject* shown = panel.get()) shown->SetActive(false);
  closing_ = false;
  open_ = false;
  Listen(trait_listener_, trait_btn, &InfoController::OpenInfo);
}

void InfoController::OnClickLeave(CustomButton&) {
  // Both ways out go silent before giving up, so another press can neither close the panel nor
  // give up twice.
  Unlisten(close_listener_);
  Unlisten(leave_listener_);
  // Online the duel controller in charge is the online one, which forfeits the match.
  if (EncounterController* controller = Find<EncounterController>(engine())) controller->GiveUp();
}

}  // namespace corvane
