#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace corvane {

// Fits the camera on its object to the screen: a screen at or above the reference size shows the
// reference frame fitted inside it; a smaller one shows pixel_per_unit pixels per world unit.
class AdjustableCamera final : public engine::Component {
 public:
  float reference_height = 1726;
  float reference_width = 960;
  int pixel_per_unit = 48;

  // The orthographic size (half the visible height, world units) for a screen in pixels.
  float OrthographicSizeFor(engine::Vec2 screen_size) const;

  void Start() override;
};

}  // namespace corvane
