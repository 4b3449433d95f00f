#include "engine/sdl/pixel_fill.h"

#include <algorithm>
#include <cstdint>

namespace engine::sdl {
namespace {

// x / 255 rounded down, exact for every product of two bytes, in a form that vectorises.
constexpr std::uint32_t DivideBy255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

bool Clip(const SDL_Surface& surface, const SDL_Rect& rect, SDL_Rect& clipped) {
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  return SDL_IntersectRect(&rect, &whole, &clipped) == SDL_TRUE;
}

Uint32* Row(SDL_Surface& surface, int y, int x) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch) + x;
}

}  // namespace

void FillPixels(SDL_Surface& surface, const SDL_Rect& rect, Uint32 pixel) {
  SDL_Rect clipped;
  if (!Clip(surface, rect, clipped)) return;
  for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
    Uint32* const row = Row(surface, y, clipped.x);
    std::fill(row, row + clipped.w, pixel);
  }
}

bool BlendPixels(SDL_Surface& surface, const SDL_Rect& rect, SDL_Color color) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Rect clipped;
  if (!Clip(surface, rect, clipped)) return true;
  // SDL premultiplies the colour, then keeps (255 - alpha) / 255 of every channel below, the
  // picture's own alpha included, each product rounded down. Every step fits in 16 bits, so the
  // bytes are worked on as they lie, many at once.
  const std::uint16_t keep = static_cast<std::uint16_t>(255 - color.a);
  const auto premultiplied = [&color](Uint8 channel) {
    return static_cast<std::uint16_t>(DivideBy255(std::uint32_t{channel} * color.a));
  };
  // An ARGB8888 pixel's bytes in memory, from the lowest address.
  const std::uint16_t added_little[4] = {premultiplied(color.b), premultiplied(color.g),
                                         premultiplied(color.r), color.a};
  const std::uint16_t added_big[4] = {color.a, premultiplied(color.r), premultiplied(color.g),
                                      premultiplied(color.b)};
  const std::uint16_t* const added =
      SDL_BYTEORDER == SDL_LIL_ENDIAN ? added_little : added_big;
  const std::uint16_t a0 = added[0], a1 = added[1], a2 = added[2], a3 = added[3];
  const auto blend = [keep](Uint8 below, std::uint16_t add) {
    const std::uint16_t product = static_cast<std::uint16_t>(below * keep);
    return static_cast<Uint8>(((product + 1 + (product >> 8)) >> 8) + add);
  };
  // Held apart from the rectangle, so the pixel stores cannot change it and the loop vectorises.
  const int width = clipped.w;
  for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
    Uint8* const bytes = reinterpret_cast<Uint8*>(Row(surface, y, clipped.x));
    for (int x = 0; x < width; ++x) {
      Uint8* const pixel = bytes + x * 4;
      pixel[0] = blend(pixel[0], a0);
      pixel[1] = blend(pixel[1], a1);
      pixel[2] = blend(pixel[2], a2);
      pixel[3] = blend(pixel[3], a3);
    }
  }
  return true;
}

}  // namespace engine::sdl
