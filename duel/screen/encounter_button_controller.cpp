/*
 * Applies one state to the duel's buttons and counters as a group. Showing, hiding and evaluating
 * go through GetEncounterActionButtonList, which rebuilds its list from the wiring at each call,
 * so a button that is gone drops out by itself. The flags are written first and EvaluateState is
 * called after them, because the look follows the flags. The interface overloads translate their
 * pointers into the same kind of list and reuse these operations.
 */
#include "duel/screen/encounter_button_controller.h"

#include <algorithm>

#include "engine/engine.h"

namespace corvane {
namespace {

bool Holds(const EncounterButtonController::Buttons& list, const EncounterActionButton* button) {
  return std::find(list.begin(), list.end(), button) != list.end();
}

// Skips references that no longer resolve, so the result can be shorter than the wiring but holds
// no null, and callers may use its entries unchecked.
EncounterButtonController::Buttons Live(
    const std::vector<engine::Ref<EncounterActionButton>>& refs) {
  EncounterButtonController::Buttons buttons;
  for (const auto& ref : refs) {
    if (EncounterActionButton* button = ref.get()) buttons.push_back(button);
  }
  return buttons;
}

}  // namespace

EncounterButtonController::Buttons EncounterButtonController::GetEncounterActionButtonList() const {
  return Live({shoot_button, shield_button, load_button,
               engine::Ref<EncounterActionButton>(booster_button.get())});
}

EncounterButtonController::Buttons EncounterButtonController::GetRegularEncounterActionButtons()
    const {
  return Live({shoot_button, shield_button, load_button});
}

void EncounterButtonController::HideButtons(float, const Buttons& excluded_buttons) {
  for (EncounterActionButton* button : GetEncounterActionButtonList()) {
    if (Holds(excluded_buttons, button)) {
      button->Unlock();
    } else {
      button->Lock();
      button->HideButton();
    }
    // Lock and Unlock only write the flag; without this call the look would lag behind it.
    button->EvaluateState();
  }
}

void EncounterButtonController::ShowButtons(float, const Buttons& excluded_buttons) {
  for (EncounterActionButton* button : GetEncounterActionButtonList()) {
    if (Holds(excluded_buttons, button)) {
      // The list means the opposite of what it means when hiding. With {shoot}, HideButtons leaves
      // shoot unlocked and locks the rest, while ShowButtons locks shoot and unlocks the rest.
      button->Lock();
    } else {
      button->ShowButton();
      button->Unlock();
    }
    button->EvaluateState();
  }
}

void EncounterButtonController::InstantHideButtons(float, const Buttons& excluded_buttons) {
  for (EncounterActionButton* button : GetEncounterActionButtonList()) {
    if (Holds(excluded_buttons, button)) {
      button->Unlock();
    } else {
      button->Lock();
      button->InstantHide();
    }
    button->EvaluateState();
  }
}

void EncounterButtonController::EnableButton(EncounterActionButton& button, bool can_perform) {
  button.can_perform = can_perform;
  button.is_locked = false;
  button.is_chain_locked = false;
  button.EvaluateState();
}

void EncounterButtonController::DisableButton(EncounterActionButton& button) {
  button.is_chain_locked = false;
  button.can_perform = false;
  button.is_locked = true;
  button.EvaluateState();
}

void EncounterButtonController::HideResources() {
  for (const auto& counter : {ammo_uses, shield_uses, booster_uses}) {
    if (AmmoController* uses = counter.get()) uses->HideController();
  }
}

void EncounterButtonController::ShowResources() {
  for (const auto& counter : {ammo_uses, shield_uses, booster_uses}) {
    if (AmmoController* uses = counter.get()) uses->DefualtController();
  }
}

void EncounterButtonController::HidePlayerHP(bool hide) {
  SortingGroupAnimator* group = player_hp.get();
  if (group == nullptr) return;
  if (hide) {
    group->HideGroup();
  } else {
    group->DefualtGroup();
  }
}

EncounterActionButton* EncounterButtonController::GetEncounterActionButton(
    EncounterAction action) const {
  switch (action) {
    case EncounterAction::Shoot:
      return shoot_button.get();
    case EncounterAction::Load:
      return load_button.get();
    case EncounterAction::Shield:
      return shield_button.get();
    // None lands here too. Whatever the action, the result is null when that button is not wired.
    default:
      return booster_button.get();
  }
}

EncounterButtonController::Buttons EncounterButtonController::GetHiddenButtonList() const {
  Buttons hidden;
  for (EncounterActionButton* button : GetEncounterActionButtonList()) {
    if (button->IsHidden()) hidden.push_back(button);
  }
  return hidden;
}

void EncounterButtonController::EvaluateStateAllButtons() {
  for (EncounterActionButton* button : GetEncounterActionButtonList()) button->EvaluateState();
}

engine::Routine EncounterButtonController::ShuffleButtonPositionsRoutine() {
  const Buttons buttons = GetRegularEncounterActionButtons();
  // All positions are copied before any button moves; reading them during the loop would pick up
  // places already reassigned.
  std::vector<engine::Vec3> free_positions;
  for (const EncounterActionButton* button : buttons) {
    free_positions.push_back(button->transform().position);
  }
  engine::Random& random = engine().platform().random();
  for (EncounterActionButton* button : buttons) {
    const int pick = random.Range(0, static_cast<int>(free_positions.size()));
    button->transform().position = free_positions[static_cast<std::size_t>(pick)];
    // A drawn place leaves the pool, so no two buttons share one. For places A, B, C, the picks 1,
    // 0, 0 hand out B, A, C.
    free_positions.erase(free_positions.begin() + pick);
  }
  // Nothing is awaited, so the swap needs no waiting time; the co_return is what makes this
  // function a coroutine.
  co_return;
}

std::vector<EncounterActionButtonInterface*> EncounterButtonController::GetEncounterActionButtons() {
  std::vector<EncounterActionButtonInterface*> buttons;
  for (EncounterActionButton* button : GetEncounterActionButtonList()) buttons.push_back(button);
  return buttons;
}

EncounterButtonController::Buttons EncounterButtonController::Excluding(
    const std::vector<EncounterActionButtonInterface*>& excluded) const {
  Buttons buttons;
  for (EncounterActionButton* button : GetEncounterActionButtonList()) {
    // The interface is a virtual base and may sit at another address than the button, so the
    // search compares interface pointers with each other. Entries that match no live button are
    // ignored.
    const EncounterActionButtonInterface* seen = button;
    if (std::find(excluded.begin(), excluded.end(), seen) != excluded.end()) {
      buttons.push_back(button);
    }
  }
  return buttons;
}

void EncounterButtonController::ShowButtons(
    const std::vector<EncounterActionButtonInterface*>& excluded) {
  ShowButtons(0, Excluding(excluded));
}

void EncounterButtonController::HideButtons() { HideButtons(0, {}); }

}  // namespace corvane
