#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Source of real (unscaled) time, in seconds from an arbitrary origin. Injected so that tests run
// on a fixed clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// The game's view of time, updated by the engine at the start of every frame and fixed step.
// Scaled time stops while time_scale is 0; unscaled time always runs.
class Time {
 public:
  static constexpr double kFixedDelta = 0.02;
  static constexpr int kDefaultTargetFrameRate = 60;
  // A frame longer than this (a stall, a debugger) counts as this long, so the game never tries to
  // catch up on seconds of fixed steps at once.
  static constexpr double kMaximumDelta = 1.0 / 3.0;

  // Inside a fixed step these read the fixed step's values, as fixed callbacks expect.
  double delta() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
  double time() const { return in_fixed_step_ ? fixed_time_ : time_; }
  double unscaled_delta() const { return unscaled_delta_; }
  double unscaled_time() const { return unscaled_time_; }
  double fixed_time() const { return fixed_time_; }
  double fixed_delta() const { return fixed_delta_; }
  double time_scale() const { return time_scale_; }
  void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
  std::int64_t frame_count() const { return frame_count_; }
  std::int64_t fixed_step_count() const { return fixed_step_count_; }
  bool in_fixed_step() const { return in_fixed_step_; }
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
  bool vsync() const { return vsync_; }
  void set_vsync(bool on) { vsync_ = on; }

 private:
  friend class Engine;

  double delta_ = 0;
  double unscaled_delta_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  double fixed_time_ = 0;
  double fixed_delta_ = kFixedDelta;
  double fixed_accumulator_ = 0;
  double time_scale_ = 1;
  std::int64_t frame_count_ = 0;
  std::int64_t fixed_step_count_ = 0;
  bool in_fixed_step_ = false;
  int target_frame_rate_ = kDefaultTargetFrameRate;
  bool vsync_ = true;
};

}  // namespace engine
