#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// Key codes, in the numbering that desktop key symbols have traditionally used.
namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Alpha0 = 48;  // the digits of the main row are 48 to 57
inline constexpr int A = 97;       // letters are 97 ('a') to 122 ('z')
inline constexpr int D = 100;
inline constexpr int E = 101;
inline constexpr int S = 115;
inline constexpr int W = 119;
inline constexpr int Delete = 127;
inline constexpr int Up = 273;
inline constexpr int Down = 274;
inline constexpr int Right = 275;
inline constexpr int Left = 276;
inline constexpr int Home = 278;
inline constexpr int Letter(char c) { return A + (c - 'a'); }
inline constexpr int Digit(int d) { return Alpha0 + d; }
}  // namespace key

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;  // screen pixels, origin bottom-left
};

// What the input devices said this frame. Positions are screen pixels with the origin at the
// bottom left, as the camera's screen-to-world conversion expects.
struct InputState {
  static constexpr int kMouseButtons = 3;

  std::vector<Touch> touches;
  Vec2 mouse_position;
  bool mouse_held[kMouseButtons] = {};
  bool mouse_down[kMouseButtons] = {};  // went down this frame
  bool mouse_up[kMouseButtons] = {};    // came up this frame
  std::vector<int> keys_down;           // went down this frame, in order
  std::vector<int> keys_held;
  std::string text_entered;  // text typed this frame (the on-screen keyboard)

  // Empties the state for a new frame, keeping the lists' room so a frame allocates nothing.
  void Clear();
  bool KeyDown(int code) const;
  bool KeyHeld(int code) const;
};

// A device back end: fills the frame's state at the start of every frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputState& state) = 0;
};

}  // namespace engine
