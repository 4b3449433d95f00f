#pragma once

#include <string>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/ui/custom_button.h"
#include "multiplayer/protocol/multiplayer_types.h"

namespace corvane {

// The player's online name, typed on the keyboard (on a desktop the window's text entry: typed
// text, Backspace, Enter closes, Escape cancels), checked by the word filter, cut and stored under
// "mltp_name".
class MultiplayerNameInput : public CustomButton {
 public:
  // What the keyboard holds at most while typing, in bytes; the stored name is cut further.
  static constexpr std::size_t kMaxTypedBytes = 256;

  engine::Ref<engine::UIText> name;
  bool has_set_name = false;
  bool track_keyboard_close = false;
  engine::Event<> name_change_event;

  static bool ShouldDisplayOnStart(engine::Engine& engine);
  bool keyboard_open() const { return keyboard_open_; }
  // Checks the label's text and stores its cut; false (nothing stored) when the filter refuses it.
  bool SetName();
  bool CanExit() const { return has_set_name; }

  void Start() override;
  void OnClick() override;
  void Update() override;

 private:
  bool keyboard_open_ = false;
  std::string before_typing_;
};

// Draws a random avatar on each click and stores it as the player's.
class MultiplayerAvatarButton : public CustomButton {
 public:
  engine::Ref<engine::SpriteRenderer> render;
  CharacterSkinType current_avatar = CharacterSkinType::None;

  void OnEnable() override;
  void OnClick() override;
};

}  // namespace corvane
