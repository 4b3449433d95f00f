#pragma once

#include "engine/object.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

class EncounterController;

// The duel's way back to the map: a click ends the run there through the run's clean-up, after
// the encounter-end delay and without the end-of-encounter bookkeeping. A click during a turn or
// after the end is refused with the error sound.
class PauseButton : public CustomButton {
 public:
  engine::Ref<EncounterController> encounter_controller;

  void Start() override;
  void OnClick() override;
};

}  // namespace corvane
