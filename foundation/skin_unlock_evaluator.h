#pragma once

namespace corvane {

// The skin unlock rules, reached from here through the one evaluator the economy registers (a
// service locator, so this folder never looks up at the economy). Main thread only.
class SkinUnlockEvaluator {
 public:
  virtual ~SkinUnlockEvaluator() = default;

  // Re-checks every unlock rule against the current stats.
  virtual void EvaluateAll() = 0;

  // Null while none is registered. The registrant clears itself before it goes away.
  static SkinUnlockEvaluator* Current() { return current_; }
  static void SetCurrent(SkinUnlockEvaluator* evaluator) { current_ = evaluator; }

 private:
  static inline SkinUnlockEvaluator* current_ = nullptr;
};

}  // namespace corvane
