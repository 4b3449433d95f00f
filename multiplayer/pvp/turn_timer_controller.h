#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace corvane {

// The online turn's time bar: it shrinks from its full width as the turn's time runs out.
class TurnTimerController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> timer_sprite;
  engine::Vec3 original_scale{1, 1, 1};

  void Start() override;
  // t from 0 (the whole turn left) to 1 (none left): the bar's width is its full width less t.
  void SetTimerInterpolation(float t);
  float width() const;
};

}  // namespace corvane
