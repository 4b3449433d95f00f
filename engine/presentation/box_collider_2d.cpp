/*
 * Turns the box's offset and size into a world-space rectangle around the object's position.
 */
#include "engine/presentation/box_collider_2d.h"

#include <cmath>

namespace engine {

Bounds2D BoxCollider2D::Bounds() const {
  const Vec3 position = game_object().world_position();
  const Vec3 scale = game_object().world_scale();
  const Vec2 center{position.x + offset.x * scale.x, position.y + offset.y * scale.y};
  // A negative scale would swap min and max: size 2 at scale -3 gives half 3.
  const Vec2 half{std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f};
  return {center - half, center + half};
}

}  // namespace engine
