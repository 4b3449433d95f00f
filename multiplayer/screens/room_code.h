#pragma once

// The room code: a row of icons typed on a five-key keypad; on the wire the text of the icons'
// digits (Cowboy 1 to Star 5), one character per slot.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

class MultiplayerButton;

enum class PasswordIcon : int { None = 0, Cowboy = 1, Snake = 2, Horse = 3, Heart = 4, Star = 5 };

// A code as the keypad can type it: exactly `length` characters, each 1 to 5.
bool IsRoomCode(std::string_view code, std::size_t length);
// One emoji per character; nullopt when a character is not an icon (no share sheet then).
std::optional<std::string> TranslatePasswordToEmojis(std::string_view room_pass);
// The publish cool-down as whole seconds, at least two digits, never below "00".
std::string FormatCooldown(double seconds);

// One slot of a code row.
class IconHolderController : public engine::Component {
 public:
  static constexpr double kClearSeconds = 0.15;
  engine::Ref<engine::SpriteRenderer> icon_render;
  engine::Ref<engine::SpriteRenderer> back_render;
  engine::Ref<engine::Animator> anim;
  std::string empty_back = "pvp_slot_empty";
  std::string full_back = "pvp_slot_full";

  void SetIcon(const std::string& icon_sprite);
  void RemoveIcon();
  void CleanIcon();
  const std::string& shown_icon() const;

 private:
  engine::Routine ClearLater();
};

// A row of slots.
class PasswordDisplay : public engine::Component {
 public:
  static constexpr double kSlotClearSeconds = 0.07;
  std::vector<engine::Ref<IconHolderController>> password_display_list;
  std::string cowboy_sprite = "pvp_icon_cowboy";
  std::string snake_sprite = "pvp_icon_snake";
  std::string horse_sprite = "pvp_icon_horse";
  std::string heart_sprite = "pvp_icon_heart";
  std::string star_sprite = "pvp_icon_star";
  int counter = 0;
  bool full_display = false;
  bool cleaning = false;
  std::string room_pass;

  void DisplayIcon(PasswordIcon icon, int num);
  void DisplayPassword(const std::string& pass, bool animate);
  void ResetDisplay();
  bool isDisplayFull() const { return full_display; }
  std::size_t slots() const { return password_display_list.size(); }

  void OnDisable() override;

 private:
  engine::Routine ClearSlots();
};

// One key of the keypad.
class PasswordButton : public CustomButton {
 public:
  PasswordIcon button_icon = PasswordIcon::Cowboy;
  PasswordIcon GetPasswordIcon() const { return button_icon; }
};

// The keypad: keys fill the row, the reset key clears it, and the lobby's main button follows
// how full it is.
class PasswordController : public engine::Component {
 public:
  engine::Ref<PasswordDisplay> password_display;
  std::vector<engine::Ref<PasswordButton>> keys;
  engine::Ref<CustomButton> reset_password_btn;
  engine::Ref<MultiplayerButton> multiplayer_button;
  engine::Ref<engine::Animator> anim;
  std::vector<PasswordIcon> icon_password;
  std::vector<int> int_password;

  void AddIconToPass(PasswordButton& key);
  void ResetPassword();
  void EveluateMultiplayerButton();
  // The code's wire text once the row is full.
  std::optional<std::string> GetRoomNamePassword() const;
  void TriggerClose();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Close();
  std::vector<std::pair<engine::Ref<CustomButton>, CustomButtonClickEvent::Id>> listeners_;
};

}  // namespace corvane
