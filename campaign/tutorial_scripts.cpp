// The onboarding lessons: short scripts the duel and the loot scene wait for at fixed moments.

#include <string>

#include "campaign/onboarding_controller.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/duel_audio.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/screen/info_controller.h"
#include "engine/log.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/loot_horse.h"
#include "foundation/managers.h"
#include "foundation/ui/text_box_controller.h"

namespace corvane {
namespace {

// The wanted arrives as text, so it must equal the type's name exactly.
bool IsWanted(const std::string& wanted, WantedType type) {
  return wanted == WantedTypeName(type);
}

// A lesson whose scene lacks what it works on ends at once, so the duel waiting for it goes on.
bool Missing(const char* lesson, const char* what) {
  engine::Log::Error(std::string("Tutorial: the ") + lesson + " lesson found no " + what +
                     " and ends");
  // The constant true lets the call sit behind && in a guard: the message is logged only if the
  // object is absent, and the guard then reaches its co_return.
  return true;
}

void ShowGroup(SortingGroupAnimator* group, bool show) {
  if (group == nullptr) return;
  if (show) {
    group->DefualtGroup();
  } else {
    group->HideGroup();
  }
}

// Gives null when the enemy has no health component or its object carries no animator; ShowGroup
// accepts that null and does nothing.
SortingGroupAnimator* HeartGroup(const EncounterEnemy& enemy) {
  engine::Component* row = enemy.health.component();
  return row != nullptr ? row->GetComponent<SortingGroupAnimator>() : nullptr;
}

void ShowCounter(const engine::Ref<AmmoController>& counter, bool show) {
  AmmoController* uses = counter.get();
  if (uses == nullptr) return;
  if (show) {
    uses->DefualtController();
  } else {
    uses->HideController();
  }
}

// Lessons start from this state and then enable just the button being taught, so the player cannot
// act out of turn.
void DisableAll(EncounterButtonController& buttons) {
  for (EncounterActionButton* button : buttons.GetEncounterActionButtonList()) {
    buttons.DisableButton(*button);
  }
}

}  // namespace

// Without an input controller the same time still passes, so the pacing of a lesson does not
// depend on one being in the scene.
engine::Routine OnboardingController::LockInputAndWait(float seconds) {
  InputController* input = Find<InputController>(engine());
  if (input == nullptr) {
    co_await engine::WaitForSeconds{seconds};
    co_return;
  }
  co_await input->LockInputFor(seconds);
}

// Returns only once the dialog object has been destroyed, so whatever a lesson does after awaiting
// this happens after the dialog is gone. A null destroy_trigger is allowed: no button is
// registered with the box and nothing is highlighted.
engine::Routine OnboardingController::ShowDialog(TutorialDialog dialog,
                                                 CustomButton* destroy_trigger,
                                                 bool highlight_trigger) {
  if (!tutorial_text_box) {
    engine::Log::Error("Tutorial: there is no dialog box template; the dialog is skipped");
    co_return;
  }
  const TutorialDialogLine& line = tutorial.Dialog(dialog);
  engine::GameObject& object =
      engine().Instantiate(tutorial_text_box, engine::Vec3{}, "TutorialDialog");
  // The wait at the end polls this reference, which turns empty when the object is destroyed; the
  // plain reference above could not tell.
  const engine::Ref<engine::GameObject> shown(object);
  if (TextBoxController* box = object.GetComponent<TextBoxController>()) {
    box->SetText(line.text);
    box->SetPosition(line.y);
    box->SetSprite(line.mugshot);
    PlayDuelSound(engine(), AudioSourceType::TutorialDialogIn);
    if (destroy_trigger != nullptr) box->SetDestroyTriggerButton(*destroy_trigger);
    if (!line.dark_screen) box->DarkScreen(false);
    // The highlight is placed at the trigger's world position, so it needs a trigger as well as
    // the wish of both caller and line. The position is read once, when the dialog opens.
    if (highlight_trigger && line.highlight && destroy_trigger != nullptr) {
      box->Highlight(destroy_trigger->game_object().world_position(), tutorial.highlight_scale,
                     false);
    }
  }
  while (shown) co_await engine::WaitForFixedStep{};
}

engine::Routine OnboardingController::OnEncounterIntro(const std::string& wanted, int stage) {
  if (IsWanted(wanted, WantedType::TutorialThree) && stage == 1) co_await TutorialIntro();
}

// Two fights get a lesson here, each at stage 1 only. Everything else, later stages of those two
// included, falls through to showing the buttons at once.
engine::Routine OnboardingController::OnEncounterIntroAfterActionUnlock(const std::string& wanted,
                                                                        int stage) {
  if (IsWanted(wanted, WantedType::BanjoOne) && stage == 1) {
    co_await TraitLesson();
  } else if (IsWanted(wanted, WantedType::TutorialThree) && stage == 1) {
    co_await ShieldLesson();
  } else {
    co_await HandleBanjoOneIntroAfterActionUnlock();
  }
}

engine::Routine OnboardingController::OnProcessTurnEnd(const std::string& wanted, int stage,
                                                       int turn_count) {
  if (IsWanted(wanted, WantedType::TutorialThree) && stage == 1) co_await TurnLesson(turn_count);
}

engine::Routine OnboardingController::OnEncounterWin(const std::string& wanted, int stage) {
  // TurnLesson makes the same call after the turn 3 dialog; making it here as well covers a fight
  // won before that turn.
  if (IsWanted(wanted, WantedType::TutorialThree) && stage == 1) {
    AdvanceStageFrom(OnboardingStage::Booster);
  }
  // The body has no co_await, so this statement is what makes the function a coroutine.
  co_return;
}

engine::Routine OnboardingController::HandleBanjoOneIntroAfterActionUnlock() {
  if (auto* buttons = Find<EncounterButtonController>(engine())) {
    buttons->ShowButtons(0, {});
  }
  co_return;
}

// Sets the stage for the lessons that follow: enemy ammo, shield and hearts, the action buttons
// and the resources are hidden here, and ShieldLesson and TurnLesson bring them back as each is
// explained.
engine::Routine OnboardingController::TutorialIntro() {
  const engine::Ref<EncounterEnemy> enemy = Find<EncounterEnemy>(engine());
  const engine::Ref<EncounterButtonController> buttons =
      Find<EncounterButtonController>(engine());
  if (!enemy && Missing("intro", "enemy")) co_return;
  if (!buttons && Missing("intro", "action buttons")) co_return;
  // The enemy opens with a shot, so it starts with a bullet.
  if (AmmoController* ammo = enemy->ammo.get()) {
    ammo->Add();
    ammo->UpdateCountVisual();
  }
  enemy->HideAmmo(true);
  enemy->HideShield(true);
  ShowGroup(HeartGroup(*enemy), false);
  buttons->InstantHideButtons(0, {});
  buttons->HideResources();
  co_await engine::WaitForSeconds{0.1};
}

engine::Routine OnboardingController::ShieldLesson() {
  // Done before any wait or guard, so the step is made even if the lesson ends early for lack of a
  // button.
  AdvanceStageFrom(OnboardingStage::FirstWanted);
  co_await LockInputAndWait(1.0f);
  // References are used because the lesson suspends several times, and an object may be destroyed
  // meanwhile. Hence the repeated checks after the waits below.
  const engine::Ref<EncounterEnemy> enemy = Find<EncounterEnemy>(engine());
  const engine::Ref<EncounterButtonController> buttons =
      Find<EncounterButtonController>(engine());
  if (!enemy && Missing("shield", "enemy")) co_return;
  if (!buttons && Missing("shield", "action buttons")) co_return;
  const engine::Ref<EncounterActionButton> shield = buttons->shield_button;
  if (!shield && Missing("shield", "shield button")) co_return;
  DisableAll(*buttons);
  buttons->ShowButtons(
      0, {buttons->booster_button.get(), buttons->shoot_button.get(), buttons->load_button.get()});
  enemy->HideAmmo(true);
  ShowGroup(HeartGroup(*enemy), true);
  buttons->HidePlayerHP(false);
  ShowCounter(buttons->ammo_uses, false);
  buttons->EnableButton(*shield, true);
  co_await engine::WaitForSeconds{0.2};
  if (!shield && Missing("shield", "shield button")) co_return;
  PlayDuelSound(engine(), AudioSourceType::TutorialShieldAppear);
  // The shield button is both the trigger that the box is given and the spot that is highlighted,
  // so it has to be enabled before this point.
  co_await ShowDialog(TutorialDialog::Shield, shield.get(), true);
  AdvanceStageFrom(OnboardingStage::Shield);
  if (!buttons && Missing("shield", "action buttons")) co_return;
  ShowCounter(buttons->shield_uses, true);
}

// Turn 1 teaches loading, turn 2 shooting and turn 3 the booster; other turns return at once,
// before any button is disabled.
engine::Routine OnboardingController::TurnLesson(int turn) {
  if (turn < 1 || turn > 3) co_return;
  const engine::Ref<EncounterEnemy> enemy = Find<EncounterEnemy>(engine());
  const engine::Ref<EncounterButtonController> buttons =
      Find<EncounterButtonController>(engine());
  if (!enemy && Missing("turn", "enemy")) co_return;
  if (!buttons && Missing("turn", "action buttons")) co_return;
  DisableAll(*buttons);
  const TutorialDialog dialog = turn == 1   ? TutorialDialog::Load
                                : turn == 2 ? TutorialDialog::Shoot
                                            : TutorialDialog::Booster;
  // The booster button is wrapped by hand because the branches of the conditional must agree on
  // one type.
  const engine::Ref<EncounterActionButton> button =
      turn == 1   ? buttons->load_button
      : turn == 2 ? buttons->shoot_button
                  : engine::Ref<EncounterActionButton>(buttons->booster_button.get());
  if (!button && Missing("turn", "button of its lesson")) co_return;
  // Each path waits one second in total, but turn 3 asks for the input lock during the first half
  // only.
  if (turn < 3) {
    buttons->ShowResources();
    co_await LockInputAndWait(1.0f);
  } else {
    co_await LockInputAndWait(0.5f);
    co_await engine::WaitForSeconds{0.5};
  }
  if (!buttons && Missing("turn", "action buttons")) co_return;
  if (!button && Missing("turn", "button of its lesson")) co_return;
  buttons->EnableButton(*button, true);
  co_await ShowDialog(dialog, button.get(), true);
  // After the dialog a vanished enemy or button controller only skips its own reveal; the
  // onboarding stage advances regardless, so progress is not lost.
  if (turn == 1) {
    AdvanceStageFrom(OnboardingStage::Load);
    if (enemy) enemy->HideAmmo(false);
    if (buttons) ShowCounter(buttons->ammo_uses, true);
  } else if (turn == 2) {
    AdvanceStageFrom(OnboardingStage::Shoot);
  } else {
    if (enemy) enemy->HideShield(false);
    AdvanceStageFrom(OnboardingStage::Booster);
  }
}

// Turns the fight's buttons off and hides them, holds the trait button back for two seconds, then
// waits on a dialog tied to it. The other buttons return only after that dialog is gone.
engine::Routine OnboardingController::TraitLesson() {
  const engine::Ref<EncounterButtonController> buttons =
      Find<EncounterButtonController>(engine());
  const InfoController* info = Find<InfoController>(engine());
  if (!buttons && Missing("trait", "action buttons")) co_return;
  const engine::Ref<CustomButton> trait(info != nullptr ? info->GetTraitButton() : nullptr);
  // Nothing has been disabled yet at this point, so showing the buttons is enough to let the fight
  // go on without the lesson.
  if (!trait) {
    Missing("trait", "trait button");
    buttons->ShowButtons(0, {});
    co_return;
  }
  DisableAll(*buttons);
  buttons->HideButtons(0, {});
  trait->SetEnabled(false);
  co_await engine::WaitForSeconds{2.0};
  if (!trait && Missing("trait", "trait button")) co_return;
  trait->SetEnabled(true);
  co_await ShowDialog(TutorialDialog::Trait, trait.get(), true);
  AdvanceStageFrom(OnboardingStage::ShowTrait);
  if (!buttons && Missing("trait", "action buttons")) co_return;
  if (EncounterActionButton* load = buttons->load_button.get()) buttons->EnableButton(*load, true);
  if (EncounterActionButton* shield = buttons->shield_button.get()) {
    buttons->EnableButton(*shield, true);
  }
  // The booster is enabled again only with at least one use left; at 0 uses, or without a counter,
  // this step is passed over.
  const AmmoController* uses = buttons->booster_uses.get();
  EncounterActionButton* booster = buttons->booster_button.get();
  if (booster != nullptr && uses != nullptr && uses->GetAmount() > 0) {
    buttons->EnableButton(*booster, true);
  }
  buttons->ShowButtons(0, {});
}

engine::Routine OnboardingController::LootModeBeforeGettingTheWhistleDialog() {
  co_return;
}

engine::Routine OnboardingController::DialogAfterLootDroped() {
  co_return;
}

engine::Routine OnboardingController::LootModeAfterGettingTheWhistleDialog() {
  // With no trigger passed, nothing is highlighted even if the loaded line asks for it. The stage
  // advance and the data removal below wait until the dialog is gone.
  co_await ShowDialog(TutorialDialog::Whistle, nullptr, false);
  AdvanceFromWhistleLootMode();
  if (LootHorseControllerInterface* whistles = Find<LootHorseControllerInterface>(engine())) whistles->RemoveData();
}

engine::Routine OnboardingController::UnlockBoosterDialog() {
  co_await ShowDialog(TutorialDialog::BoosterUnlock, nullptr, false);
}

}  // namespace corvane
