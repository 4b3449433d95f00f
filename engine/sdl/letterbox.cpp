/*
 * Fits a fixed-size screen into a window and converts points between the two, flipping y on the
 * way.
 */
#include "engine/sdl/letterbox.h"

#include <algorithm>

namespace engine::sdl {

Letterbox Letterbox::Fit(Vec2 screen_size, Vec2 window_size) {
  Letterbox box;
  box.screen_size = screen_size;
  if (screen_size.x <= 0 || screen_size.y <= 0 || window_size.x <= 0 || window_size.y <= 0) {
    return box;
  }
  // The tighter axis wins: 800x600 in 1600x900 gives min(2, 1.5) = 1.5, a 1200x900 picture with
  // origin (200, 0).
  box.scale = std::min(window_size.x / screen_size.x, window_size.y / screen_size.y);
  box.origin = (window_size - box.picture_size()) * 0.5f;
  return box;
}

Vec2 Letterbox::WindowToScreen(Vec2 window) const {
  const Vec2 inside = (window - origin) * (1.0f / scale);
  return {inside.x, screen_size.y - inside.y};
}

Vec2 Letterbox::ScreenToWindow(Vec2 screen) const {
  return origin + Vec2{screen.x, screen_size.y - screen.y} * scale;
}

}  // namespace engine::sdl
