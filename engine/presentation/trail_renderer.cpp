/*
 * Ages the trail's points, drops the expired ones, then records the object's position once it is
 * far enough from the newest point. Since distance is measured from the last stored point, slow
 * movement adds up across frames.
 */
#include "engine/presentation/trail_renderer.h"

#include <cmath>

namespace engine {
namespace {

float DistanceBetween(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

void TrailRenderer::Advance(double scaled_delta, double) {
  const float step = static_cast<float>(scaled_delta);
  for (TrailPoint& point : points_) point.age += step;
  std::erase_if(points_, [this](const TrailPoint& point) { return point.age >= time; });
  if (!emitting) return;
  const Vec3 here = game_object().world_position();
  if (points_.empty() || DistanceBetween(points_.back().position, here) >= min_vertex_distance) {
    points_.push_back({here, 0});
  }
}

}  // namespace engine
