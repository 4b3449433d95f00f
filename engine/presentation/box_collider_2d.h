#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/bounds_2d.h"

namespace engine {

// A box for hit tests, centred on the object plus `offset`, both scaled with the object.
class BoxCollider2D : public Cloneable<BoxCollider2D> {
 public:
  Vec2 offset;
  Vec2 size{1, 1};

  // World-space bounds. Rotation is ignored: hit tests work on axis-aligned boxes.
  Bounds2D Bounds() const;
};

}  // namespace engine
