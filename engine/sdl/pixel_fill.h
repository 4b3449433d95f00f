#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// Rectangle fills on a software picture with plain stores, giving the very pixels SDL's software
// renderer gives. SDL's own opaque fill writes around the processor's cache, and its blended fill
// works pixel by pixel through a general formula: both cost more than the rest of a frame.
// Both clip `rect` to the surface.

// Every pixel of `rect` set to `pixel`, already in the surface's format.
void FillPixels(SDL_Surface& surface, const SDL_Rect& rect, Uint32 pixel);

// `color` laid over `rect` with SDL_BLENDMODE_BLEND, as SDL_RenderFillRect blends it. Only on an
// ARGB8888 surface; false (nothing drawn) on any other.
bool BlendPixels(SDL_Surface& surface, const SDL_Rect& rect, SDL_Color color);

// A picture kept in memory so that it can be blended without SDL, which spends longer setting up
// each copy than a shape's picture takes to blend. Each row records where it is not wholly clear,
// and a run of wholly opaque pixels inside that, which is copied instead of blended.
struct BlendSource {
  struct Row {
    int first = 0;  // [first, end): every pixel of the row that is not wholly clear
    int solid_first = 0;  // [solid_first, solid_end): wholly opaque, within [first, end)
    int solid_end = 0;
    int end = 0;
  };
  SurfaceHandle pixels;  // ARGB8888
  std::vector<Row> rows;
};

// Null when the picture is not ARGB8888.
std::unique_ptr<BlendSource> MakeBlendSource(SurfaceHandle picture);

// The picture laid over `surface` with its top left at `at`, with SDL_BLENDMODE_BLEND, as
// SDL_RenderCopy blends it at its own size with no colour modulation and `alpha` as its alpha
// modulation. Only on an ARGB8888 surface; false (nothing drawn) on any other.
bool BlendPicture(SDL_Surface& surface, const BlendSource& picture, SDL_Point at,
                  Uint8 alpha = 255);

}  // namespace engine::sdl
