/*
 * Sets the orthographic size of the camera on the same object once, at start, from the screen size
 * at that moment.
 */
#include "foundation/presentation/adjustable_camera.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/presentation/camera.h"

namespace corvane {

float AdjustableCamera::OrthographicSizeFor(const engine::Vec2 screen_size) const {
  // The tighter axis sets the scale, never below 1: a 1920 by 3452 screen gives min(2, 2) = 2, so
  // the size is 1726 / 96, about 18.
  const float scale =
      std::max(1.0f, std::min(screen_size.y / reference_height, screen_size.x / reference_width));
  return screen_size.y * 0.5f / (scale * static_cast<float>(pixel_per_unit));
}

void AdjustableCamera::Start() {
  if (engine::Camera* const camera = GetComponent<engine::Camera>()) {
    camera->orthographic_size = OrthographicSizeFor(engine().screen_size());
  }
}

}  // namespace corvane
