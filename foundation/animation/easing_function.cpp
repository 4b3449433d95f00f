/*
 * Computes easing curves and their slopes, and maps an Ease value to either. A curve blends from
 * start to end as value runs from 0 to 1, by scaling a unit shape by the change, end - start. Out
 * forms mirror the in forms, and in-out forms join a half-size copy of each at the middle. The
 * functions ending in D are the derivatives by value and must be changed together with their
 * curves. Linear and Spring clamp value; the other curves apply their formulas outside 0..1 as
 * well.
 */
#include "foundation/animation/easing_function.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace corvane {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;
// Differentiating 2^x brings out this factor, so it appears in the slopes of the exponential and
// elastic curves.
constexpr float kLn2 = EasingFunction::NATURAL_LOG_OF_2;

// With this overshoot EaseInBack dips about 10% of the change below start, near value 0.42.
constexpr float kBackOvershoot = 1.70158f;
// The in-out form stretches the overshoot so that each half overshoots about as far as a whole
// EaseInBack does.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// This is 2.75 squared, so the first arc, 7.5625 * value^2, reaches exactly 1 at value 1 / 2.75.
// Changing one of the two constants alone would break the joins between arcs.
constexpr float kBounceFactor = 7.5625f;
constexpr float kBounceDivision = 2.75f;

constexpr float kElasticPeriod = 0.3f;
// With the amplitude equal to the change, the swing starts a quarter period early.
constexpr float kElasticShift = kElasticPeriod / 4;
// Angular frequency in radians per unit of value: one full swing every 0.3.
constexpr float kElasticFrequency = 2 * kPi / kElasticPeriod;

// The arc of the bounce that `value` falls in: the arc's middle and the height it rises to there.
struct BounceArc {
  float middle;
  float height;
};

// The boundaries lie at about 0.364, 0.727 and 0.909. Each arc is a parabola that meets its
// neighbour at height 1: the second has half-width 0.5 / 2.75, which adds 0.25 to its 0.75.
BounceArc BounceArcAt(float value) {
  if (value < 1 / kBounceDivision) return {0, 0};
  if (value < 2 / kBounceDivision) return {1.5f / kBounceDivision, 0.75f};
  if (value < 2.5f / kBounceDivision) return {2.25f / kBounceDivision, 0.9375f};
  return {2.625f / kBounceDivision, 0.984375f};
}

// The decaying swing of the elastic curves, as a fraction of the change. `offset` is the time
// before the end (negative) on the way in and after the beginning on the way out.
float ElasticInSwing(float offset) {
  // At offset 0 the shift puts the sine at -90 degrees, so the swing is -1; callers subtract it to
  // land on the full change. At offset -1 it has shrunk to about 0.5 * 2^-10.
  return std::exp2(10 * offset) * std::sin((offset - kElasticShift) * kElasticFrequency);
}

float ElasticInSwingD(float offset) {
  const float phase = (offset - kElasticShift) * kElasticFrequency;
  // Product rule: the first term comes from the growing exponential, the second from the sine.
  return std::exp2(10 * offset) *
         (10 * kLn2 * std::sin(phase) + kElasticFrequency * std::cos(phase));
}

float ElasticOutSwing(float offset) {
  // Starts at -1 for offset 0, which cancels the change the callers add, and then fades towards 0.
  return std::exp2(-10 * offset) * std::sin((offset - kElasticShift) * kElasticFrequency);
}

float ElasticOutSwingD(float offset) {
  const float phase = (offset - kElasticShift) * kElasticFrequency;
  return std::exp2(-10 * offset) *
         (-10 * kLn2 * std::sin(phase) + kElasticFrequency * std::cos(phase));
}

// Spring's shape over 0..1: a sine whose frequency rises, damped towards the end, plus the
// straight way, boosted early so that it overshoots.
float SpringShape(float value) {
  // Value must not exceed 1, since pow of a negative base with a fractional exponent is NaN;
  // Spring and SpringD clamp for this. The damping is 0 at value 1, which makes the curve end
  // exactly on 1.
  const float wave =
      std::sin(value * kPi * (0.2f + 2.5f * value * value * value)) * std::pow(1 - value, 2.2f);
  // The boost falls from 2.2 to 1. At value 0.5 the wave is about 0.157, so the result is 0.657 *
  // 1.6, about 1.05: already past the end.
  return (wave + value) * (1 + 1.2f * (1 - value));
}

float SpringShapeD(float value) {
  const float cube = value * value * value;
  const float phase = value * kPi * (0.2f + 2.5f * cube);
  // The phase is kPi * (0.2 * value + 2.5 * value^4), whose derivative has 10 * value^3.
  const float phase_d = kPi * (0.2f + 10 * cube);
  const float damping = std::pow(1 - value, 2.2f);
  const float damping_d = -2.2f * std::pow(1 - value, 1.2f);
  const float way = std::sin(phase) * damping + value;
  // The closing 1 is the slope of the straight part, `value`.
  const float way_d = std::cos(phase) * phase_d * damping + std::sin(phase) * damping_d + 1;
  const float boost = 1 + 1.2f * (1 - value);
  constexpr float boost_d = -1.2f;
  return way_d * boost + way * boost_d;
}

}  // namespace

float EasingFunction::Linear(float start, float end, float value) {
  // Value 1.5 returns end here, whereas EaseInQuad would go on to 2.25 times the change.
  return start + (end - start) * std::clamp(value, 0.0f, 1.0f);
}

float EasingFunction::EaseInQuad(float start, float end, float value) {
  return start + (end - start) * value * value;
}

float EasingFunction::EaseOutQuad(float start, float end, float value) {
  // Equals 1 - (value - 1)^2 of the change: 0.75 at value 0.5.
  return start - (end - start) * value * (value - 2);
}

float EasingFunction::EaseInOutQuad(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return start + change / 2 * doubled * doubled;
  // The second half is the out curve on a fresh 0..1 range. At value 0.75, rest is 0.5 and the
  // bracket is -1.75, giving 0.875 of the change.
  const float rest = doubled - 1;
  return start - change / 2 * (rest * (rest - 2) - 1);
}

float EasingFunction::EaseInCubic(float start, float end, float value) {
  return start + (end - start) * value * value * value;
}

float EasingFunction::EaseOutCubic(float start, float end, float value) {
  const float back = value - 1;
  // `back` runs from -1 to 0 and its cube keeps the sign, so adding 1 gives 0..1: value 0.5 yields
  // 0.875.
  return start + (end - start) * (back * back * back + 1);
}

float EasingFunction::EaseInOutCubic(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return start + change / 2 * doubled * doubled * doubled;
  const float back = doubled - 2;
  // The bracket runs from 1 to 2, so this half covers the upper half of the change: value 0.75
  // gives 1.875 / 2 = 0.9375.
  return start + change / 2 * (back * back * back + 2);
}

float EasingFunction::EaseInQuart(float start, float end, float value) {
  const float square = value * value;
  return start + (end - start) * square * square;
}

float EasingFunction::EaseOutQuart(float start, float end, float value) {
  const float back = value - 1;
  const float square = back * back;
  // An even power loses the sign of `back`, so it is subtracted here where the cubic and quintic
  // forms add: value 0.5 gives 1 - 0.0625 = 0.9375.
  return start - (end - start) * (square * square - 1);
}

float EasingFunction::EaseInOutQuart(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return start + change / 2 * doubled * doubled * doubled * doubled;
  const float back = doubled - 2;
  // Same sign rule as EaseOutQuart; the bracket goes from -1 to -2 and the minus turns it into
  // 1..2.
  return start - change / 2 * (back * back * back * back - 2);
}

float EasingFunction::EaseInQuint(float start, float end, float value) {
  const float square = value * value;
  return start + (end - start) * square * square * value;
}

float EasingFunction::EaseOutQuint(float start, float end, float value) {
  const float back = value - 1;
  const float square = back * back;
  // The fifth power is odd, so the sign survives: value 0.5 gives 1 - 0.03125 = 0.96875.
  return start + (end - start) * (square * square * back + 1);
}

float EasingFunction::EaseInOutQuint(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) {
    const float square = doubled * doubled;
    return start + change / 2 * square * square * doubled;
  }
  const float back = doubled - 2;
  const float square = back * back;
  return start + change / 2 * (square * square * back + 2);
}

float EasingFunction::EaseInSine(float start, float end, float value) {
  const float change = end - start;
  // A quarter of a cosine wave: 1 - cos grows from 0 to 1 as the angle goes from 0 to 90 degrees.
  return start + change - change * std::cos(value * kHalfPi);
}

float EasingFunction::EaseOutSine(float start, float end, float value) {
  return start + (end - start) * std::sin(value * kHalfPi);
}

float EasingFunction::EaseInOutSine(float start, float end, float value) {
  // Half a cosine wave covers both halves without a branch, passing the midpoint at value 0.5.
  return start - (end - start) / 2 * (std::cos(kPi * value) - 1);
}

float EasingFunction::EaseInExpo(float start, float end, float value) {
  // Lands exactly on end at value 1; at value 0 it stands 2^-10, about a thousandth, of the change
  // away from start.
  return start + (end - start) * std::exp2(10 * (value - 1));
}

float EasingFunction::EaseOutExpo(float start, float end, float value) {
  return start + (end - start) * (1 - std::exp2(-10 * value));
}

float EasingFunction::EaseInOutExpo(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return start + change / 2 * std::exp2(10 * (doubled - 1));
  // At the join the power is 1 in both branches, so each gives half of the change.
  return start + change / 2 * (2 - std::exp2(-10 * (doubled - 1)));
}

float EasingFunction::EaseInCirc(float start, float end, float value) {
  // Follows a quarter circle: value 0.6 gives 1 - 0.8 = 0.2. Beyond -1..1 the root's argument is
  // negative and the result is NaN.
  return start - (end - start) * (std::sqrt(1 - value * value) - 1);
}

float EasingFunction::EaseOutCirc(float start, float end, float value) {
  const float back = value - 1;
  return start + (end - start) * std::sqrt(1 - back * back);
}

float EasingFunction::EaseInOutCirc(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return start - change / 2 * (std::sqrt(1 - doubled * doubled) - 1);
  const float back = doubled - 2;
  // `back` goes from -1 to 0, so the root rises from 0 to 1 and this half starts at the midpoint.
  return start + change / 2 * (std::sqrt(1 - back * back) + 1);
}

float EasingFunction::Spring(float start, float end, float value) {
  return start + (end - start) * SpringShape(std::clamp(value, 0.0f, 1.0f));
}

float EasingFunction::EaseInBounce(float start, float end, float value) {
  const float change = end - start;
  // The out bounce played backwards and upside down: value 0.5 gives 1 - 0.765625 = 0.234375.
  // Passing 0 as start keeps the real start from being counted twice.
  return start + change - EaseOutBounce(0, change, 1 - value);
}

float EasingFunction::EaseOutBounce(float start, float end, float value) {
  const BounceArc arc = BounceArcAt(value);
  const float along = value - arc.middle;
  // At value 0.5 the second arc applies: its middle is about 0.545, the squared part adds 0.015625
  // to 0.75, and the result is 0.765625 of the change.
  return start + (end - start) * (kBounceFactor * along * along + arc.height);
}

float EasingFunction::EaseInOutBounce(float start, float end, float value) {
  const float change = end - start;
  if (value < 0.5f) return start + EaseInBounce(0, change, value * 2) / 2;
  // Only the eased part is halved; start stays outside, which is why the inner calls begin at 0.
  return start + change / 2 + EaseOutBounce(0, change, value * 2 - 1) / 2;
}

float EasingFunction::EaseInBack(float start, float end, float value) {
  // The last bracket is negative until value is about 0.63, so the curve first moves away from
  // end: value 0.5 gives about -0.088 of the change.
  return start + (end - start) * value * value * ((kBackOvershoot + 1) * value - kBackOvershoot);
}

float EasingFunction::EaseOutBack(float start, float end, float value) {
  const float back = value - 1;
  // Mirror of EaseInBack: it passes end and returns, standing at about 1.088 of the change at
  // value 0.5.
  return start + (end - start) * (back * back * ((kBackOvershoot + 1) * back + kBackOvershoot) + 1);
}

float EasingFunction::EaseInOutBack(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) {
    return start + change / 2 * doubled * doubled *
                       ((kBackInOutOvershoot + 1) * doubled - kBackInOutOvershoot);
  }
  const float back = doubled - 2;
  return start +
         change / 2 * (back * back * ((kBackInOutOvershoot + 1) * back + kBackInOutOvershoot) + 2);
}

// The elastic curves pin their ends: the swing formula alone misses them by a fraction of 2^-10.
float EasingFunction::EaseInElastic(float start, float end, float value) {
  if (value == 0) return start;
  if (value == 1) return end;
  // The swing ends at -1, so subtracting it adds the full change.
  return start - (end - start) * ElasticInSwing(value - 1);
}

float EasingFunction::EaseOutElastic(float start, float end, float value) {
  if (value == 0) return start;
  if (value == 1) return end;
  const float change = end - start;
  return start + change + change * ElasticOutSwing(value);
}

float EasingFunction::EaseInOutElastic(float start, float end, float value) {
  if (value == 0) return start;
  if (value == 1) return end;
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return start - change / 2 * ElasticInSwing(doubled - 1);
  // At the middle the swing is -1 in both branches, so both give start plus half the change.
  return start + change + change / 2 * ElasticOutSwing(doubled - 1);
}

// From here on the functions return slopes per unit of value. Where value is elapsed time over a
// duration, divide by that duration to get a speed.
float EasingFunction::LinearD(float start, float end, float /*value*/) {
  return end - start;
}

float EasingFunction::EaseInQuadD(float start, float end, float value) {
  return 2 * (end - start) * value;
}

float EasingFunction::EaseOutQuadD(float start, float end, float value) {
  return 2 * (end - start) * (1 - value);
}

float EasingFunction::EaseInOutQuadD(float start, float end, float value) {
  const float change = end - start;
  // The 4 combines the power 2, the halved change and the factor 2 that doubling value adds twice.
  if (value * 2 < 1) return 4 * change * value;
  return 4 * change * (1 - value);
}

float EasingFunction::EaseInCubicD(float start, float end, float value) {
  return 3 * (end - start) * value * value;
}

float EasingFunction::EaseOutCubicD(float start, float end, float value) {
  const float back = value - 1;
  return 3 * (end - start) * back * back;
}

float EasingFunction::EaseInOutCubicD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  // Halving the change and doubling value cancel out in the slope, so only the factor from the
  // power remains.
  if (doubled < 1) return 3 * change * doubled * doubled;
  const float back = doubled - 2;
  return 3 * change * back * back;
}

float EasingFunction::EaseInQuartD(float start, float end, float value) {
  return 4 * (end - start) * value * value * value;
}

float EasingFunction::EaseOutQuartD(float start, float end, float value) {
  const float back = value - 1;
  // `back` is negative up to value 1 and so is its cube; the minus makes the slope follow the sign
  // of the change.
  return -4 * (end - start) * back * back * back;
}

float EasingFunction::EaseInOutQuartD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return 4 * change * doubled * doubled * doubled;
  const float back = doubled - 2;
  return -4 * change * back * back * back;
}

float EasingFunction::EaseInQuintD(float start, float end, float value) {
  const float square = value * value;
  return 5 * (end - start) * square * square;
}

float EasingFunction::EaseOutQuintD(float start, float end, float value) {
  const float back = value - 1;
  const float square = back * back;
  return 5 * (end - start) * square * square;
}

float EasingFunction::EaseInOutQuintD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  // The fourth power below drops the sign, so one formula serves both halves: value 0.75 gives
  // -0.5 and a slope of 5 * 0.0625 = 0.3125 times the change.
  const float from_end = doubled < 1 ? doubled : doubled - 2;
  const float square = from_end * from_end;
  return 5 * change * square * square;
}

float EasingFunction::EaseInSineD(float start, float end, float value) {
  return (end - start) * kHalfPi * std::sin(value * kHalfPi);
}

float EasingFunction::EaseOutSineD(float start, float end, float value) {
  return (end - start) * kHalfPi * std::cos(value * kHalfPi);
}

float EasingFunction::EaseInOutSineD(float start, float end, float value) {
  // Zero at both ends and steepest at the middle, where it is half of pi times the change.
  return (end - start) / 2 * kPi * std::sin(kPi * value);
}

float EasingFunction::EaseInExpoD(float start, float end, float value) {
  return (end - start) * 10 * kLn2 * std::exp2(10 * (value - 1));
}

float EasingFunction::EaseOutExpoD(float start, float end, float value) {
  return (end - start) * 10 * kLn2 * std::exp2(-10 * value);
}

float EasingFunction::EaseInOutExpoD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return change * 10 * kLn2 * std::exp2(10 * (doubled - 1));
  // Both branches meet at 10 * ln 2, about 6.93 times the change, so the slope has no jump at the
  // middle.
  return change * 10 * kLn2 * std::exp2(-10 * (doubled - 1));
}

float EasingFunction::EaseInCircD(float start, float end, float value) {
  // Value 0.6 gives 0.6 / 0.8 = 0.75 times the change. The circle turns vertical at value 1, where
  // the divisor becomes 0.
  return (end - start) * value / std::sqrt(1 - value * value);
}

float EasingFunction::EaseOutCircD(float start, float end, float value) {
  const float back = value - 1;
  // The vertical end is at value 0 here; the minus offsets the negative `back`.
  return -(end - start) * back / std::sqrt(1 - back * back);
}

float EasingFunction::EaseInOutCircD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return change * doubled / std::sqrt(1 - doubled * doubled);
  const float back = doubled - 2;
  // The slope grows without bound towards the middle from either side, as the two arcs meet where
  // both are vertical.
  return -change * back / std::sqrt(1 - back * back);
}

float EasingFunction::SpringD(float start, float end, float value) {
  return (end - start) * SpringShapeD(std::clamp(value, 0.0f, 1.0f));
}

float EasingFunction::EaseInBounceD(float start, float end, float value) {
  // Running value backwards and subtracting the curve each flip the sign, so the mirrored slope is
  // used unchanged.
  return EaseOutBounceD(0, end - start, 1 - value);
}

float EasingFunction::EaseOutBounceD(float start, float end, float value) {
  const BounceArc arc = BounceArcAt(value);
  // Negative before an arc's middle and positive after it, so the slope jumps where arcs meet. At
  // value 0.5 it is about -0.69 times the change.
  return 2 * kBounceFactor * (end - start) * (value - arc.middle);
}

float EasingFunction::EaseInOutBounceD(float start, float end, float value) {
  const float change = end - start;
  if (value < 0.5f) return EaseInBounceD(0, change, value * 2);
  return EaseOutBounceD(0, change, value * 2 - 1);
}

float EasingFunction::EaseInBackD(float start, float end, float value) {
  // Derived from (s + 1) * value^3 - s * value^2, with s the overshoot; it is negative until value
  // passes about 0.42.
  return (end - start) * value * (3 * (kBackOvershoot + 1) * value - 2 * kBackOvershoot);
}

float EasingFunction::EaseOutBackD(float start, float end, float value) {
  const float back = value - 1;
  return (end - start) * back * (3 * (kBackOvershoot + 1) * back + 2 * kBackOvershoot);
}

float EasingFunction::EaseInOutBackD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) {
    return change * doubled * (3 * (kBackInOutOvershoot + 1) * doubled - 2 * kBackInOutOvershoot);
  }
  const float back = doubled - 2;
  return change * back * (3 * (kBackInOutOvershoot + 1) * back + 2 * kBackInOutOvershoot);
}

float EasingFunction::EaseInElasticD(float start, float end, float value) {
  // Carries the minus of EaseInElastic. The pinned ends have no counterpart here: the swing's own
  // slope is returned at 0 and 1 too.
  return -(end - start) * ElasticInSwingD(value - 1);
}

float EasingFunction::EaseOutElasticD(float start, float end, float value) {
  return (end - start) * ElasticOutSwingD(value);
}

float EasingFunction::EaseInOutElasticD(float start, float end, float value) {
  const float change = end - start;
  const float doubled = value * 2;
  if (doubled < 1) return -change * ElasticInSwingD(doubled - 1);
  return change * ElasticOutSwingD(doubled - 1);
}

EasingFunctionDelegate EasingFunction::GetEasingFunction(Ease easing_function) {
  // There is no default case, so a number that matches no enumerator, for example one cast from
  // stored data, reaches the throw below.
  switch (easing_function) {
    case Ease::EaseInQuad:
      return EaseInQuad;
    case Ease::EaseOutQuad:
      return EaseOutQuad;
    case Ease::EaseInOutQuad:
      return EaseInOutQuad;
    case Ease::EaseInCubic:
      return EaseInCubic;
    case Ease::EaseOutCubic:
      return EaseOutCubic;
    case Ease::EaseInOutCubic:
      return EaseInOutCubic;
    case Ease::EaseInQuart:
      return EaseInQuart;
    case Ease::EaseOutQuart:
      return EaseOutQuart;
    case Ease::EaseInOutQuart:
      return EaseInOutQuart;
    case Ease::EaseInQuint:
      return EaseInQuint;
    case Ease::EaseOutQuint:
      return EaseOutQuint;
    case Ease::EaseInOutQuint:
      return EaseInOutQuint;
    case Ease::EaseInSine:
      return EaseInSine;
    case Ease::EaseOutSine:
      return EaseOutSine;
    case Ease::EaseInOutSine:
      return EaseInOutSine;
    case Ease::EaseInExpo:
      return EaseInExpo;
    case Ease::EaseOutExpo:
      return EaseOutExpo;
    case Ease::EaseInOutExpo:
      return EaseInOutExpo;
    case Ease::EaseInCirc:
      return EaseInCirc;
    case Ease::EaseOutCirc:
      return EaseOutCirc;
    case Ease::EaseInOutCirc:
      return EaseInOutCirc;
    case Ease::Linear:
      return Linear;
    case Ease::Spring:
      return Spring;
    case Ease::EaseInBounce:
      return EaseInBounce;
    case Ease::EaseOutBounce:
      return EaseOutBounce;
    case Ease::EaseInOutBounce:
      return EaseInOutBounce;
    case Ease::EaseInBack:
      return EaseInBack;
    case Ease::EaseOutBack:
      return EaseOutBack;
    case Ease::EaseInOutBack:
      return EaseInOutBack;
    case Ease::EaseInElastic:
      return EaseInElastic;
    case Ease::EaseOutElastic:
      return EaseOutElastic;
    case Ease::EaseInOutElastic:
      return EaseInOutElastic;
  }
  throw std::invalid_argument("unknown Ease " + std::to_string(static_cast<int>(easing_function)));
}

EasingFunctionDelegate EasingFunction::GetEasingFunctionDerivative(Ease easing_function) {
  // Must pair each Ease with the derivative of the curve GetEasingFunction returns for it; a new
  // curve needs a case in both switches.
  switch (easing_function) {
    case Ease::EaseInQuad:
      return EaseInQuadD;
    case Ease::EaseOutQuad:
      return EaseOutQuadD;
    case Ease::EaseInOutQuad:
      return EaseInOutQuadD;
    case Ease::EaseInCubic:
      return EaseInCubicD;
    case Ease::EaseOutCubic:
      return EaseOutCubicD;
    case Ease::EaseInOutCubic:
      return EaseInOutCubicD;
    case Ease::EaseInQuart:
      return EaseInQuartD;
    case Ease::EaseOutQuart:
      return EaseOutQuartD;
    case Ease::EaseInOutQuart:
      return EaseInOutQuartD;
    case Ease::EaseInQuint:
      return EaseInQuintD;
    case Ease::EaseOutQuint:
      return EaseOutQuintD;
    case Ease::EaseInOutQuint:
      return EaseInOutQuintD;
    case Ease::EaseInSine:
      return EaseInSineD;
    case Ease::EaseOutSine:
      return EaseOutSineD;
    case Ease::EaseInOutSine:
      return EaseInOutSineD;
    case Ease::EaseInExpo:
      return EaseInExpoD;
    case Ease::EaseOutExpo:
      return EaseOutExpoD;
    case Ease::EaseInOutExpo:
      return EaseInOutExpoD;
    case Ease::EaseInCirc:
      return EaseInCircD;
    case Ease::EaseOutCirc:
      return EaseOutCircD;
    case Ease::EaseInOutCirc:
      return EaseInOutCircD;
    case Ease::Linear:
      return LinearD;
    case Ease::Spring:
      return SpringD;
    case Ease::EaseInBounce:
      return EaseInBounceD;
    case Ease::EaseOutBounce:
      return EaseOutBounceD;
    case Ease::EaseInOutBounce:
      return EaseInOutBounceD;
    case Ease::EaseInBack:
      return EaseInBackD;
    case Ease::EaseOutBack:
      return EaseOutBackD;
    case Ease::EaseInOutBack:
      return EaseInOutBackD;
    case Ease::EaseInElastic:
      return EaseInElasticD;
    case Ease::EaseOutElastic:
      return EaseOutElasticD;
    case Ease::EaseInOutElastic:
      return EaseInOutElasticD;
  }
  throw std::invalid_argument("unknown Ease " + std::to_string(static_cast<int>(easing_function)));
}

}  // namespace corvane
