#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Shakes the camera it sits on by an offset the camera adds to its view (the transform itself
// never moves, so the camera always comes back to rest). Each Shake starts an instance that fades
// in, then out, and goes; overlapping instances add up. The wobble is a sum of sines with phases
// taken from the instance's number, so the same shakes give the same offsets every run.
class CameraShake : public Cloneable<CameraShake>, public Animated {
 public:
  // How much of an instance's wobble goes into position (world units) and rotation (degrees).
  Vec3 position_influence{0.15f, 0.15f, 0.15f};
  Vec3 rotation_influence{1, 1, 1};

  // `roughness` is how fast the wobble changes; a fade of 0 seconds is instant.
  void Shake(float magnitude, float roughness, float fade_in_seconds, float fade_out_seconds);

  Vec3 offset() const { return offset_; }
  Vec3 rotation_offset() const { return rotation_offset_; }
  int shake_count() const { return static_cast<int>(shakes_.size()); }

  void Advance(double scaled_delta, double unscaled_delta) override;

 private:
  struct Instance {
    float magnitude;
    float roughness;
    float fade_in;
    float fade_out;
    float fade;  // 0..1
    bool fading_in;
    double tick;  // the wobble's own clock, moved by roughness
    Vec3 phase;
  };

  static Vec3 Wobble(const Instance& shake);  // each axis in [-0.5, 0.5]

  std::vector<Instance> shakes_;
  Vec3 offset_;
  Vec3 rotation_offset_;
  unsigned started_ = 0;
};

}  // namespace engine
