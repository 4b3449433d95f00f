#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnimatorState {
  std::string name;
  double length = 1;  // seconds
  bool loop = false;
  // Where a state that does not loop goes when it reaches its end; none: it holds its last pose.
  std::optional<std::string> next;
};

// A parameter test on a transition: a bool parameter equal to `expected` (0 or 1), or an integer
// parameter equal to `expected`.
struct AnimatorCondition {
  enum class Kind { Bool, Integer };
  Kind kind = Kind::Bool;
  std::string parameter;
  int expected = 0;

  static AnimatorCondition IfBool(std::string parameter, bool expected) {
    return {Kind::Bool, std::move(parameter), expected ? 1 : 0};
  }
  static AnimatorCondition IfInteger(std::string parameter, int expected) {
    return {Kind::Integer, std::move(parameter), expected};
  }
};

// Fires when its trigger is set (if it names one) and its condition holds (if it has one); a
// transition with neither never fires.
struct AnimatorTransition {
  static constexpr const char* kAnyState = "*";

  std::string from;     // a state's name, or kAnyState
  std::string trigger;  // empty: no trigger needed
  std::string to;
  std::optional<AnimatorCondition> condition;
};

// The states of an animator and the ways between them, as scene data. Shared by every animator
// that plays it, so it is never changed once in use.
struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // tried in this order
  std::string default_state;

  const AnimatorState* FindState(const std::string& name) const {
    for (const AnimatorState& state : states) {
      if (state.name == name) return &state;
    }
    return nullptr;
  }
};

}  // namespace engine
