/*
 * Drives the main button from a single state. SetButtonState picks the sprite through SpriteFor,
 * sets the input layer and shows or hides the searching animation; a click by itself only plays
 * the jump and leaves the state alone.
 */
#include "multiplayer/screens/multiplayer_button.h"

namespace corvane {

void MultiplayerButton::Start() {
  CustomButton::Start();
  SetButtonState(MultiplayerButtonState::FindDuel, true);
}

const std::string& MultiplayerButton::SpriteFor(MultiplayerButtonState state) const {
  switch (state) {
    case MultiplayerButtonState::FindDuel: return FindDuel;
    case MultiplayerButtonState::HostDuel: return HostDuel;
    case MultiplayerButtonState::JoinDuel: return JoinDuel;
    case MultiplayerButtonState::WaitingForRoomCreation: return creating_room;
    case MultiplayerButtonState::WaitingForJoin: return waiting_to_join;
    case MultiplayerButtonState::None: break;
  }
  // None and values outside the enum end here, so there is a sprite for whatever comes in.
  return locked_button;
}

void MultiplayerButton::SetButtonState(MultiplayerButtonState state, bool animate) {
  // First back to the resting setup, so leaving a waiting state undoes its layer and animation;
  // the waiting states then switch them on again below.
  ui_layer = kScreenLayer;
  UpdateIdLayer(kScreenLayer);
  if (searching_animation) searching_animation->SetActive(false);
  if (animate) ButtonJumpAnim();
  current_state = state;
  if (button_renderer) button_renderer->sprite = SpriteFor(state);
  const bool waiting = state == MultiplayerButtonState::WaitingForRoomCreation ||
                       state == MultiplayerButtonState::WaitingForJoin;
  if (waiting) {
    if (searching_animation) searching_animation->SetActive(true);
    UpdateIdLayer(kWaitingLayer);
  }
}

void MultiplayerButton::ButtonJumpAnim() {
  ++jumps;
  if (animator) animator->SetTrigger(kJumpClip);
}

}  // namespace corvane
