#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/presentation/animator_controller.h"

namespace engine {

// Plays the states of an AnimatorController, moved between them by named parameters (triggers,
// bools, integers) and by the ends of states. It holds no poses: the state's name and time are
// what the back end and the game read.
//
// Each Advance does at most one of: enter the default state (when none is playing yet), take the
// first transition whose trigger and condition hold, or move time on (wrapping a looping state,
// going to a finished state's next one). A trigger stays set until a transition uses it or it is
// reset. Disabling the animator forgets its state and parameters, so re-enabling starts over from
// the default state, unless keep_state_on_disable is set.
class Animator : public Cloneable<Animator>, public Animated {
 public:
  using StateHook = std::function<void(Animator&)>;
  using HookId = int;

  Animator() = default;
  // Copies the settings and parameters; not the playback nor the hooks, which belong to the
  // listeners of the original.
  Animator(const Animator& other);

  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;
  bool use_unscaled_time = false;
  bool keep_state_on_disable = false;

  // Unknown names read false or 0.
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool GetTrigger(const std::string& name) const;
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { integers_[name] = value; }
  int GetInteger(const std::string& name) const;

  // Enters `state` at once, at that fraction of its length. An unknown state is logged and
  // changes nothing.
  bool Play(const std::string& state, double normalized_time = 0);

  bool has_state() const { return current_.has_value(); }
  // Empty while no state plays.
  const std::string& current_state() const;
  bool IsInState(const std::string& name) const { return current_ && current_->name == name; }
  double state_time() const { return time_; }  // seconds into the current state
  double state_length() const { return current_ ? current_->length : 0; }
  double normalized_time() const;

  // Raised with the state's name each time a state is entered, after that state's own hooks.
  Event<const std::string&> state_entered_event;
  // Calls `hook` each time `state` is entered. A hook that plays the state it is entering
  // changes its time without being called again.
  HookId OnStateEnter(std::string state, StateHook hook);
  void RemoveStateHook(HookId id);

  void OnEnable() override;
  void OnDisable() override;
  void Advance(double scaled_delta, double unscaled_delta) override;

 private:
  struct Hook {
    HookId id;
    std::string state;
    StateHook call;
  };

  void EnterDefault(const AnimatorController& playing);
  void Enter(const AnimatorState& state, double time);
  bool TryTransition(const AnimatorController& playing);
  bool Holds(const AnimatorCondition& condition) const;
  void MoveTime(const AnimatorController& playing, double delta);
  void Warn(const std::string& message) const;

  std::map<std::string, bool> triggers_;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> integers_;
  std::optional<AnimatorState> current_;
  double time_ = 0;
  std::vector<Hook> hooks_;
  HookId next_hook_id_ = 1;
  std::vector<std::string> entering_;  // states whose hooks are running, innermost last
  const AnimatorController* warned_default_for_ = nullptr;
};

}  // namespace engine
