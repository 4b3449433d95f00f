#pragma once

#include <string>

#include "duel/duel_collaborators.h"
#include "duel/screen/encounter_action_button.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

// The equipped booster's button. It is never chain-locked; without a booster it is locked and
// shows the `locked` icon.
class EncounterBoosterButton : public EncounterActionButton, public EncounterBoosterButtonInterface {
 public:
  BoosterType booster = BoosterType::None;
  std::string emergency_reload_sprite = "booster_emergency_reload";
  std::string full_clip_sprite = "booster_full_clip";
  std::string quickdraw_sprite = "booster_quickdraw";
  std::string madkit_sprite = "booster_medkit";
  std::string deflect_sprite = "booster_deflect";
  std::string locked = "booster_locked";

  // Able and unlocked: the tutorial's and the last use's locks hold the booster too.
  bool IsButtonActionable() const override;
  void SetBoosterType(BoosterType type) override;
  void OnClearBooster();

 private:
  void ShowIcon(const std::string& sprite);
};

}  // namespace corvane
