#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct TrailPoint {
  Vec3 position;  // world
  float age = 0;  // seconds
};

// The recent path of an object, for the back end to draw as a strip fading from start_color at
// the head to end_color at the tail.
class TrailRenderer : public Cloneable<TrailRenderer>, public Animated {
 public:
  Color start_color;
  Color end_color{1, 1, 1, 0};
  float time = 0.5f;   // seconds a point lives
  float width = 0.1f;  // world units
  float min_vertex_distance = 0.1f;
  bool emitting = true;

  void Clear() { points_.clear(); }
  // Oldest first.
  const std::vector<TrailPoint>& points() const { return points_; }

  // Starts clean, so a trail shown again does not draw a streak from where it was hidden.
  void OnEnable() override { Clear(); }
  void Advance(double scaled_delta, double unscaled_delta) override;

 private:
  std::vector<TrailPoint> points_;
};

}  // namespace engine
