#include "foundation/animation/time_interpolator.h"

#include <algorithm>

namespace corvane {

TimeInterpolator::TimeInterpolator(double time_ms, EasingFunctionDelegate easing_function,
                                   bool unscaled)
    : start_time_ms(-time_ms),
      effect_time_ms(time_ms),
      easing_function(easing_function != nullptr ? easing_function : EasingFunction::Linear),
      unscaled(unscaled) {}

void TimeInterpolator::Activate(const engine::Time& clock) {
  clock_ = &clock;
  active = true;
  start_time_ms = ClockMs();
}

bool TimeInterpolator::IsActive() const {
  return active && ClockMs() - effect_time_ms < start_time_ms;
}

float TimeInterpolator::GetInterpolation() const {
  if (!active) return 0;
  // A timer without duration is done the moment it starts (and must not divide 0 by 0).
  const double progress = effect_time_ms > 0 ? ElapsedSinceActivate() / effect_time_ms : 1.0;
  return easing_function(0, 1, static_cast<float>(progress));
}

double TimeInterpolator::TimeElapsedMs() const {
  return active ? ElapsedSinceActivate() : effect_time_ms;
}

double TimeInterpolator::TimeLeftMs() const {
  return active ? std::max(0.0, effect_time_ms - ElapsedSinceActivate()) : 0.0;
}

double TimeInterpolator::ClockMs() const {
  return (unscaled ? clock_->unscaled_time() : clock_->time()) * 1000.0;
}

double TimeInterpolator::ElapsedSinceActivate() const {
  // Inside a fixed step the scaled clock reads the fixed step's time, which can lie a little
  // behind the frame in which the timer was activated; progress never runs backwards past 0.
  return std::max(0.0, std::min(ClockMs() - start_time_ms, effect_time_ms));
}

}  // namespace corvane
