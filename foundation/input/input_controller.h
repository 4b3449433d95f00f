#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/input/input_dispatch.h"

namespace engine {
class Engine;
}

namespace corvane {

// The single input manager. Each frame it reads the first touch (or the mouse standing in for one)
// and a fixed list of keys, and hands small records in world units to the listeners of each kind.
// Only listeners of layer -1 and of the highest layer that has listeners hear anything, which is
// how a popup makes the screen under it deaf. Listener lists never change during a delivery: a
// Register or Unregister asked for then waits for a later fixed step.
class InputController final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "InputController";
  static constexpr int kMouseTouchId = 1000000;
  static constexpr float kSwipeThreshold = 0.5f;
  // The keys that produce records, in the order they are read.
  static constexpr std::array<int, 23> kKeys = {
      engine::key::Home,     engine::key::Space,    engine::key::A,        engine::key::D,
      engine::key::W,        engine::key::S,        engine::key::Up,       engine::key::Left,
      engine::key::Down,     engine::key::Right,    engine::key::Escape,   engine::key::Tab,
      engine::key::E,        engine::key::Digit(0), engine::key::Digit(1), engine::key::Digit(2),
      engine::key::Digit(3), engine::key::Digit(4), engine::key::Digit(5), engine::key::Digit(6),
      engine::key::Digit(7), engine::key::Digit(8), engine::key::Digit(9)};

  std::shared_ptr<SwipeInputListener> Register(SwipeInputProcessor processor, int ui_layer);
  std::shared_ptr<TapInputListener> Register(TapInputProcessor processor, int ui_layer);
  std::shared_ptr<LowLevelTouchInputListener> Register(LowLevelTouchInputProcessor processor,
                                                       int ui_layer);
  std::shared_ptr<KeyInputListener> Register(KeyInputProcessor processor, int ui_layer);
  std::shared_ptr<TouchDeltaInputListener> Register(TouchDeltaInputProcessor processor,
                                                    int ui_layer);

  void Unregister(const std::shared_ptr<SwipeInputListener>& listener);
  void Unregister(const std::shared_ptr<TapInputListener>& listener);
  void Unregister(const std::shared_ptr<LowLevelTouchInputListener>& listener);
  void Unregister(const std::shared_ptr<KeyInputListener>& listener);
  void Unregister(const std::shared_ptr<TouchDeltaInputListener>& listener);

  void Lock() { input_lock = true; }
  void Unlock() { input_lock = false; }
  // Locks at once; unlocks once `seconds` of scaled time have passed. Locks are not counted: the
  // first timed lock to run out unlocks, and one still running locks again at its next fixed step.
  engine::RoutineHandle LockInputFor(float seconds);

  static InputDirection GetVectorDominantDirection(engine::Vec2 vec);

  void Awake() override;
  void Update() override;

  bool touch_dispatched = false;
  engine::Vec2 touch_start_position;
  engine::Vec2 touch_previous_position;

  std::vector<std::shared_ptr<KeyInputListener>> key_input_listeners;
  std::vector<std::shared_ptr<TapInputListener>> tap_input_listeners;
  std::vector<std::shared_ptr<SwipeInputListener>> swipe_input_listeners;
  std::vector<std::shared_ptr<TouchDeltaInputListener>> touch_delta_input_listeners;
  std::vector<std::shared_ptr<LowLevelTouchInputListener>> lowlevel_touch_input_listeners;

  bool mouse_previously_down = false;
  bool input_lock = false;

  int current_top_ui_layer = 0;
  // Layer -1 is never counted.
  std::map<int, int> ui_layer_to_input_listener_count;

  bool dispatching_input = false;
  int low_level_listeners_registering = 0;
  int key_listeners_registering = 0;
  int tap_registers = 0;
  int swipe_registers = 0;
  int touch_delta_registering = 0;

 private:
  void HandleInput();
  engine::Vec2 WorldPosition(engine::Vec2 screen) const;

  void Dispatch(const SwipeInputDispatch& record);
  void Dispatch(const TapInputDispatch& record);
  void Dispatch(const LowLevelTouchInputDispatch& record);
  void Dispatch(const KeyInputDispatch& record);
  void Dispatch(const TouchDeltaInputDispatch& record);
  template <class TListener>
  void Deliver(const std::vector<std::shared_ptr<TListener>>& listeners,
               const typename TListener::Dispatch& record);

  void AddInputListenerAtUiLayer(int ui_layer);
  void RemoveInputListenerAtUiLayer(int ui_layer);
  void SetNewTopUiLayer();

  template <class TListener>
  std::shared_ptr<TListener> RegisterIn(typename TListener::Processor processor, int ui_layer,
                                        std::vector<std::shared_ptr<TListener>>& list,
                                        int& registering);
  template <class TListener>
  engine::Routine RegisterRoutine(std::shared_ptr<TListener> listener,
                                  std::vector<std::shared_ptr<TListener>>& list, int& registering);
  template <class TListener>
  engine::Routine UnregisterRoutine(std::shared_ptr<TListener> listener,
                                    std::vector<std::shared_ptr<TListener>>& list,
                                    const int& registering);
  engine::Routine LockRoutine(float seconds);

  // A second copy made while one lives destroys itself and never reads input.
  bool duplicate_ = false;
};

}  // namespace corvane
