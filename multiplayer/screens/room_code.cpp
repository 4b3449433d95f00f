/*
 * Turns key presses into a room code and shows codes as rows of icons. A press goes through
 * AddIconToPass, which shows the icon in PasswordDisplay and appends it to the typed code;
 * GetRoomNamePassword later builds the wire text from that list, not from the row. The row's
 * counter is the next free slot, and setting it to 0 at once lets new icons go in while ClearSlots
 * is still emptying old ones. The lobby button's state is worked out again after each accepted
 * press or reset.
 */
#include "multiplayer/screens/room_code.h"

#include <array>
#include <cmath>

#include "engine/engine.h"
#include "multiplayer/screens/multiplayer_button.h"

namespace corvane {
namespace {

// The share text of each icon, in icon order.
constexpr std::array<const char*, 5> kIconEmoji{"\xF0\x9F\xA4\xA0", "\xF0\x9F\x90\x8D",
                                                 "\xF0\x9F\x90\xB4", "\xE2\x9D\xA4",
                                                 "\xE2\xAD\x90"};

// The range has to match kIconEmoji: c - '1' gives 0 to 4, the indexes of its five entries.
bool IsIconDigit(char c) { return c >= '1' && c <= '5'; }

}  // namespace

bool IsRoomCode(std::string_view code, std::size_t length) {
  if (code.size() != length) return false;
  for (const char c : code) {
    if (!IsIconDigit(c)) return false;
  }
  return true;
}

// "15" gives the first and the fifth entry, while "16" gives nullopt, not half a text. Empty input
// gives an empty text, not nullopt.
std::optional<std::string> TranslatePasswordToEmojis(std::string_view room_pass) {
  std::string text;
  for (const char c : room_pass) {
    if (!IsIconDigit(c)) return std::nullopt;
    text += kIconEmoji[static_cast<std::size_t>(c - '1')];
  }
  return text;
}

// The fraction is cut off: 7.9 gives "07" and 125 gives "125". The cap at 1e9 keeps the cast
// within the range of long long.
std::string FormatCooldown(double seconds) {
  // A count that has just passed zero (or a bad one) shows as the end, never as "-0".
  const long long whole = std::isfinite(seconds) && seconds > 0
                              ? static_cast<long long>(std::min(seconds, 1e9))
                              : 0;
  std::string text = std::to_string(whole);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

const std::string& IconHolderController::shown_icon() const {
  static const std::string kNone;
  return icon_render ? icon_render->sprite : kNone;
}

void IconHolderController::SetIcon(const std::string& icon_sprite) {
  if (anim) anim->SetTrigger("Enter");
  if (icon_render) icon_render->sprite = icon_sprite;
  if (back_render) back_render->sprite = full_back;
}

void IconHolderController::RemoveIcon() {
  if (anim) anim->SetTrigger("Clear");
  // CleanIcon runs 0.15 seconds later, so the icon is still there when the Clear trigger starts.
  StartRoutine(ClearLater());
}

engine::Routine IconHolderController::ClearLater() {
  co_await engine::WaitForSeconds{kClearSeconds};
  CleanIcon();
}

void IconHolderController::CleanIcon() {
  if (icon_render) icon_render->sprite.clear();
  if (back_render) back_render->sprite = empty_back;
}

void PasswordDisplay::DisplayIcon(PasswordIcon icon, int num) {
  // A non-zero num wins over icon: the keypad passes its icon with 0, DisplayPassword passes None
  // with a digit. A 0 in both, or a digit above 5, uses up a slot with an empty sprite.
  const int number = num != 0 ? num : static_cast<int>(icon);
  if (full_display && !cleaning) return;
  if (counter >= static_cast<int>(slots())) return;
  std::string sprite;
  switch (number) {
    case 1: sprite = cowboy_sprite; break;
    case 2: sprite = snake_sprite; break;
    case 3: sprite = horse_sprite; break;
    case 4: sprite = heart_sprite; break;
    case 5: sprite = star_sprite; break;
    default: break;
  }
  if (IconHolderController* slot = password_display_list[static_cast<std::size_t>(counter)].get()) {
    slot->SetIcon(sprite);
  }
  // Moves on even when the slot's reference is empty, so slot positions stay in step with the
  // characters of the code.
  ++counter;
  if (counter >= static_cast<int>(slots())) full_display = true;
}

void PasswordDisplay::DisplayPassword(const std::string& pass, bool animate) {
  room_pass = pass;
  if (animate) {
    // The counter moves past the new icons before ClearSlots ends its first wait, so the clearing
    // passes over them.
    ResetDisplay();
  } else {
    counter = 0;
    full_display = false;
  }
  for (const char c : pass) {
    if (counter >= static_cast<int>(slots())) break;
    // A character that is not a digit shows no icon.
    const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
    DisplayIcon(PasswordIcon::None, digit);
  }
}

void PasswordDisplay::ResetDisplay() {
  full_display = false;
  counter = 0;
  StartRoutine(ClearSlots());
}

engine::Routine PasswordDisplay::ClearSlots() {
  cleaning = true;
  for (const auto& slot : password_display_list) {
    co_await engine::WaitForSeconds{kSlotClearSeconds};
    // A slot typed into again meanwhile keeps its new icon.
    if (IconHolderController* live = slot.get()) {
      // The position comes from the element's address, so slot must stay a reference and the list
      // must not be resized during the waits. If two icons have been typed anew when slot 1 comes
      // up, counter is 2 and the slot is kept.
      const auto index = static_cast<int>(&slot - password_display_list.data());
      if (index >= counter) live->RemoveIcon();
    }
  }
  cleaning = false;
}

void PasswordDisplay::OnDisable() {
  counter = 0;
  full_display = false;
  cleaning = false;
  for (const auto& slot : password_display_list) {
    if (IconHolderController* live = slot.get()) live->CleanIcon();
  }
}

void PasswordController::OnEnable() {
  icon_password.clear();
  int_password.clear();
  const engine::Ref<PasswordController> self(this);
  for (const auto& key : keys) {
    if (!key) continue;
    const engine::Ref<PasswordButton> pressed = key;
    listeners_.emplace_back(engine::Ref<CustomButton>(key.get()), key->click_event.Add([self, pressed](CustomButton&) {
      if (self && pressed) self->AddIconToPass(*pressed);
    }));
  }
  if (reset_password_btn) {
    listeners_.emplace_back(reset_password_btn, reset_password_btn->click_event.Add([self](CustomButton&) {
      if (self) self->ResetPassword();
    }));
  }
  EveluateMultiplayerButton();
}

void PasswordController::OnDisable() {
  for (auto& [button, id] : listeners_) {
    if (button) button->click_event.Remove(id);
  }
  listeners_.clear();
}

void PasswordController::AddIconToPass(PasswordButton& key) {
  PasswordDisplay* row = password_display.get();
  if (row == nullptr || (row->full_display && !row->cleaning)) return;
  // Still needed while the row is being cleaned, when the test above lets presses through: it
  // keeps the code from growing longer than the row.
  if (icon_password.size() >= row->slots()) return;
  const PasswordIcon icon = key.GetPasswordIcon();
  row->DisplayIcon(icon, 0);
  icon_password.push_back(icon);
  int_password.push_back(static_cast<int>(icon));
  EveluateMultiplayerButton();
}

void PasswordController::ResetPassword() {
  icon_password.clear();
  int_password.clear();
  if (PasswordDisplay* row = password_display.get()) row->ResetDisplay();
  EveluateMultiplayerButton();
}

// With four slots, no icons give HostDuel, one to three give None and four give JoinDuel.
void PasswordController::EveluateMultiplayerButton() {
  MultiplayerButton* button = multiplayer_button.get();
  const PasswordDisplay* row = password_display.get();
  if (button == nullptr || row == nullptr) return;
  if (int_password.empty()) {
    button->SetButtonState(MultiplayerButtonState::HostDuel, true);
  } else if (int_password.size() >= row->slots()) {
    button->SetButtonState(MultiplayerButtonState::JoinDuel, true);
  } else {
    button->SetButtonState(MultiplayerButtonState::None, false);
  }
}

std::optional<std::string> PasswordController::GetRoomNamePassword() const {
  const PasswordDisplay* row = password_display.get();
  if (row == nullptr || int_password.size() < row->slots()) return std::nullopt;
  std::string code;
  // Icons 1, 5, 2 and 3 on a four-slot row give "1523".
  for (const int digit : int_password) code += std::to_string(digit);
  // Only icons make a code; anything else is refused here, before it could reach the server.
  if (!IsRoomCode(code, row->slots())) return std::nullopt;
  return code;
}

void PasswordController::TriggerClose() { StartRoutine(Close()); }

engine::Routine PasswordController::Close() {
  if (anim) anim->SetTrigger("Close");
  co_await engine::WaitForSeconds{0.5};
  // The lobby button goes back to FindDuel only after the half second given to the Close trigger,
  // just before the keypad is switched off.
  if (MultiplayerButton* button = multiplayer_button.get()) {
    button->SetButtonState(MultiplayerButtonState::FindDuel, true);
  }
  game_object().SetActive(false);
}

}  // namespace corvane
