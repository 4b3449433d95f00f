#pragma once

#include "engine/object.h"
#include "foundation/ui/interactable_button.h"

namespace corvane {

// An InteractableButton that switches without a sound.
class InteractableButtonSabar : public InteractableButton {
 public:
  // The speech bubble placed next to it by scene data; the button itself never uses it.
  engine::Ref<engine::GameObject> text;

  void PlaySoundOff() override {}
  void PlaySoundOn() override {}
};

}  // namespace corvane
