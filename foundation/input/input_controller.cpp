/*
 * Turns the engine's polled mouse, touch and key state into gesture records and hands them to
 * registered listeners. Each update follows one touch, the first finger or else the mouse, from
 * start to end, and works out deltas, swipes and taps from the world positions kept between
 * frames. Listeners on a UI layer hear input only while that layer is the highest one in use;
 * those on layer -1 hear it whichever layer is on top. Registering and unregistering run as
 * routines that wait while records are being delivered, so a change may take effect later than the
 * call.
 */
#include "foundation/input/input_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/managers.h"

namespace corvane {

namespace {

// Clears the busy flag however the walk ends, so that waiting registrations can go on.
class DispatchingScope {
 public:
  // The flag ends false and is not put back to its earlier value, so two scopes must not be
  // nested: the inner one would clear it too early.
  explicit DispatchingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~DispatchingScope() { flag_ = false; }
  DispatchingScope(const DispatchingScope&) = delete;
  DispatchingScope& operator=(const DispatchingScope&) = delete;

 private:
  bool& flag_;
};

struct CurrentTouch {
  int id = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  engine::Vec2 screen_position;
};

}  // namespace

// A controller that cannot claim the single instance stays marked, and Update skips it, so one
// press is not handled by two controllers.
void InputController::Awake() { duplicate_ = !ClaimSingleInstance(*this); }

void InputController::Update() {
  if (duplicate_ || input_lock) return;
  HandleInput();
}

engine::Vec2 InputController::WorldPosition(engine::Vec2 screen) const {
  const engine::Camera* const camera = engine::Camera::main(engine());
  // Without a main camera there is no world to map into; the screen point is the best guess.
  return camera != nullptr ? camera->ScreenToWorld(screen) : screen;
}

void InputController::HandleInput() {
  const engine::InputState& input = engine().input();
  const bool down = input.mouse_down[0];
  const bool up = input.mouse_up[0];
  // A release made while input was locked went unread; the mouse is no longer held, so the next
  // press begins a touch of its own instead of moving a stale one.
  if (mouse_previously_down && !input.mouse_held[0] && !down && !up) mouse_previously_down = false;

  if (mouse_previously_down || down || up || !input.touches.empty()) {
    CurrentTouch touch;
    if (!input.touches.empty()) {
      // Only the first finger is followed, and it takes precedence over the mouse; other fingers
      // give no records.
      const engine::Touch& first = input.touches.front();
      touch = {first.id, first.phase, first.position};
    } else {
      touch.id = kMouseTouchId;
      touch.screen_position = input.mouse_position;
      // A press, two frames of holding and a release give Began, Moved, Moved, Ended, because a
      // press is stored in mouse_previously_down only after its own frame has been handled.
      if (down && !mouse_previously_down) {
        touch.phase = engine::TouchPhase::Began;
      } else if (up || !mouse_previously_down) {
        touch.phase = engine::TouchPhase::Ended;
      } else {
        // A held mouse counts as moving every frame, even when still.
        touch.phase = engine::TouchPhase::Moved;
      }
    }

    // A moved or ended touch reports how far it went since the last frame.
    const auto dispatch_delta = [&](engine::Vec2 position) {
      TouchDeltaInputDispatch delta;
      delta.start_position = touch_start_position;
      // Previous minus current, so the sign is opposite to the movement: going from x 2 to x 5
      // gives -3.
      delta.delta = touch_previous_position - position;
      delta.touch_id = touch.id;
      delta.phase = touch.phase;
      Dispatch(delta);
      // The previous position advances with each record, so a record covers one step and the steps
      // add up to the whole path.
      touch_previous_position = position;
    };

    switch (touch.phase) {
      case engine::TouchPhase::Began:
        touch_dispatched = false;
        touch_start_position = WorldPosition(touch.screen_position);
        touch_previous_position = touch_start_position;
        break;
      case engine::TouchPhase::Moved: {
        const engine::Vec2 position = WorldPosition(touch.screen_position);
        dispatch_delta(position);
        // The distance is measured from the start, not from the last frame, so a slow drag still
        // becomes a swipe once it has gone far enough. The flag limits a touch to one swipe,
        // however far it goes on.
        if (engine::Distance(touch_start_position, position) > kSwipeThreshold &&
            !touch_dispatched) {
          touch_dispatched = true;
          SwipeInputDispatch swipe;
          swipe.start_position = touch_start_position;
          swipe.end_position = position;
          swipe.direction = GetVectorDominantDirection(position - touch_start_position);
          swipe.touch_id = touch.id;
          Dispatch(swipe);
        }
        break;
      }
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled: {
        const engine::Vec2 position = WorldPosition(touch.screen_position);
        dispatch_delta(position);
        // A touch that has already swiped gives no tap, even if it comes back to its start.
        if (engine::Distance(touch_start_position, position) < kSwipeThreshold &&
            !touch_dispatched) {
          TapInputDispatch tap;
          tap.start_position = touch_start_position;
          tap.end_position = position;
          tap.touch_id = touch.id;
          Dispatch(tap);
        }
        touch_dispatched = false;
        break;
      }
      case engine::TouchPhase::Stationary:
        break;
    }

    // Sent for every phase, including Stationary, and after the gesture records of the same frame.
    // On Began the start and current positions are the same point.
    LowLevelTouchInputDispatch low_level;
    low_level.start_position = touch_start_position;
    low_level.current_position = WorldPosition(touch.screen_position);
    low_level.touch_id = touch.id;
    low_level.phase = touch.phase;
    Dispatch(low_level);

    mouse_previously_down = down || (mouse_previously_down && !up);
  }

  for (const int code : kKeys) {
    if (!input.KeyDown(code)) continue;
    KeyInputDispatch key;
    key.key_code = code;
    Dispatch(key);
  }
}

InputDirection InputController::GetVectorDominantDirection(engine::Vec2 vec) {
  // Ties go to the horizontal axis, and a zero vector counts as positive x: (3, -3) gives (1, 0,
  // 0), while (1, -2) gives (0, -1, 0).
  if (std::abs(vec.x) >= std::abs(vec.y)) {
    return vec.x >= 0 ? InputDirection{1, 0, 0} : InputDirection{-1, 0, 0};
  }
  return vec.y >= 0 ? InputDirection{0, 1, 0} : InputDirection{0, -1, 0};
}

template <class TListener>
void InputController::Deliver(const std::vector<std::shared_ptr<TListener>>& listeners,
                              const typename TListener::Dispatch& record) {
  const DispatchingScope scope(dispatching_input);
  // The list cannot change during the walk: every change waits while the busy flag is set.
  for (const auto& listener : listeners) {
    // With listeners on layers 0 and 2 the top layer is 2: the one on 0 is skipped, while those on
    // 2 and on -1 get the record.
    if (listener->ui_layer != -1 && listener->ui_layer != current_top_ui_layer) continue;
    if constexpr (std::is_same_v<TListener, LowLevelTouchInputListener>) {
      if (!listener->processor.has_target()) continue;
    }
    listener->Process(record);
  }
}

void InputController::Dispatch(const SwipeInputDispatch& record) {
  Deliver(swipe_input_listeners, record);
}

void InputController::Dispatch(const TapInputDispatch& record) {
  Deliver(tap_input_listeners, record);
}

void InputController::Dispatch(const LowLevelTouchInputDispatch& record) {
  Deliver(lowlevel_touch_input_listeners, record);
}

void InputController::Dispatch(const KeyInputDispatch& record) {
  Deliver(key_input_listeners, record);
}

void InputController::Dispatch(const TouchDeltaInputDispatch& record) {
  Deliver(touch_delta_input_listeners, record);
}

void InputController::AddInputListenerAtUiLayer(int ui_layer) {
  ++ui_layer_to_input_listener_count[ui_layer];
  SetNewTopUiLayer();
}

void InputController::RemoveInputListenerAtUiLayer(int ui_layer) {
  const auto found = ui_layer_to_input_listener_count.find(ui_layer);
  if (found == ui_layer_to_input_listener_count.end()) {
    engine::Log::Error("Attempting to remove listener at ui layer " + std::to_string(ui_layer) +
                       " while there is no such key registered");
  } else if (found->second <= 1) {
    // A layer leaves the map with its last listener, so that a layer nobody uses cannot stay on
    // top and block those below.
    ui_layer_to_input_listener_count.erase(found);
  } else {
    --found->second;
  }
  SetNewTopUiLayer();
}

void InputController::SetNewTopUiLayer() {
  // The map is ordered, so its last key is the highest layer in use. With no layered listener the
  // top is 0.
  current_top_ui_layer = ui_layer_to_input_listener_count.empty()
                             ? 0
                             : ui_layer_to_input_listener_count.rbegin()->first;
}

template <class TListener>
engine::Routine InputController::RegisterRoutine(std::shared_ptr<TListener> listener,
                                                 std::vector<std::shared_ptr<TListener>>& list,
                                                 int& registering) {
  // Counted before the wait, so an unregistration started in the meantime waits as well. Otherwise
  // it could run first and find nothing to remove, and the listener would then be added and stay.
  ++registering;
  while (dispatching_input) co_await engine::WaitForFixedStep{};
  if (listener->ui_layer != -1) AddInputListenerAtUiLayer(listener->ui_layer);
  list.push_back(listener);
  --registering;
}

// The listener is held by value, so it stays alive during the wait; the list and the counter are
// references to the controller's own members, and the counter is read again after each wait.
template <class TListener>
engine::Routine InputController::UnregisterRoutine(std::shared_ptr<TListener> listener,
                                                   std::vector<std::shared_ptr<TListener>>& list,
                                                   const int& registering) {
  // Never overtakes a registration of the same kind that is still waiting.
  while (dispatching_input || registering > 0) co_await engine::WaitForFixedStep{};
  if (listener->ui_layer != -1) RemoveInputListenerAtUiLayer(listener->ui_layer);
  // Matched by pointer, so the object returned by Register is needed; an unknown listener leaves
  // the list as it was.
  const auto found = std::find(list.begin(), list.end(), listener);
  if (found != list.end()) list.erase(found);
}

template <class TListener>
std::shared_ptr<TListener> InputController::RegisterIn(
    typename TListener::Processor processor, int ui_layer,
    std::vector<std::shared_ptr<TListener>>& list, int& registering) {
  auto listener = std::make_shared<TListener>(std::move(processor), ui_layer);
  // The listener is returned for a later Unregister, but it hears nothing until the routine has
  // put it in the list.
  StartRoutine(RegisterRoutine(listener, list, registering));
  return listener;
}

std::shared_ptr<SwipeInputListener> InputController::Register(SwipeInputProcessor processor,
                                                              int ui_layer) {
  return RegisterIn<SwipeInputListener>(std::move(processor), ui_layer, swipe_input_listeners,
                                        swipe_registers);
}

std::shared_ptr<TapInputListener> InputController::Register(TapInputProcessor processor,
                                                            int ui_layer) {
  return RegisterIn<TapInputListener>(std::move(processor), ui_layer, tap_input_listeners,
                                      tap_registers);
}

std::shared_ptr<LowLevelTouchInputListener> InputController::Register(
    LowLevelTouchInputProcessor processor, int ui_layer) {
  return RegisterIn<LowLevelTouchInputListener>(std::move(processor), ui_layer,
                                                lowlevel_touch_input_listeners,
                                                low_level_listeners_registering);
}

std::shared_ptr<KeyInputListener> InputController::Register(KeyInputProcessor processor,
                                                            int ui_layer) {
  return RegisterIn<KeyInputListener>(std::move(processor), ui_layer, key_input_listeners,
                                      key_listeners_registering);
}

std::shared_ptr<TouchDeltaInputListener> InputController::Register(
    TouchDeltaInputProcessor processor, int ui_layer) {
  return RegisterIn<TouchDeltaInputListener>(std::move(processor), ui_layer,
                                             touch_delta_input_listeners, touch_delta_registering);
}

void InputController::Unregister(const std::shared_ptr<SwipeInputListener>& listener) {
  if (listener) StartRoutine(UnregisterRoutine(listener, swipe_input_listeners, swipe_registers));
}

void InputController::Unregister(const std::shared_ptr<TapInputListener>& listener) {
  if (listener) StartRoutine(UnregisterRoutine(listener, tap_input_listeners, tap_registers));
}

void InputController::Unregister(const std::shared_ptr<LowLevelTouchInputListener>& listener) {
  if (listener) {
    StartRoutine(UnregisterRoutine(listener, lowlevel_touch_input_listeners,
                                   low_level_listeners_registering));
  }
}

void InputController::Unregister(const std::shared_ptr<KeyInputListener>& listener) {
  if (listener) {
    StartRoutine(UnregisterRoutine(listener, key_input_listeners, key_listeners_registering));
  }
}

void InputController::Unregister(const std::shared_ptr<TouchDeltaInputListener>& listener) {
  if (listener) {
    StartRoutine(UnregisterRoutine(listener, touch_delta_input_listeners, touch_delta_registering));
  }
}

engine::RoutineHandle InputController::LockInputFor(float seconds) {
  return StartRoutine(LockRoutine(seconds));
}

// Holds the lock for the given seconds, passed to the timer as milliseconds: 0.5 becomes 500. Lock
// is called again on every fixed step, so an unlock made elsewhere in the meantime does not last
// while the timer runs.
engine::Routine InputController::LockRoutine(float seconds) {
  Lock();
  TimeInterpolator timer(static_cast<double>(seconds) * 1000.0);
  timer.Activate(engine().time());
  Lock();
  co_await engine::WaitForFixedStep{};
  while (timer.IsActive()) {
    Lock();
    co_await engine::WaitForFixedStep{};
  }
  Unlock();
}

}  // namespace corvane
