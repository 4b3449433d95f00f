#pragma once

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/sdl/letterbox.h"

namespace engine::sdl {

// The mouse and keyboard of a desktop, standing in for the touch screen. Events are translated as
// they are polled and gathered until the engine reads the frame's state. A mouse button changes at
// most once a frame: a press and release that arrive between two frames (a quick click, a
// touchpad's tap) are reported as a press in one frame and the release in the next, since a click
// needs a frame in which the button is down.
class SdlInput final : public InputSource {
 public:
  // Positions go through `letterbox` from window pixels to game-screen pixels.
  void HandleEvent(const SDL_Event& event, const Letterbox& letterbox);
  void Poll(InputState& state) override;

  // The window was closed (or the process was asked to end); the game loop then quits.
  bool close_requested() const { return close_requested_; }

  // The engine's code for a key, or -1 for a key the game has no use for.
  static int KeyCode(SDL_Keycode key);
  // The engine's button number (0 primary, 1 secondary, 2 middle), or -1.
  static int ButtonIndex(Uint8 sdl_button);

 private:
  void Press(int button, bool pressed);
  void Key(int code, bool pressed, bool repeat);

  // Changes kept before a frame takes them; past this many, a press and release that cancel out
  // are dropped, so a flood of clicks in one frame cannot grow the queue.
  static constexpr std::size_t kMaxPendingChanges = 6;

  Vec2 mouse_position_;
  bool held_[InputState::kMouseButtons] = {};  // as the engine was last told
  std::deque<bool> pending_[InputState::kMouseButtons];  // true: pressed, oldest first
  std::vector<int> keys_down_;
  std::vector<int> keys_held_;
  std::string text_;
  bool close_requested_ = false;
};

// Synthesized events, queued with SDL_PushEvent so that they take the same path as real ones.
// Positions are window pixels (origin top left). Each returns false when SDL refused the event.
bool PushMouseButton(bool pressed, Vec2 window_position, Uint8 sdl_button = SDL_BUTTON_LEFT);
bool PushMouseMotion(Vec2 window_position);
bool PushKey(bool pressed, SDL_Keycode key);
bool PushText(const std::string& text);
bool PushQuit();

}  // namespace engine::sdl
