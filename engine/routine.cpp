/*
 * Runs coroutines in steps on behalf of host components. Start takes over the coroutine's frame
 * and runs it to its first wait; each awaiter's await_suspend notes in the shared RoutineState
 * what it waits for, and the two per-step passes resume those that are due. End destroys the frame
 * and queues the routines awaiting it in ready_, which ResumeReady drains. Ended entries left in
 * routines_ by a pass are removed by Sweep at its end.
 */
#include "engine/routine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

using PromiseHandle = std::coroutine_handle<Routine::promise_type>;

// Sums of frame deltas drift by a few ulps; a wait of 0.1 s at 60 frames per second must still end
// on the sixth frame.
constexpr double kTimeEpsilon = 1e-9;

RoutineState& StateOf(PromiseHandle routine) { return *routine.promise().state; }

// The clock of the engine the routine's host lives in. Every wait happens inside a started routine,
// which has a host until it ends.
const Time& ClockOf(const RoutineState& state) {
  if (state.host == nullptr) throw std::logic_error("a routine waited outside of any host");
  return state.host->engine().time();
}

// Recording the current frame and fixed step keeps a wait from ending in the pass it began in: one
// made in frame 12 is skipped by the pass for 12 and looked at in 13.
void MarkSuspended(RoutineState& state, RoutineWait wait) {
  const Time& time = ClockOf(state);
  state.wait = wait;
  state.suspended_frame = time.frame_count();
  state.suspended_fixed_step = time.fixed_step_count();
}

std::string HostName(const RoutineState& state) {
  return state.host != nullptr ? state.host->game_object().name() : std::string("?");
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  // A self-move would otherwise destroy the frame it is meant to keep. Nulling the source leaves
  // one owner to destroy it.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Awaiting a routine starts it on the same host, so StopAllOf on that host reaches both. Stopping
// only the parent does not stop the child.
RoutineHandle Routine::promise_type::await_transform(Routine&& child) {
  Component* host = state->host;
  if (host == nullptr) throw std::logic_error("a routine awaited another outside of any host");
  return host->StartRoutine(std::move(child));
}

void RoutineHandle::await_suspend(std::coroutine_handle<> awaiting) const {
  // The handle arrives without its promise type; rebuilding it from the address is valid only
  // because the awaiting coroutine is a Routine.
  auto routine = PromiseHandle::from_address(awaiting.address());
  RoutineState& waiter = StateOf(routine);
  MarkSuspended(waiter, RoutineWait::Routine);
  if (auto awaited = state_.lock()) awaited->waiters.push_back(routine.promise().state);
}

void WaitForSeconds::await_suspend(PromiseHandle routine) const {
  RoutineState& state = StateOf(routine);
  MarkSuspended(state, RoutineWait::Seconds);
  state.wake_time = ClockOf(state).time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(PromiseHandle routine) const {
  RoutineState& state = StateOf(routine);
  MarkSuspended(state, RoutineWait::UnscaledSeconds);
  state.wake_time = ClockOf(state).unscaled_time() + seconds;
}

void WaitForFixedStep::await_suspend(PromiseHandle routine) const {
  MarkSuspended(StateOf(routine), RoutineWait::FixedStep);
}

void NextFrame::await_suspend(PromiseHandle routine) const {
  MarkSuspended(StateOf(routine), RoutineWait::Frame);
}

void WaitUntil::await_suspend(PromiseHandle routine) {
  RoutineState& state = StateOf(routine);
  MarkSuspended(state, RoutineWait::Until);
  // Moved into the state, where the frame pass tests it; Resume drops it again.
  state.condition = std::move(condition);
}

void WaitWhile::await_suspend(PromiseHandle routine) {
  RoutineState& state = StateOf(routine);
  MarkSuspended(state, RoutineWait::While);
  state.condition = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  auto handle = routine.Release();
  if (!handle) return RoutineHandle();
  std::shared_ptr<RoutineState> state = handle.promise().state;
  state->handle = handle;
  // The host must be set before the first Resume, since a wait in the routine's first step reads
  // the clock through it.
  state->host = &host;
  routines_.push_back(state);
  RoutineHandle result(state);
  Resume(state);
  ResumeReady();
  return result;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
  // A routine already on the call stack must not be resumed again, nor one whose frame is gone.
  if (state->ended() || state->running) return;
  state->wait = RoutineWait::None;
  state->condition = nullptr;
  state->running = true;
  state->handle.resume();
  state->running = false;
  // Logged before End, which clears the host that HostName reads.
  if (state->error) {
    try {
      std::rethrow_exception(state->error);
    } catch (const std::exception& error) {
      Log::Error("Routine on \"" + HostName(*state) + "\" failed: " + error.what());
    } catch (...) {
      Log::Error("Routine on \"" + HostName(*state) + "\" failed with an unknown error");
    }
    state->error = nullptr;
  }
  if (state->finished || state->stopped) End(state);
}

void RoutineScheduler::End(const std::shared_ptr<RoutineState>& state) {
  if (state->handle) {
    state->handle.destroy();
    state->handle = nullptr;
  }
  state->host = nullptr;
  state->condition = nullptr;
  for (const auto& weak_waiter : state->waiters) {
    if (auto waiter = weak_waiter.lock(); waiter && !waiter->ended()) {
      // Waiters are queued instead of resumed here, so stopping a routine runs none of their code
      // on the spot. They continue at the next ResumeReady.
      waiter->wait = RoutineWait::Ready;
      ready_.push_back(waiter);
    }
  }
  state->waiters.clear();
}

void RoutineScheduler::ResumeReady() {
  while (!ready_.empty()) {
    // Resuming may queue more waiters, so the batch is moved out first and the outer loop repeats
    // until none are left.
    auto batch = std::move(ready_);
    ready_.clear();
    for (const auto& state : batch) {
      // An entry resumed meanwhile by a nested call no longer waits as Ready and is passed over.
      if (state->wait == RoutineWait::Ready) Resume(state);
    }
  }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto state = handle.state();
  if (!state || state->ended()) return;
  state->stopped = true;
  // A routine that stops itself (or its own host) mid-step is ended once it suspends.
  if (!state->running) End(state);
}

// Entries are marked and ended but stay in the list, so a resume pass under way keeps its indices.
void RoutineScheduler::StopAllOf(const Component& host) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    const auto state = routines_[i];
    if (state->host == &host && !state->ended()) {
      state->stopped = true;
      if (!state->running) End(state);
    }
  }
}

void RoutineScheduler::StopAll() {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    const auto state = routines_[i];
    if (!state->ended()) {
      state->stopped = true;
      if (!state->running) End(state);
    }
  }
  // Ending routines above may have queued their waiters, which must not run any more.
  ready_.clear();
  routines_.clear();
}

void RoutineScheduler::ResumeFixedStepWaits(std::int64_t fixed_step, double fixed_time) {
  (void)fixed_time;
  // Taken once, so routines started during the pass are not visited until the next one.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const RoutineState& waiting = *routines_[i];
    if (waiting.ended() || waiting.wait != RoutineWait::FixedStep) continue;
    if (waiting.suspended_fixed_step >= fixed_step) continue;
    // Held while it runs: the list may grow under it.
    const auto state = routines_[i];
    Resume(state);
    ResumeReady();
  }
  Sweep();
}

void RoutineScheduler::ResumeFrameWaits(std::int64_t frame, double time, double unscaled_time) {
  ResumeReady();
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const RoutineState& waiting = *routines_[i];
    if (waiting.ended() || waiting.suspended_frame >= frame) continue;
    const bool conditional =
        waiting.wait == RoutineWait::Until || waiting.wait == RoutineWait::While;
    bool due = false;
    switch (waiting.wait) {
      case RoutineWait::Seconds: due = time + kTimeEpsilon >= waiting.wake_time; break;
      case RoutineWait::UnscaledSeconds:
        due = unscaled_time + kTimeEpsilon >= waiting.wake_time;
        break;
      case RoutineWait::Frame: due = true; break;
      default: break;
    }
    if (!due && !conditional) continue;
    // Held from here: a condition or the routine itself may start others and grow the list.
    const auto state = routines_[i];
    if (conditional) {
      try {
        const bool holds = state->condition();
        // WaitUntil is due when the condition turns true, WaitWhile when it turns false.
        due = state->wait == RoutineWait::Until ? holds : !holds;
      } catch (const std::exception& error) {
        Log::Error("Routine condition on \"" + HostName(*state) + "\" failed: " + error.what());
        // A condition that throws ends its routine; otherwise it would throw and be logged again
        // every frame.
        state->stopped = true;
        End(state);
      }
    }
    if (due) Resume(state);
    ResumeReady();
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  // A routine still on the call stack stays listed even if ended, because Resume has yet to
  // destroy its frame.
  std::erase_if(routines_, [](const auto& state) { return state->ended() && !state->running; });
}

// Counts every routine that has not ended, including those suspended in a wait.
std::size_t RoutineScheduler::running_count() const {
  return static_cast<std::size_t>(std::count_if(
      routines_.begin(), routines_.end(), [](const auto& state) { return !state->ended(); }));
}

}  // namespace engine
