#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// A two-state button: each click flips it and shows the state's sprite.
class ToggleButton : public CustomButton {
 public:
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  std::string on_sprite;
  std::string off_sprite;
  bool button_toggled = false;
  bool startON = false;

  void SetOn(bool on);
  bool IsToggled() const { return button_toggled; }

  void OnClick() override;
  void OnEnable() override;
};

}  // namespace corvane
