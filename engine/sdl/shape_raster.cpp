/*
 * Draws simple shapes into ARGB8888 pictures at their final size and finds the opaque middle of a
 * finished picture. RasterizeShape sizes the picture with TurnedSize, maps its points back into
 * the shape's own box and turns InsideShape's answers into alpha. OpaqueCore reads the finished
 * pixels, so it has to run last. The functions share no state, and a result without a surface
 * means that SDL could not create one.
 */
#include "engine/sdl/shape_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::sdl {

namespace {

constexpr int kSupersampling = 4;

}  // namespace

// The opaque run through the middle column of each row, widened row by row away from the middle
// row while the rectangle they share keeps growing.
SDL_Rect OpaqueCore(const SDL_Surface& surface) {
  // The picture needs at least one pixel, since the middle one is read at once; for
  // RasterizeShape, TurnedSize sees to that.
  const int middle_x = surface.w / 2;
  const int middle_y = surface.h / 2;
  const auto opaque = [&](int x, int y) {
    const auto* const row = reinterpret_cast<const Uint32*>(
        static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
    return (row[x] >> 24) == 255;
  };
  const auto run = [&](int y, int& left, int& right) {
    left = middle_x;
    right = middle_x;
    if (!opaque(middle_x, y)) return false;
    while (left > 0 && opaque(left - 1, y)) --left;
    while (right + 1 < surface.w && opaque(right + 1, y)) ++right;
    return true;
  };
  int left = 0;
  int right = 0;
  if (!run(middle_y, left, right)) return {0, 0, 0, 0};
  SDL_Rect best{left, middle_y, right - left + 1, 1};
  int top = middle_y;
  int bottom = middle_y;
  while (top > 0 || bottom + 1 < surface.h) {
    int up_left = 0, up_right = -1, down_left = 0, down_right = -1;
    const bool up = top > 0 && run(top - 1, up_left, up_right);
    const bool down = bottom + 1 < surface.h && run(bottom + 1, down_left, down_right);
    if (!up && !down) break;
    // Grow towards the wider side first, so that lopsided shapes keep their broad part.
    if (up && (!down || up_right - up_left >= down_right - down_left)) {
      --top;
      left = std::max(left, up_left);
      right = std::min(right, up_right);
    } else {
      ++bottom;
      left = std::max(left, down_left);
      right = std::min(right, down_right);
    }
    if (right < left) break;
    const SDL_Rect candidate{left, top, right - left + 1, bottom - top + 1};
    // Growing can lose area before it wins any, so the best rectangle is kept apart. From 10 by 3
    // pixels, a row that narrows it to 4 gives 16 against 30: the 30 stays, and the search goes on
    // with the narrower one.
    if (candidate.w * candidate.h > best.w * best.h) best = candidate;
  }
  return best;
}

bool InsideShape(LookShape shape, float x, float y) {
  switch (shape) {
    case LookShape::Rect:
      return std::fabs(x) <= 1 && std::fabs(y) <= 1;
    case LookShape::Rounded: {
      constexpr float kRadius = 0.35f;
      if (std::fabs(x) > 1 || std::fabs(y) > 1) return false;
      // How far the point lies past the centre of the corner's arc, 0 along the straight parts. At
      // (0.9, 0.9) both are 0.25 and 0.125 exceeds 0.1225, so it is outside; at (0.9, 0.5) only dx
      // counts and it is inside.
      const float dx = std::max(std::fabs(x) - (1 - kRadius), 0.0f);
      const float dy = std::max(std::fabs(y) - (1 - kRadius), 0.0f);
      return dx * dx + dy * dy <= kRadius * kRadius;
    }
    case LookShape::Circle:
      return x * x + y * y <= 1;
    case LookShape::Diamond:
      return std::fabs(x) + std::fabs(y) <= 1;
    case LookShape::Heart: {
      if (std::fabs(x) > 1 || std::fabs(y) > 1) return false;
      // The scale and shift bring the whole heart curve into the box. On the middle line it
      // reaches from y = -0.93, where hy is -1, up to the notch at y = 0.73, where hy is 1.
      const float hx = x * 1.2f;
      const float hy = y * 1.2f + 0.12f;
      const float a = hx * hx + hy * hy - 1;
      return a * a * a - hx * hx * hy * hy * hy <= 0;
    }
  }
  return true;
}

// Adds up what both sides cover along each axis and rounds up, to at least 1. A 100 by 40 box at
// 90 degrees needs 40 by 100; without the allowance, the tiny cosine left by rounding would make
// the 40 a 41.
SDL_Point TurnedSize(int width, int height, float degrees) {
  const float radians = degrees * std::numbers::pi_v<float> / 180;
  const float c = std::fabs(std::cos(radians));
  const float s = std::fabs(std::sin(radians));
  // The small allowance keeps a quarter turn from growing a pixel through rounding.
  const int w = static_cast<int>(std::ceil(width * c + height * s - 0.01f));
  const int h = static_cast<int>(std::ceil(width * s + height * c - 0.01f));
  return {std::max(w, 1), std::max(h, 1)};
}

RasterizedShape RasterizeShape(const ShapePicture& picture) {
  const SDL_Point size = TurnedSize(picture.width, picture.height, picture.degrees);
  RasterizedShape result;
  result.surface.reset(
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_Surface* const surface = result.surface.get();
  if (surface == nullptr) return result;

  const float radians = picture.degrees * std::numbers::pi_v<float> / 180;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Half the box becomes 1, and a flip changes the sign. It applies after turning back, so the
  // shape is mirrored in its own box and then turned. Width and height must be above 0, as they
  // are divisors.
  const float sx = (picture.flip_x ? -2.0f : 2.0f) / static_cast<float>(picture.width);
  const float sy = (picture.flip_y ? -2.0f : 2.0f) / static_cast<float>(picture.height);
  const float cx = size.x / 2.0f;
  const float cy = size.y / 2.0f;
  // A point of the picture (x right, y down) in the shape's own [-1, 1] box, turned back.
  const auto inside = [&](float px, float py) {
    const float dx = px - cx;
    const float dy = cy - py;
    return InsideShape(picture.shape, (dx * c + dy * s) * sx, (dy * c - dx * s) * sy);
  };

  // Pixel corners first: a pixel whose corners agree is wholly in or out at these sizes, and
  // only the edge pixels are sampled finely.
  const int grid_width = size.x + 1;
  std::vector<char> corners(static_cast<std::size_t>(grid_width) * (size.y + 1));
  for (int y = 0; y <= size.y; ++y) {
    for (int x = 0; x <= size.x; ++x) {
      corners[y * grid_width + x] = inside(static_cast<float>(x), static_cast<float>(y));
    }
  }
  const Uint32 rgb =
      (Uint32{picture.color.r} << 16) | (Uint32{picture.color.g} << 8) | Uint32{picture.color.b};
  constexpr int kSamples = kSupersampling * kSupersampling;
  for (int y = 0; y < size.y; ++y) {
    auto* const row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size.x; ++x) {
      const int corner_count = corners[y * grid_width + x] + corners[y * grid_width + x + 1] +
                               corners[(y + 1) * grid_width + x] +
                               corners[(y + 1) * grid_width + x + 1];
      Uint32 alpha = 0;
      if (corner_count == 4) {
        alpha = 255;
      } else if (corner_count > 0) {
        int covered = 0;
        for (int sample = 0; sample < kSamples; ++sample) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way; 8 hits of 16 give
          // alpha 127.
          const float u = x + (sample % kSupersampling + 0.5f) / kSupersampling;
          const float v = y + (sample / kSupersampling + 0.5f) / kSupersampling;
          covered += inside(u, v);
        }
        alpha = static_cast<Uint32>(covered * 255 / kSamples);
      }
      // The colour is not multiplied by alpha, and clear pixels carry it too.
      row[x] = (alpha << 24) | rgb;
    }
  }
  result.opaque = OpaqueCore(*surface);
  return result;
}

}  // namespace engine::sdl
