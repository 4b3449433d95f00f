/*
 * Turns a click into a request to leave the duel, and plays the error sound when no controller is
 * found or it refuses.
 */
#include "duel/screen/pause_button.h"

#include "duel/turn/encounter_controller.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"

namespace corvane {

void PauseButton::Start() {
  CustomButton::Start();
  encounter_controller = Find<EncounterController>(engine());
}

void PauseButton::OnClick() {
  EncounterController* controller = encounter_controller.get();
  // A reference left empty by Start gets another search at the click.
  if (controller == nullptr) controller = Find<EncounterController>(engine());
  if (controller == nullptr || !controller->Leave()) {
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
  }
}

}  // namespace corvane
