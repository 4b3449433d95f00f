/*
 * Checks a timer that turns elapsed clock time into progress along an easing curve, and then the
 * curves themselves. The timer tests activate it on the headless engine's clock and advance that
 * clock by running frames, so the times are repeatable. The curve tests need no engine: they walk
 * one table that pairs each enum value with its function, its derivative and its end points.
 * Curves take a start, an end and a value, and expected results are given as fractions of the way
 * between the two.
 */
#include "foundation/animation/time_interpolator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/animation/easing_function.h"
#include "tests/support/test_support.h"

namespace corvane {
namespace {

using Ease = EasingFunction::Ease;

// One headless frame, in milliseconds.
constexpr double kFrameMs = engine::HeadlessBackend::kFrameDelta * 1000;

// Gives the timer tests an engine whose clock advances by kFrameMs per frame at time scale 1.
class TimeInterpolatorTest : public testing::HeadlessTest {};

TEST_F(TimeInterpolatorTest, NeverActivatedReadsFinishedWithNoProgress) {
  RunFrames(3);
  // Without Activate the timer has no clock to read, yet it reports its full 500 ms as elapsed and
  // none left, while the interpolation stays at 0. Progress of 0 therefore does not imply that a
  // timer is still waiting to finish.
  const TimeInterpolator timer(500);
  EXPECT_FALSE(timer.IsActive());
  EXPECT_EQ(timer.GetInterpolation(), 0);
  EXPECT_EQ(timer.TimeElapsedMs(), 500);
  EXPECT_EQ(timer.TimeLeftMs(), 0);
}

TEST_F(TimeInterpolatorTest, RunsThroughItsCurveAndStopsAtTheEnd) {
  RunFrames(1);
  TimeInterpolator linear(100);
  TimeInterpolator cubic(100, EasingFunction::EaseInCubic);
  linear.Activate(engine().time());
  cubic.Activate(engine().time());

  RunFrames(3);  // 50 ms
  EXPECT_TRUE(linear.IsActive());
  EXPECT_NEAR(linear.TimeElapsedMs(), 3 * kFrameMs, 1e-6);
  EXPECT_NEAR(linear.TimeLeftMs(), 100 - 3 * kFrameMs, 1e-6);
  // Half of the 100 ms has passed, so linear gives 0.5 and the cubic 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_NEAR(linear.GetInterpolation(), 0.5, 1e-5);
  EXPECT_NEAR(cubic.GetInterpolation(), 0.125, 1e-5);

  // Seven frames make about 116.7 ms. Uncapped, the cubic would read 1.167 cubed, about 1.59,
  // instead of exactly 1.
  RunFrames(4);  // past the end: the cap keeps the cubic from overshooting
  EXPECT_FALSE(linear.IsActive());
  EXPECT_EQ(linear.TimeElapsedMs(), 100);
  EXPECT_EQ(linear.TimeLeftMs(), 0);
  EXPECT_EQ(linear.GetInterpolation(), 1);
  EXPECT_EQ(cubic.GetInterpolation(), 1);
}

TEST_F(TimeInterpolatorTest, ZeroDurationIsDoneAtOnceAndReadsTheCurvesEnd) {
  // Dividing elapsed time by duration would be 0 / 0 here, hence the NaN check. The timer must
  // read the curve at value 1 instead, both right after Activate and in later frames.
  TimeInterpolator timer(0, EasingFunction::EaseOutBack);
  timer.Activate(engine().time());
  EXPECT_FALSE(timer.IsActive());
  EXPECT_FALSE(std::isnan(timer.GetInterpolation()));
  EXPECT_FLOAT_EQ(timer.GetInterpolation(), 1);
  EXPECT_EQ(timer.TimeElapsedMs(), 0);
  EXPECT_EQ(timer.TimeLeftMs(), 0);
  RunFrames(2);
  EXPECT_FLOAT_EQ(timer.GetInterpolation(), 1);
}

TEST_F(TimeInterpolatorTest, ScaledClockStandsStillAtTimeScaleZeroWhileUnscaledRuns) {
  RunFrames(1);
  TimeInterpolator scaled(1000);
  // A null curve means linear progress, and the last argument selects the unscaled clock.
  TimeInterpolator unscaled(1000, nullptr, true);
  // Set before both timers start, so no scaled time can slip in between activation and the first
  // frame.
  engine().time().set_time_scale(0);
  scaled.Activate(engine().time());
  unscaled.Activate(engine().time());

  RunFrames(6);
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_EQ(scaled.TimeElapsedMs(), 0);
  EXPECT_EQ(scaled.GetInterpolation(), 0);
  EXPECT_NEAR(unscaled.TimeElapsedMs(), 6 * kFrameMs, 1e-6);
  // Six frames are 100 ms, a tenth of the 1000 ms duration.
  EXPECT_NEAR(unscaled.GetInterpolation(), 0.1, 1e-5);

  engine().time().set_time_scale(1);
  RunFrames(6);
  // Only the six frames since the scale returned to 1 count; the six frozen ones are not made up
  // afterwards.
  EXPECT_NEAR(scaled.TimeElapsedMs(), 6 * kFrameMs, 1e-6);
}

TEST_F(TimeInterpolatorTest, ActivateRestartsAFinishedTimer) {
  TimeInterpolator timer(50);
  timer.Activate(engine().time());
  // About 83 ms, well past the 50 ms duration.
  RunFrames(5);
  ASSERT_FALSE(timer.IsActive());

  timer.Activate(engine().time());
  // No frame runs between Activate and these checks, so the restart must take the current time as
  // its new origin to read 0.
  EXPECT_TRUE(timer.IsActive());
  EXPECT_EQ(timer.TimeElapsedMs(), 0);
  EXPECT_EQ(timer.GetInterpolation(), 0);
  RunFrames(1);
  EXPECT_NEAR(timer.TimeElapsedMs(), kFrameMs, 1e-6);
}

// One row of the table shared by the curve tests.
struct Curve {
  Ease ease;
  // Written out apart from the enum, so that reordering or inserting an enum value fails a test
  // instead of silently changing the numbers.
  int number;
  EasingFunctionDelegate function;
  EasingFunctionDelegate derivative;
  // Where the curve stands at value 0 and value 1, as fractions of the way.
  float at_zero;
  // Expected from the formula and not always 1: EaseOutExpo stops 1/1024 short of its end.
  float at_one;
};

// The in-out version squeezes each half into half the range, so its gap is half as large, 1/2048
// at either end.
constexpr float kExpoGap = 1.0f / 1024;  // 2^-10: Expo has no special case at the ends

const std::vector<Curve>& AllCurves() {
  using E = EasingFunction;
  // Built on the first call and shared after that. A new ease needs a row here and a new count in
  // the size check below.
  static const std::vector<Curve> curves = {
      {Ease::EaseInQuad, 0, E::EaseInQuad, E::EaseInQuadD, 0, 1},
      {Ease::EaseOutQuad, 1, E::EaseOutQuad, E::EaseOutQuadD, 0, 1},
      {Ease::EaseInOutQuad, 2, E::EaseInOutQuad, E::EaseInOutQuadD, 0, 1},
      {Ease::EaseInCubic, 3, E::EaseInCubic, E::EaseInCubicD, 0, 1},
      {Ease::EaseOutCubic, 4, E::EaseOutCubic, E::EaseOutCubicD, 0, 1},
      {Ease::EaseInOutCubic, 5, E::EaseInOutCubic, E::EaseInOutCubicD, 0, 1},
      {Ease::EaseInQuart, 6, E::EaseInQuart, E::EaseInQuartD, 0, 1},
      {Ease::EaseOutQuart, 7, E::EaseOutQuart, E::EaseOutQuartD, 0, 1},
      {Ease::EaseInOutQuart, 8, E::EaseInOutQuart, E::EaseInOutQuartD, 0, 1},
      {Ease::EaseInQuint, 9, E::EaseInQuint, E::EaseInQuintD, 0, 1},
      {Ease::EaseOutQuint, 10, E::EaseOutQuint, E::EaseOutQuintD, 0, 1},
      {Ease::EaseInOutQuint, 11, E::EaseInOutQuint, E::EaseInOutQuintD, 0, 1},
      {Ease::EaseInSine, 12, E::EaseInSine, E::EaseInSineD, 0, 1},
      {Ease::EaseOutSine, 13, E::EaseOutSine, E::EaseOutSineD, 0, 1},
      {Ease::EaseInOutSine, 14, E::EaseInOutSine, E::EaseInOutSineD, 0, 1},
      {Ease::EaseInExpo, 15, E::EaseInExpo, E::EaseInExpoD, kExpoGap, 1},
      {Ease::EaseOutExpo, 16, E::EaseOutExpo, E::EaseOutExpoD, 0, 1 - kExpoGap},
      {Ease::EaseInOutExpo, 17, E::EaseInOutExpo, E::EaseInOutExpoD, kExpoGap / 2,
       1 - kExpoGap / 2},
      {Ease::EaseInCirc, 18, E::EaseInCirc, E::EaseInCircD, 0, 1},
      {Ease::EaseOutCirc, 19, E::EaseOutCirc, E::EaseOutCircD, 0, 1},
      {Ease::EaseInOutCirc, 20, E::EaseInOutCirc, E::EaseInOutCircD, 0, 1},
      {Ease::Linear, 21, E::Linear, E::LinearD, 0, 1},
      {Ease::Spring, 22, E::Spring, E::SpringD, 0, 1},
      {Ease::EaseInBounce, 23, E::EaseInBounce, E::EaseInBounceD, 0, 1},
      {Ease::EaseOutBounce, 24, E::EaseOutBounce, E::EaseOutBounceD, 0, 1},
      {Ease::EaseInOutBounce, 25, E::EaseInOutBounce, E::EaseInOutBounceD, 0, 1},
      {Ease::EaseInBack, 26, E::EaseInBack, E::EaseInBackD, 0, 1},
      {Ease::EaseOutBack, 27, E::EaseOutBack, E::EaseOutBackD, 0, 1},
      {Ease::EaseInOutBack, 28, E::EaseInOutBack, E::EaseInOutBackD, 0, 1},
      {Ease::EaseInElastic, 29, E::EaseInElastic, E::EaseInElasticD, 0, 1},
      {Ease::EaseOutElastic, 30, E::EaseOutElastic, E::EaseOutElasticD, 0, 1},
      {Ease::EaseInOutElastic, 31, E::EaseInOutElastic, E::EaseInOutElasticD, 0, 1},
  };
  return curves;
}

struct Range {
  float start;
  float end;
};

// A rising and a falling range, neither starting at 0, so that a curve mixing up start, end and
// change shows.
const Range kRanges[] = {{2, 10}, {5, -3}};

TEST(EasingFunctionTest, EveryEaseHasItsNumberAndMapsToItsCurveAndDerivative) {
  // Without this check a forgotten row would go unnoticed, because the loops only visit rows that
  // exist.
  ASSERT_EQ(AllCurves().size(), 32u);
  for (const Curve& curve : AllCurves()) {
    SCOPED_TRACE("Ease " + std::to_string(curve.number));
    EXPECT_EQ(static_cast<int>(curve.ease), curve.number);
    EXPECT_EQ(EasingFunction::GetEasingFunction(curve.ease), curve.function);
    EXPECT_EQ(EasingFunction::GetEasingFunctionDerivative(curve.ease), curve.derivative);
  }
  // 32 and -1 lie just outside the valid numbers 0 to 31, and both lookups must throw instead of
  // returning a null function.
  EXPECT_THROW(EasingFunction::GetEasingFunction(static_cast<Ease>(32)), std::invalid_argument);
  EXPECT_THROW(EasingFunction::GetEasingFunctionDerivative(static_cast<Ease>(-1)),
               std::invalid_argument);
}

TEST(EasingFunctionTest, EveryCurveStartsAndEndsWhereItShould) {
  for (const Curve& curve : AllCurves()) {
    // EaseInExpo at 0 shows the scaling: from 2 to 10 it gives 2 + 8/1024, about 2.0078, and from
    // 5 to -3 it gives 5 - 8/1024, about 4.9922. The tolerance of 1e-5 is far below that gap, so
    // the end values in the table really are tested.
    for (const Range range : kRanges) {
      SCOPED_TRACE("Ease " + std::to_string(curve.number) + " from " + std::to_string(range.start) +
                   " to " + std::to_string(range.end));
      const float change = range.end - range.start;
      EXPECT_NEAR(curve.function(range.start, range.end, 0), range.start + change * curve.at_zero,
                  1e-5);
      EXPECT_NEAR(curve.function(range.start, range.end, 1), range.start + change * curve.at_one,
                  1e-5);
    }
  }
}

TEST(EasingFunctionTest, CurvesPassThroughKnownPoints) {
  using E = EasingFunction;
  struct Point {
    const char* name;
    EasingFunctionDelegate function;
    float value;
    float fraction;  // of the way from start to end
  };
  // The points cover behaviour that the ends cannot show. Linear and Spring clamp values outside
  // 0..1 whereas EaseInCubic does not, and EaseInBack first dips below its start. EaseOutExpo at
  // 0.5 is 1 - 2^-5 = 0.96875, and EaseOutSine at 1/3 is the sine of 30 degrees, 0.5.
  const Point points[] = {
      {"EaseInOutCirc", E::EaseInOutCirc, 0.25f, 0.0669873f},
      {"EaseInOutCirc", E::EaseInOutCirc, 0.5f, 0.5f},
      {"EaseInOutCirc", E::EaseInOutCirc, 0.75f, 0.9330127f},
      {"Linear", E::Linear, 1.5f, 1},
      {"Linear", E::Linear, -0.5f, 0},
      {"EaseInCubic", E::EaseInCubic, 0.5f, 0.125f},
      {"EaseInCubic", E::EaseInCubic, 1.5f, 3.375f},  // no clamp: it overshoots
      {"EaseInOutQuad", E::EaseInOutQuad, 0.25f, 0.125f},
      {"EaseInOutQuad", E::EaseInOutQuad, 0.75f, 0.875f},
      {"EaseOutSine", E::EaseOutSine, 1.0f / 3, 0.5f},
      {"EaseOutExpo", E::EaseOutExpo, 0.5f, 0.96875f},
      {"EaseOutBounce", E::EaseOutBounce, 0.5f, 0.765625f},
      {"EaseInBack", E::EaseInBack, 0.5f, -0.0876975f},
      {"EaseInOutElastic", E::EaseInOutElastic, 0.5f, 0.5f},
      {"Spring", E::Spring, 0.5f, 1.0510158f},
      {"Spring", E::Spring, 2, 1},
  };
  for (const Point& point : points) {
    SCOPED_TRACE(std::string(point.name) + " at " + std::to_string(point.value));
    // The range 2 to 10 turns a fraction into 2 + 8 * fraction: EaseOutBounce at 0.5 must give 2 +
    // 8 * 0.765625 = 8.125.
    EXPECT_NEAR(point.function(2, 10, point.value), 2 + 8 * point.fraction, 1e-4);
  }
}

TEST(EasingFunctionTest, DerivativesMatchCentralDifferences) {
  // Inside 0..1, off the halfway point where the in-out curves join (Circ's slope is infinite
  // there and at its ends) and clear of the joints of the bounce arcs, where the slope jumps.
  const float values[] = {0.05f, 0.2f, 0.4f, 0.6f, 0.8f, 0.97f};
  // A compromise: a larger step blurs the bend of the curve, while a smaller one magnifies float
  // rounding. Near 10 a float is exact to about 1e-6, which over a spacing of 2e-3 costs roughly
  // 5e-4 in the slope.
  constexpr float kStep = 1e-3f;
  for (const Curve& curve : AllCurves()) {
    for (const Range range : kRanges) {
      for (const float value : values) {
        SCOPED_TRACE("Ease " + std::to_string(curve.number) + " at " + std::to_string(value) +
                     " from " + std::to_string(range.start));
        const float above = value + kStep;
        const float below = value - kStep;
        // Both the difference and the spacing are taken in double. The spacing comes from the
        // rounded floats that were really passed in, not from 2 * kStep, so rounding of the inputs
        // does not distort the slope.
        const double numeric = (static_cast<double>(curve.function(range.start, range.end, above)) -
                                curve.function(range.start, range.end, below)) /
                               (static_cast<double>(above) - below);
        const double analytic = curve.derivative(range.start, range.end, value);
        // Allows 1% of the slope but never less than 0.01, so steep curves get room and flat ones
        // are not held to a tolerance near zero. A slope of 8, as Linear has from 2 to 10, may be
        // off by 0.08.
        EXPECT_NEAR(analytic, numeric, 1e-2 * std::max(1.0, std::abs(analytic)));
      }
    }
  }
}

}  // namespace
}  // namespace corvane
