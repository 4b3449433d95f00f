#include "engine/random.h"

#include <algorithm>

namespace engine {
namespace {

// The float draw picks one of 2^24 + 1 evenly spaced points of [0, 1], ends included; 2^24 is the
// float's precision, so every point is exact.
constexpr std::uint64_t kFloatSteps = std::uint64_t{1} << 24;

}  // namespace

std::uint64_t Random::Below(std::uint64_t bound) {
  // Rejecting the few lowest raw values leaves a count that bound divides, so no result is
  // favoured.
  const std::uint64_t rejected = (0 - bound) % bound;
  while (true) {
    const std::uint64_t raw = generator_();
    if (raw >= rejected) return raw % bound;
  }
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(a + static_cast<std::int64_t>(Below(span)));
}

float Random::Range(float a, float b) {
  const std::uint64_t step = Below(kFloatSteps + 1);
  if (step == 0) return a;
  if (step == kFloatSteps) return b;
  const double t = static_cast<double>(step) / static_cast<double>(kFloatSteps);
  const auto value = static_cast<float>(a + (static_cast<double>(b) - a) * t);
  return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace engine
