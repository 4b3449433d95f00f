#pragma once

#include <SDL.h>

#include "engine/sdl/looks.h"
#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// x and y in [-1, 1] across the shape's box, y up.
bool InsideShape(LookShape shape, float x, float y);

struct ShapePicture {
  LookShape shape = LookShape::Rounded;
  int width = 1;  // the shape's box in pixels, before turning
  int height = 1;
  // Counter-clockwise with y up, the engine's sense; the picture grows to the turned box.
  float degrees = 0;
  bool flip_x = false;
  bool flip_y = false;
  SDL_Color color{255, 255, 255, 255};  // its alpha is ignored: coverage makes the alpha
};

// The box a turned shape needs, in whole pixels.
SDL_Point TurnedSize(int width, int height, float degrees);

struct RasterizedShape {
  SurfaceHandle surface;
  // A rectangle of wholly opaque pixels around the middle (empty when there is none): it can be
  // copied without blending, much faster than the edges around it.
  SDL_Rect opaque{0, 0, 0, 0};
};

// A rectangle of wholly opaque pixels around the middle of an ARGB8888 picture; empty when none.
SDL_Rect OpaqueCore(const SDL_Surface& surface);

// The shape drawn at its final size in ARGB8888 with smoothed edges, so that it can be copied
// to the screen without scaling, turning or tinting, the software renderer's fastest path.
RasterizedShape RasterizeShape(const ShapePicture& picture);

}  // namespace engine::sdl
