#pragma once

#include <SDL.h>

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

}  // namespace engine::sdl
