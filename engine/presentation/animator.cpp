/*
 * Runs a state machine over the controller's states and tells listeners when a state is entered.
 * Advance drives it step by step and Play jumps in from outside; both reach Enter, which sets
 * state and time before it runs the hooks and the event. Hooks receive the animator and may call
 * back into it, so the callers of Enter hold the controller in a local pointer, and Enter works on
 * copies of what a hook could change.
 */
#include "engine/presentation/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"

namespace engine {

// Members not listed keep their defaults, so the copy has no current state and OnEnable or its
// first Advance enters the default one.
Animator::Animator(const Animator& other)
    : Cloneable<Animator>(other),
      Animated(other),
      controller(other.controller),
      speed(other.speed),
      use_unscaled_time(other.use_unscaled_time),
      keep_state_on_disable(other.keep_state_on_disable),
      triggers_(other.triggers_),
      bools_(other.bools_),
      integers_(other.integers_) {}

bool Animator::GetTrigger(const std::string& name) const {
  const auto found = triggers_.find(name);
  return found != triggers_.end() && found->second;
}

bool Animator::GetBool(const std::string& name) const {
  const auto found = bools_.find(name);
  return found != bools_.end() && found->second;
}

int Animator::GetInteger(const std::string& name) const {
  const auto found = integers_.find(name);
  return found == integers_.end() ? 0 : found->second;
}

bool Animator::Play(const std::string& state, double normalized_time) {
  // Held for the call: a hook may swap the controller out.
  const auto playing = controller;
  const AnimatorState* target = playing ? playing->FindState(state) : nullptr;
  if (target == nullptr) {
    Warn("has no state '" + state + "' to play");
    return false;
  }
  // A negative fraction starts at 0, but one above 1 is not cut here: 1.5 of a 2-second state
  // gives time 3, which the next MoveTime wraps or clamps.
  Enter(*target, std::max(0.0, normalized_time) * target->length);
  return true;
}

const std::string& Animator::current_state() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string kNone;
  return current_ ? current_->name : kNone;
}

double Animator::normalized_time() const {
  if (!current_) return 0;
  // A state without length counts as finished, which also avoids dividing by zero.
  return current_->length > 0 ? time_ / current_->length : 1;
}

Animator::HookId Animator::OnStateEnter(std::string state, StateHook hook) {
  const HookId id = next_hook_id_++;
  hooks_.push_back({id, std::move(state), std::move(hook)});
  return id;
}

void Animator::RemoveStateHook(HookId id) {
  std::erase_if(hooks_, [id](const Hook& hook) { return hook.id == id; });
}

void Animator::OnEnable() {
  const auto playing = controller;
  // A state kept through a disable goes on from where it stopped.
  if (playing && !current_) EnterDefault(*playing);
}

void Animator::OnDisable() {
  if (keep_state_on_disable) return;
  current_.reset();
  time_ = 0;
  triggers_.clear();
  bools_.clear();
  integers_.clear();
}

void Animator::Advance(double scaled_delta, double unscaled_delta) {
  const auto playing = controller;
  if (!playing) return;
  // Entering the default state uses up this call; its delta is not added, so the state starts at
  // exactly 0.
  if (!current_) {
    EnterDefault(*playing);
    return;
  }
  if (TryTransition(*playing)) return;
  MoveTime(*playing, (use_unscaled_time ? unscaled_delta : scaled_delta) * speed);
}

void Animator::EnterDefault(const AnimatorController& playing) {
  const AnimatorState* state = playing.FindState(playing.default_state);
  if (state != nullptr) {
    Enter(*state, 0);
    return;
  }
  // Once per controller: this would otherwise repeat every frame.
  if (warned_default_for_ == &playing) return;
  warned_default_for_ = &playing;
  Warn("has no default state '" + playing.default_state + "'");
}

void Animator::Enter(const AnimatorState& state, double time) {
  // Set before any hook runs, so hooks read the new state. The copy survives a change of
  // controller and lets MoveTime clear next without touching shared data.
  current_ = state;
  time_ = time;
  const std::string name = state.name;
  // A state whose hooks are already running only gets its new time. This ends cycles too: if A's
  // hook plays B and B's hook plays A, the second entry of A stops here.
  if (std::find(entering_.begin(), entering_.end(), name) != entering_.end()) return;

  // Collected first because a hook may add or remove hooks, which would break a loop over hooks_.
  // A hook removed by an earlier one in this round is still called.
  std::vector<StateHook> due;
  for (const Hook& hook : hooks_) {
    if (hook.state == name) due.push_back(hook.call);
  }
  entering_.push_back(name);
  for (const StateHook& hook : due) hook(*this);
  state_entered_event.Invoke(name);
  entering_.pop_back();
}

bool Animator::TryTransition(const AnimatorController& playing) {
  for (const AnimatorTransition& transition : playing.transitions) {
    if (transition.from != AnimatorTransition::kAnyState && transition.from != current_->name) {
      continue;
    }
    const bool by_trigger = !transition.trigger.empty();
    if (!by_trigger && !transition.condition) continue;
    if (by_trigger && !GetTrigger(transition.trigger)) continue;
    if (transition.condition && !Holds(*transition.condition)) continue;
    // A condition keeps holding; going to the state already playing would restart it every frame.
    if (!by_trigger && transition.to == current_->name) continue;
    const AnimatorState* target = playing.FindState(transition.to);
    // The trigger is still set at this point, so a later transition can use it.
    if (target == nullptr) continue;
    // Reset before Enter, so a hook that sets the same trigger again keeps it set.
    if (by_trigger) ResetTrigger(transition.trigger);
    Enter(*target, 0);
    return true;
  }
  return false;
}

bool Animator::Holds(const AnimatorCondition& condition) const {
  switch (condition.kind) {
    case AnimatorCondition::Kind::Bool:
      // An unset parameter reads false, so a test for false holds from the start.
      return GetBool(condition.parameter) == (condition.expected != 0);
    case AnimatorCondition::Kind::Integer:
      return GetInteger(condition.parameter) == condition.expected;
  }
  return false;
}

void Animator::MoveTime(const AnimatorController& playing, double delta) {
  const double length = current_->length;
  time_ += delta;
  if (current_->loop) {
    if (length <= 0) {
      time_ = 0;
      return;
    }
    // With length 2, time 2.5 wraps to 0.5. Under a negative speed fmod keeps the sign, so -0.5
    // becomes 1.5 by adding the length.
    time_ = std::fmod(time_, length);
    if (time_ < 0) time_ += length;
    return;
  }
  time_ = std::clamp(time_, 0.0, std::max(0.0, length));
  // Time beyond the end is dropped: the next state starts at 0.
  if (time_ < length || !current_->next) return;
  const AnimatorState* next = playing.FindState(*current_->next);
  if (next == nullptr) {
    Warn("has no state '" + *current_->next + "' to follow '" + current_->name + "'");
    // Cleared on the animator's own copy, so the warning comes once per entry and not every frame.
    current_->next.reset();
    return;
  }
  Enter(*next, 0);
}

void Animator::Warn(const std::string& message) const {
  Log::Warning("Animator on '" + name() + "' " + message);
}

}  // namespace engine
