#pragma once

#include "engine/object.h"

namespace corvane {

enum class AnimationType : int { Spin = 0, UpDown = 1, LeftRight = 2 };

// Moves its object a fixed step every frame (not per second): Spin turns it by `speed` degrees,
// UpDown and LeftRight move it by `speed` world units.
class BasicAnimationScript final : public engine::Component {
 public:
  AnimationType anim_type = AnimationType::Spin;
  float speed = 0;

  void Update() override;
};

}  // namespace corvane
