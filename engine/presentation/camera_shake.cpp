/*
 * Turns each request into a fading instance and sums the instances into one position and one
 * rotation offset. Shake only adds an instance; Advance then moves fades and ticks, drops finished
 * instances and rebuilds both offsets.
 */
#include "engine/presentation/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The amplitudes add up to 0.5, so the result stays between -0.5 and 0.5.
float Wave(double tick, float phase) {
  constexpr double kPi = std::numbers::pi;
  // Two incommensurate frequencies, so the wobble never visibly repeats.
  return static_cast<float>(0.3 * std::sin(tick * kPi + phase) +
                            0.2 * std::sin(tick * kPi * 2.31 + phase * 1.7));
}

Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

void CameraShake::Shake(float magnitude, float roughness, float fade_in_seconds,
                        float fade_out_seconds) {
  // The golden angle spreads the phases of successive instances evenly.
  constexpr float kGoldenAngle = 2.39996323f;
  const float base = static_cast<float>(++started_) * kGoldenAngle;
  // Without a fade-in the instance starts at full strength and already fading out, so Advance
  // never divides by a zero fade_in.
  const bool fades_in = fade_in_seconds > 0;
  shakes_.push_back({magnitude, roughness, std::max(0.0f, fade_in_seconds),
                     std::max(0.0f, fade_out_seconds), fades_in ? 0.0f : 1.0f, fades_in, 0.0,
                     Vec3{base, base + 2.1f, base + 4.2f}});
}

void CameraShake::Advance(double scaled_delta, double) {
  const float step = static_cast<float>(scaled_delta);
  for (Instance& shake : shakes_) {
    if (shake.fading_in) {
      shake.fade += step / shake.fade_in;
      if (shake.fade >= 1) {
        shake.fade = 1;
        shake.fading_in = false;
      }
    } else {
      // With fade_out 2, a step of 0.5 takes 0.25 off. With fade_out 0 the instance is dropped
      // below before it is summed again.
      shake.fade = shake.fade_out > 0 ? shake.fade - step / shake.fade_out : 0;
    }
    // Fading out also calms the wobble down, not only its size.
    shake.tick +=
        scaled_delta * shake.roughness * (shake.fading_in ? 1.0f : std::max(0.0f, shake.fade));
  }
  // The flag keeps an instance whose fade-in still stands at 0, as after a zero step.
  std::erase_if(shakes_, [](const Instance& shake) { return !shake.fading_in && shake.fade <= 0; });

  // Rebuilt from zero, so both offsets vanish once no instance is left.
  offset_ = {};
  rotation_offset_ = {};
  for (const Instance& shake : shakes_) {
    const Vec3 wobble = Wobble(shake) * (shake.magnitude * shake.fade);
    offset_ = offset_ + Scale(wobble, position_influence);
    rotation_offset_ = rotation_offset_ + Scale(wobble, rotation_influence);
  }
}

Vec3 CameraShake::Wobble(const Instance& shake) {
  return {Wave(shake.tick, shake.phase.x), Wave(shake.tick, shake.phase.y),
          Wave(shake.tick, shake.phase.z)};
}

}  // namespace engine
