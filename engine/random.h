#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's source of randomness. One seed gives one sequence on every machine: the draws are
// made from the generator's raw output, not through the standard library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : generator_(seed) {}

  void Seed(std::uint64_t seed) { generator_.seed(seed); }

  // An integer from [a, b): b never comes out. Gives a when b <= a.
  int Range(int a, int b);
  // A float from [a, b], both ends included.
  float Range(float a, float b);
  // A float from [0, 1], both ends included.
  float Value() { return Range(0.0f, 1.0f); }

  // For algorithms that take a standard generator (shuffles).
  std::mt19937_64& generator() { return generator_; }

 private:
  // Uniform in [0, bound), bound > 0.
  std::uint64_t Below(std::uint64_t bound);

  std::mt19937_64 generator_;
};

}  // namespace engine
