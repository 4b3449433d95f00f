#pragma once

#include "engine/math.h"

namespace engine {

// An axis-aligned rectangle in world space; edges count as inside.
struct Bounds2D {
  Vec2 min;
  Vec2 max;

  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
};

}  // namespace engine
