#pragma once

#include "engine/time.h"
#include "foundation/animation/easing_function.h"

namespace corvane {

// A millisecond timer that is polled, never called back: its progress runs from 0 to 1, shaped by
// an easing curve. It reads the clock it was activated on (an engine's, which outlives the timer's
// holder): the scaled time, which stands still while the time scale is 0, or the unscaled time
// when `unscaled` is set. Restart it with Activate.
class TimeInterpolator {
 public:
  // With no curve, the progress is linear.
  explicit TimeInterpolator(double time_ms, EasingFunctionDelegate easing_function = nullptr,
                            bool unscaled = false);

  // Starts the timer at the clock's current reading; again, it restarts it.
  void Activate(const engine::Time& clock);
  // True from Activate until the duration has passed. A timer of 0 ms is never active.
  bool IsActive() const;
  // 0 before Activate; afterwards the curve at the progress, which is capped at 1, so a finished
  // (or 0 ms) timer reads the curve's end.
  float GetInterpolation() const;
  // The full duration before Activate.
  double TimeElapsedMs() const;
  double TimeLeftMs() const;

  // Minus the duration until Activate, so that a timer never activated reads as finished.
  double start_time_ms;
  double effect_time_ms;
  bool active = false;
  EasingFunctionDelegate easing_function;
  bool unscaled;

 private:
  const engine::Time* clock_ = nullptr;  // set by Activate; only an active timer reads it

  double ClockMs() const;
  // Time since Activate, within 0..duration.
  double ElapsedSinceActivate() const;
};

}  // namespace corvane
