#pragma once

namespace corvane {

// A curve: maps `value` (0 at the beginning, 1 at the end) onto the way from `start` to `end`.
// A plain function pointer: every curve is a static function, and timers copy it freely.
using EasingFunctionDelegate = float (*)(float start, float end, float value);

// The easing curves: Robert Penner's equations for a duration of 1, unclamped, plus Spring. Each
// returns start + (end - start) * f(value); its twin with the suffix D returns the derivative with
// respect to value. The Expo curves have no special case at the ends: EaseInExpo(0) is 2^-10 of the
// way, not 0. The D twins are the slopes of the formulas and ignore the clamp of Linear and Spring.
class EasingFunction final {
 public:
  enum class Ease {
    EaseInQuad = 0,
    EaseOutQuad = 1,
    EaseInOutQuad = 2,
    EaseInCubic = 3,
    EaseOutCubic = 4,
    EaseInOutCubic = 5,
    EaseInQuart = 6,
    EaseOutQuart = 7,
    EaseInOutQuart = 8,
    EaseInQuint = 9,
    EaseOutQuint = 10,
    EaseInOutQuint = 11,
    EaseInSine = 12,
    EaseOutSine = 13,
    EaseInOutSine = 14,
    EaseInExpo = 15,
    EaseOutExpo = 16,
    EaseInOutExpo = 17,
    EaseInCirc = 18,
    EaseOutCirc = 19,
    EaseInOutCirc = 20,
    Linear = 21,
    Spring = 22,
    EaseInBounce = 23,
    EaseOutBounce = 24,
    EaseInOutBounce = 25,
    EaseInBack = 26,
    EaseOutBack = 27,
    EaseInOutBack = 28,
    EaseInElastic = 29,
    EaseOutElastic = 30,
    EaseInOutElastic = 31,
  };

  static constexpr float NATURAL_LOG_OF_2 = 0.693147181f;

  EasingFunction() = delete;

  // Throws std::invalid_argument for a value outside the enumeration.
  static EasingFunctionDelegate GetEasingFunction(Ease easing_function);
  static EasingFunctionDelegate GetEasingFunctionDerivative(Ease easing_function);

  // The value is clamped to 0..1.
  static float Linear(float start, float end, float value);

  static float EaseInQuad(float start, float end, float value);
  static float EaseOutQuad(float start, float end, float value);
  static float EaseInOutQuad(float start, float end, float value);
  static float EaseInCubic(float start, float end, float value);
  static float EaseOutCubic(float start, float end, float value);
  static float EaseInOutCubic(float start, float end, float value);
  static float EaseInQuart(float start, float end, float value);
  static float EaseOutQuart(float start, float end, float value);
  static float EaseInOutQuart(float start, float end, float value);
  static float EaseInQuint(float start, float end, float value);
  static float EaseOutQuint(float start, float end, float value);
  static float EaseInOutQuint(float start, float end, float value);
  static float EaseInSine(float start, float end, float value);
  static float EaseOutSine(float start, float end, float value);
  static float EaseInOutSine(float start, float end, float value);
  static float EaseInExpo(float start, float end, float value);
  static float EaseOutExpo(float start, float end, float value);
  static float EaseInOutExpo(float start, float end, float value);
  static float EaseInCirc(float start, float end, float value);
  static float EaseOutCirc(float start, float end, float value);
  static float EaseInOutCirc(float start, float end, float value);
  // Overshoots and settles; the value is clamped to 0..1.
  static float Spring(float start, float end, float value);
  static float EaseInBounce(float start, float end, float value);
  static float EaseOutBounce(float start, float end, float value);
  static float EaseInOutBounce(float start, float end, float value);
  static float EaseInBack(float start, float end, float value);
  static float EaseOutBack(float start, float end, float value);
  static float EaseInOutBack(float start, float end, float value);
  static float EaseInElastic(float start, float end, float value);
  static float EaseOutElastic(float start, float end, float value);
  static float EaseInOutElastic(float start, float end, float value);

  static float LinearD(float start, float end, float value);
  static float EaseInQuadD(float start, float end, float value);
  static float EaseOutQuadD(float start, float end, float value);
  static float EaseInOutQuadD(float start, float end, float value);
  static float EaseInCubicD(float start, float end, float value);
  static float EaseOutCubicD(float start, float end, float value);
  static float EaseInOutCubicD(float start, float end, float value);
  static float EaseInQuartD(float start, float end, float value);
  static float EaseOutQuartD(float start, float end, float value);
  static float EaseInOutQuartD(float start, float end, float value);
  static float EaseInQuintD(float start, float end, float value);
  static float EaseOutQuintD(float start, float end, float value);
  static float EaseInOutQuintD(float start, float end, float value);
  static float EaseInSineD(float start, float end, float value);
  static float EaseOutSineD(float start, float end, float value);
  static float EaseInOutSineD(float start, float end, float value);
  static float EaseInExpoD(float start, float end, float value);
  static float EaseOutExpoD(float start, float end, float value);
  static float EaseInOutExpoD(float start, float end, float value);
  static float EaseInCircD(float start, float end, float value);
  static float EaseOutCircD(float start, float end, float value);
  static float EaseInOutCircD(float start, float end, float value);
  static float SpringD(float start, float end, float value);
  static float EaseInBounceD(float start, float end, float value);
  static float EaseOutBounceD(float start, float end, float value);
  static float EaseInOutBounceD(float start, float end, float value);
  static float EaseInBackD(float start, float end, float value);
  static float EaseOutBackD(float start, float end, float value);
  static float EaseInOutBackD(float start, float end, float value);
  static float EaseInElasticD(float start, float end, float value);
  static float EaseOutElasticD(float start, float end, float value);
  static float EaseInOutElasticD(float start, float end, float value);
};

}  // namespace corvane
