#include "engine/sdl/pixel_fill.h"

#include <algorithm>
#include <cstdint>

// The blending loops are also built for AVX2, chosen at start where the processor has it: its
// 32-bit multiplies blend twice as fast as SSE2's.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CORVANE_ALSO_FOR_AVX2 [[gnu::target_clones("avx2", "default")]]
#else
#define CORVANE_ALSO_FOR_AVX2
#endif

namespace engine::sdl {
namespace {

// x / 255 rounded down, exact for every product of two bytes, in a form that vectorises.
constexpr std::uint32_t DivideBy255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Two bytes' products side by side in one word (bits 0-15 and 16-31), each divided by 255 as
// DivideBy255 does: neither lane carries into the other.
constexpr Uint32 DividePairBy255(Uint32 x) {
  return ((x + 0x00010001 + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

bool Clip(const SDL_Surface& surface, const SDL_Rect& rect, SDL_Rect& clipped) {
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  return SDL_IntersectRect(&rect, &whole, &clipped) == SDL_TRUE;
}

Uint32* Row(SDL_Surface& surface, int y, int x) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch) + x;
}

const Uint32* Row(const SDL_Surface& surface, int y, int x) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                         y * surface.pitch) +
         x;
}

// SDL weighs the picture's colour by its alpha and its alpha by 255, the pixel below by what the
// alpha leaves, and rounds each product down on its own, so no channel passes 254. It copies a
// wholly opaque pixel and skips a wholly clear one. Written without branches so it vectorises.
Uint32 BlendPixel(Uint32 top, Uint32 below) {
  const Uint32 alpha = top >> 24;
  const Uint32 left = 255 - alpha;
  // Red and blue side by side: each product stays within its own 16 bits.
  const Uint32 red_blue = (((top & 0xFF00FF) * alpha >> 8) & 0xFF00FF) +
                          (((below & 0xFF00FF) * left >> 8) & 0xFF00FF);
  const Uint32 green = (((top >> 8) & 0xFF) * alpha >> 8) + (((below >> 8) & 0xFF) * left >> 8);
  const Uint32 kept_alpha = (alpha * 255 >> 8) + ((below >> 24) * left >> 8);
  const Uint32 blended = red_blue | green << 8 | kept_alpha << 24;
  return alpha == 255 ? top : alpha == 0 ? below : blended;
}

// With an alpha modulation SDL takes another way: the picture's alpha is scaled by it, the colour
// premultiplied, and each product divided by 255 and rounded down. A clear pixel stays clear.
Uint32 BlendModulatedPixel(Uint32 top, Uint32 below, Uint32 modulation) {
  const Uint32 alpha = DivideBy255((top >> 24) * modulation);
  const Uint32 left = 255 - alpha;
  // Green beside 255, so that the same product gives the alpha back.
  const Uint32 added_red_blue = DividePairBy255((top & 0x00FF00FF) * alpha);
  const Uint32 added_green_alpha = DividePairBy255((((top >> 8) & 0xFF) | 0x00FF0000) * alpha);
  const Uint32 kept_red_blue = DividePairBy255((below & 0x00FF00FF) * left);
  const Uint32 kept_green_alpha = DividePairBy255(((below >> 8) & 0x00FF00FF) * left);
  return (added_red_blue + kept_red_blue) | (added_green_alpha + kept_green_alpha) << 8;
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

CORVANE_ALSO_FOR_AVX2 bool BlendPixels(SDL_Surface& surface, const SDL_Rect& rect,
                                        SDL_Color color) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Rect clipped;
  if (!Clip(surface, rect, clipped)) return true;
  // SDL premultiplies the colour, then keeps (255 - alpha) / 255 of every channel below, the
  // picture's own alpha included, each product rounded down.
  const Uint32 keep = 255u - color.a;
  const auto premultiplied = [&color](Uint8 channel) {
    return DivideBy255(std::uint32_t{channel} * color.a);
  };
  const Uint32 added_red_blue = premultiplied(color.r) << 16 | premultiplied(color.b);
  const Uint32 added_green_alpha = std::uint32_t{color.a} << 16 | premultiplied(color.g);
  const int width = clipped.w;
  for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
    Uint32* const row = Row(surface, y, clipped.x);
    for (int x = 0; x < width; ++x) {
      const Uint32 below = row[x];
      const Uint32 red_blue = DividePairBy255((below & 0x00FF00FF) * keep) + added_red_blue;
      const Uint32 green_alpha =
          DividePairBy255(((below >> 8) & 0x00FF00FF) * keep) + added_green_alpha;
      row[x] = red_blue | green_alpha << 8;
    }
  }
  return true;
}

std::unique_ptr<BlendSource> MakeBlendSource(SurfaceHandle picture) {
  if (!picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  auto source = std::make_unique<BlendSource>();
  source->rows.resize(static_cast<std::size_t>(picture->h));
  for (int y = 0; y < picture->h; ++y) {
    const Uint32* const pixels = Row(*picture, y, 0);
    const auto alpha = [pixels](int x) { return pixels[x] >> 24; };
    BlendSource::Row& row = source->rows[static_cast<std::size_t>(y)];
    int first = 0;
    while (first < picture->w && alpha(first) == 0) ++first;
    int end = picture->w;
    while (end > first && alpha(end - 1) == 0) --end;
    row.first = first;
    row.end = end;
    row.solid_first = row.solid_end = first;
    // The longest opaque run: a shape's row has one, between its smoothed edges.
    for (int x = first; x < end;) {
      if (alpha(x) != 255) {
        ++x;
        continue;
      }
      int run_end = x;
      while (run_end < end && alpha(run_end) == 255) ++run_end;
      if (run_end - x > row.solid_end - row.solid_first) {
        row.solid_first = x;
        row.solid_end = run_end;
      }
      x = run_end;
    }
  }
  source->pixels = std::move(picture);
  return source;
}

CORVANE_ALSO_FOR_AVX2 bool BlendPicture(SDL_Surface& surface, const BlendSource& picture,
                                         SDL_Point at, Uint8 alpha) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  if (alpha == 0) return true;
  const SDL_Surface& pixels = *picture.pixels;
  // The picture's columns and rows that land on the surface.
  const int left = std::max(0, -at.x);
  const int right = std::min(pixels.w, surface.w - at.x);
  const int top = std::max(0, -at.y);
  const int bottom = std::min(pixels.h, surface.h - at.y);
  for (int y = top; y < bottom; ++y) {
    const BlendSource::Row& row = picture.rows[static_cast<std::size_t>(y)];
    const Uint32* const from = Row(pixels, y, 0);
    Uint32* const to = Row(surface, at.y + y, 0);
    // Each run is clipped, then worked on through its own pointers and count, so that the stores
    // cannot change the bounds and the loops vectorise.
    const auto run = [&](int first, int end, auto&& work) {
      first = std::max(first, left);
      end = std::min(end, right);
      if (end > first) work(from + first, to + at.x + first, end - first);
    };
    if (alpha != 255) {
      run(row.first, row.end, [alpha](const Uint32* top_pixels, Uint32* below, int count) {
        for (int x = 0; x < count; ++x) below[x] = BlendModulatedPixel(top_pixels[x], below[x], alpha);
      });
      continue;
    }
    const auto blend = [](const Uint32* top_pixels, Uint32* below, int count) {
      for (int x = 0; x < count; ++x) below[x] = BlendPixel(top_pixels[x], below[x]);
    };
    run(row.first, row.solid_first, blend);
    run(row.solid_first, row.solid_end, [](const Uint32* top_pixels, Uint32* below, int count) {
      std::copy(top_pixels, top_pixels + count, below);
    });
    run(row.solid_end, row.end, blend);
  }
  return true;
}

}  // namespace engine::sdl
