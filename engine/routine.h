#pragma once

// Routines: functions that run over frames, written as C++20 coroutines returning `Routine`.
//
// The rules, in one place:
// - A routine is started on a host component (Component::StartRoutine) and runs at once, on the
//   calling thread, up to its first wait.
// - It belongs to its host: when the host's object is deactivated or destroyed, or the host
//   itself is destroyed, the routine stops and is never resumed again. It can also be stopped by
//   its handle or together with all of its host's routines.
// - It can wait for: scaled seconds (WaitForSeconds), unscaled seconds (WaitForSecondsRealtime),
//   the next fixed step (WaitForFixedStep), the next frame (NextFrame), a condition
//   (WaitUntil / WaitWhile), or another routine (co_await a handle, or co_await a Routine value,
//   which starts it on the same host and waits for it to end).
// - Every wait except a fixed-step wait and a routine wait resumes in the frame's routine pass
//   (after the per-frame callbacks), never earlier than the next frame, even for 0 seconds or a
//   condition that already holds. Fixed-step waits resume in the next fixed step, after the fixed
//   callbacks; while the time scale is 0 there are no fixed steps, so they wait.
// - A routine waiting for another resumes as soon as that one ends, whether it finished or was
//   stopped.
// - An exception escaping a routine is logged at error level and ends that routine only.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Routine;

enum class RoutineWait {
  None,
  Seconds,
  UnscaledSeconds,
  FixedStep,
  Frame,
  Until,
  While,
  Routine,
  Ready,
};

struct RoutineState {
  std::coroutine_handle<> handle;
  Component* host = nullptr;  // cleared when the routine ends
  RoutineWait wait = RoutineWait::None;
  double wake_time = 0;
  std::int64_t suspended_frame = 0;
  std::int64_t suspended_fixed_step = 0;
  std::function<bool()> condition;
  std::vector<std::weak_ptr<RoutineState>> waiters;  // routines awaiting this one
  std::exception_ptr error;
  bool running = false;  // inside a resume right now
  bool finished = false;
  bool stopped = false;

  bool ended() const { return finished || stopped; }
};

// A weak handle to a started routine. Awaiting it waits until the routine ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}

  bool IsRunning() const {
    auto state = state_.lock();
    return state && !state->ended();
  }
  explicit operator bool() const { return !state_.expired(); }
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }

  bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(std::coroutine_handle<> awaiting) const;
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept { state->finished = true; }
    void unhandled_exception() noexcept {
      state->error = std::current_exception();
      state->finished = true;
    }

    // `co_await OtherRoutine()` starts it on this routine's host and waits for it.
    RoutineHandle await_transform(Routine&& child);
    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) noexcept {
      return static_cast<Awaitable&&>(awaitable);
    }
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

 private:
  friend class RoutineScheduler;
  explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> Release() {
    auto handle = handle_;
    handle_ = nullptr;
    return handle;
  }

  std::coroutine_handle<promise_type> handle_;
};

// Waits. Each one marks the awaiting routine's state; the scheduler decides when it resumes.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
  void await_resume() const noexcept {}
};

struct WaitForFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> routine);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> routine);
  void await_resume() const noexcept {}
};

// Owns every running routine of one engine and resumes them in the frame's passes.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Component& host, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAllOf(const Component& host);
  void StopAll();

  // The frame's passes (see engine.h for where they stand in the frame).
  void ResumeFixedStepWaits(std::int64_t fixed_step, double fixed_time);
  void ResumeFrameWaits(std::int64_t frame, double time, double unscaled_time);

  std::size_t running_count() const;

 private:
  void Resume(const std::shared_ptr<RoutineState>& state);
  void End(const std::shared_ptr<RoutineState>& state);
  void ResumeReady();
  void Sweep();

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<std::shared_ptr<RoutineState>> ready_;
  int passes_running_ = 0;
};

}  // namespace engine
