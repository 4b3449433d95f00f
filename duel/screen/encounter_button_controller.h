#pragma once

#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/encounter_booster_button.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

// The duel's four buttons (shoot, shield, load, booster, in that order) with the three uses
// counters under them and the player's hearts, which the tutorial and the bonus modes put away.
// Every operation acts at once; the times they take are accepted and ignored.
class EncounterButtonController : public engine::Component,
                                  public EncounterButtonControllerInterface {
 public:
  using Buttons = std::vector<EncounterActionButton*>;

  engine::Ref<EncounterActionButton> shoot_button;
  engine::Ref<EncounterActionButton> shield_button;
  engine::Ref<EncounterActionButton> load_button;
  engine::Ref<EncounterBoosterButton> booster_button;
  engine::Ref<AmmoController> ammo_uses;
  engine::Ref<AmmoController> shield_uses;
  engine::Ref<AmmoController> booster_uses;
  engine::Ref<SortingGroupAnimator> player_hp;
  float hide_buttons_y_change = 7;

  // Excluded buttons are unlocked and keep their place; the others are locked and sent out.
  void HideButtons(float time_ms, const Buttons& excluded_buttons);
  // The others come back unlocked; excluded buttons are locked and keep their visibility.
  void ShowButtons(float time_ms, const Buttons& excluded_buttons);
  void InstantHideButtons(float time_ms, const Buttons& excluded_buttons);
  void EnableButton(EncounterActionButton& button, bool can_perform);
  void DisableButton(EncounterActionButton& button);
  void HideResources() override;
  void ShowResources() override;
  void HidePlayerHP(bool hide) override;
  // The live buttons of the wiring, in the order shoot, shield, load, booster.
  Buttons GetEncounterActionButtonList() const;
  Buttons GetRegularEncounterActionButtons() const;
  // Shoot, Load and Shield their own buttons; any other action the booster button.
  EncounterActionButton* GetEncounterActionButton(EncounterAction action) const;
  Buttons GetHiddenButtonList() const;
  void EvaluateStateAllButtons();
  // The three regular buttons swap places at random.
  engine::Routine ShuffleButtonPositionsRoutine();

  std::vector<EncounterActionButtonInterface*> GetEncounterActionButtons() override;
  void ShowButtons(const std::vector<EncounterActionButtonInterface*>& excluded) override;
  void HideButtons() override;

 private:
  Buttons Excluding(const std::vector<EncounterActionButtonInterface*>& excluded) const;
};

}  // namespace corvane
