#pragma once

#include "engine/math.h"

namespace engine::sdl {

// Where the game's fixed-size screen sits inside a window of any size: scaled to fit, centred, with
// bars on the sides that are left over. Window pixels have the origin at the top left; game-screen
// pixels at the bottom left, as the engine's input expects.
struct Letterbox {
  Vec2 screen_size;
  Vec2 origin;  // the picture's top-left corner in the window
  float scale = 1;

  static Letterbox Fit(Vec2 screen_size, Vec2 window_size);

  Vec2 picture_size() const { return screen_size * scale; }
  Vec2 WindowToScreen(Vec2 window) const;
  Vec2 ScreenToWindow(Vec2 screen) const;
};

}  // namespace engine::sdl
