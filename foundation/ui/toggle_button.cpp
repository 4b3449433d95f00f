/*
 * Runs the base button's click handling, then flips the stored state and sprite; enabling forces
 * it on when startON is set.
 */
#include "foundation/ui/toggle_button.h"

namespace corvane {

void ToggleButton::SetOn(bool on) {
  if (sprite_renderer) sprite_renderer->sprite = on ? on_sprite : off_sprite;
  button_toggled = on;
}

void ToggleButton::OnClick() {
  CustomButton::OnClick();
  SetOn(!button_toggled);
}

void ToggleButton::OnEnable() {
  CustomButton::OnEnable();
  if (startON) SetOn(true);
}

}  // namespace corvane
