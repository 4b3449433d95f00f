/*
 * Flips offon at each click, after the sound for the new state; the sprite and the add-on objects
 * follow at the next Update.
 */
#include "foundation/ui/interactable_button.h"

#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"

namespace corvane {

void InteractableButton::Awake() {
  audio_controller = Find<AudioController>(engine());
}

void InteractableButton::PlaySoundOff() {
  if (play_sound) PlayUiSound(audio_controller, AudioSourceType::LampOff);
}

void InteractableButton::PlaySoundOn() {
  if (play_sound) PlayUiSound(audio_controller, AudioSourceType::LampOn);
}

void InteractableButton::Update() {
  // The base call keeps the pressed animation running.
  CustomButton::Update();
  // Read afresh each time, so code that sets offon directly needs no further call.
  if (render) render->sprite = offon ? on : off;
  for (const engine::Ref<engine::GameObject>& addon : addons_on_active) {
    if (addon) addon->SetActive(offon);
  }
}

void InteractableButton::OnClick() {
  CustomButton::OnClick();
  if (offon) {
    PlaySoundOff();
    offon = false;
  } else {
    PlaySoundOn();
    offon = true;
  }
}

}  // namespace corvane
