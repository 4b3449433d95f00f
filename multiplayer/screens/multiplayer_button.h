#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

enum class MultiplayerButtonState : int {
  None = 0,
  FindDuel = 1,
  HostDuel = 2,
  JoinDuel = 3,
  WaitingForRoomCreation = 4,
  WaitingForJoin = 5,
};

// The lobby's one main button: its look and UI layer follow its state; while it waits it sits
// alone on the layer above the screen's, so nothing else of the screen hears input.
class MultiplayerButton : public CustomButton {
 public:
  static constexpr int kScreenLayer = 6;
  static constexpr int kWaitingLayer = 7;
  // The screen's popups (errors, the streak) listen above everything else of the screen.
  static constexpr int kPopupLayer = 8;
  static constexpr const char* kJumpClip = "pvp_button_switch";

  MultiplayerButtonState current_state = MultiplayerButtonState::FindDuel;
  engine::Ref<engine::SpriteRenderer> button_renderer;
  engine::Ref<engine::GameObject> searching_animation;
  std::string FindDuel = "pvp_button_find_duel";
  std::string HostDuel = "pvp_button_host_duel";
  std::string JoinDuel = "pvp_button_join_duel";
  std::string locked_button = "pvp_button_locked";
  std::string creating_room = "pvp_button_creating_room";
  std::string waiting_to_join = "pvp_button_waiting_to_join";
  int jumps = 0;

  void SetButtonState(MultiplayerButtonState state, bool animate);
  void ButtonJumpAnim();
  const std::string& SpriteFor(MultiplayerButtonState state) const;

  void Start() override;
  void OnClick() override { ButtonJumpAnim(); }
};

}  // namespace corvane
