#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// A lamp-like switch: each click turns it on or off with a sound, and its add-on objects are
// shown exactly while it is on.
class InteractableButton : public CustomButton {
 public:
  engine::Ref<engine::SpriteRenderer> render;
  std::string on;
  std::string off;
  bool offon = false;
  std::vector<engine::Ref<engine::GameObject>> addons_on_active;
  bool play_sound = true;

  void Awake() override;
  virtual void PlaySoundOff();
  virtual void PlaySoundOn();

  void Update() override;
  void OnClick() override;
};

}  // namespace corvane
