/*
 * Defines what travels from the input controller to its listeners and the chain that carries it. A
 * delivery passes a record by const reference to a listener's Process, which hands it to the
 * listener's processor, which calls the stored function. The record type is a template argument
 * along the whole chain, so a listener of one kind cannot be given a record of another. Listeners
 * also carry the UI layer they were registered for, and processors a weak link to the component
 * they serve.
 */
#pragma once

#include <functional>
#include <utility>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"

namespace corvane {

// The kinds of input record, one listener list each.
enum class InputType : int { Swipe = 0, Tap = 1, LowLevelTouch = 2, Key = 3, TouchDelta = 4 };

// A direction on the grid: right (1, 0, 0), left (-1, 0, 0), up (0, 1, 0), down (0, -1, 0).
struct InputDirection {
  // The default (0, 0, 0) equals none of the four directions, so it can stand for no direction.
  int x = 0;
  int y = 0;
  int z = 0;

  friend bool operator==(InputDirection, InputDirection) = default;
};

// Records are made fresh for every delivery; positions are world units.
struct InputDispatch {
  // Each derived record passes its own kind here. Records have no virtual functions, so through a
  // base reference only this tag tells the kinds apart.
  explicit InputDispatch(InputType kind) : type(kind) {}
  InputType type;
};

struct SwipeInputDispatch : InputDispatch {
  SwipeInputDispatch() : InputDispatch(InputType::Swipe) {}
  engine::Vec2 start_position;
  engine::Vec2 end_position;
  InputDirection direction;
  int touch_id = 0;
};

struct TapInputDispatch : InputDispatch {
  TapInputDispatch() : InputDispatch(InputType::Tap) {}
  engine::Vec2 start_position;
  engine::Vec2 end_position;
  int touch_id = 0;
};

struct LowLevelTouchInputDispatch : InputDispatch {
  LowLevelTouchInputDispatch() : InputDispatch(InputType::LowLevelTouch) {}
  engine::Vec2 start_position;  // where the current touch began
  engine::Vec2 current_position;
  int touch_id = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
};

struct KeyInputDispatch : InputDispatch {
  KeyInputDispatch() : InputDispatch(InputType::Key) {}
  int key_code = 0;
};

struct TouchDeltaInputDispatch : InputDispatch {
  TouchDeltaInputDispatch() : InputDispatch(InputType::TouchDelta) {}
  engine::Vec2 start_position;
  // Previous position minus current one: a finger moving right gives a negative x.
  engine::Vec2 delta;
  InputDirection direction;  // never filled
  int touch_id = 0;
  engine::TouchPhase phase = engine::TouchPhase::Moved;
};

// A callback bound to a target object. The target is weak: a processor whose target has gone
// reads as having none.
template <class TDispatch>
struct InputProcessor {
  using Callback = std::function<void(const TDispatch&)>;

  InputProcessor() = default;
  // Leaves the target empty, so has_target() is false from the start, just as it is for a
  // processor whose target has gone.
  explicit InputProcessor(Callback free_callback) : call(std::move(free_callback)) {}
  InputProcessor(engine::Component& bound_to, Callback callback)
      : target(bound_to), call(std::move(callback)) {}

  bool has_target() const { return static_cast<bool>(target); }
  // Calls without looking at the target, so a caller that cares whether it still lives must ask
  // has_target() first. The check on call makes a default-built processor do nothing, where an
  // empty std::function would throw.
  void operator()(const TDispatch& dispatch) const {
    if (call) call(dispatch);
  }

  engine::Ref<engine::Component> target;
  Callback call;
};

using SwipeInputProcessor = InputProcessor<SwipeInputDispatch>;
using TapInputProcessor = InputProcessor<TapInputDispatch>;
using LowLevelTouchInputProcessor = InputProcessor<LowLevelTouchInputDispatch>;
using KeyInputProcessor = InputProcessor<KeyInputDispatch>;
using TouchDeltaInputProcessor = InputProcessor<TouchDeltaInputDispatch>;

template <class TProcessor, class TDispatch>
class InputListener {
 public:
  using Processor = TProcessor;
  using Dispatch = TDispatch;

  InputListener(InputType kind, TProcessor listener_processor, int layer)
      : input_type(kind), processor(std::move(listener_processor)), ui_layer(layer) {}
  // Not copyable: a listener is known by its shared pointer, and a copy would be a different
  // registration.
  InputListener(const InputListener&) = delete;
  InputListener& operator=(const InputListener&) = delete;
  virtual ~InputListener() = default;

  // The base drops the record; ProcessingInputListener overrides this to run the processor.
  virtual void Process(const TDispatch& dispatch) { (void)dispatch; }
  void SetId(int new_id) { id = new_id; }

  const InputType input_type;
  TProcessor processor;
  // Const, so the layer read when the listener is removed is the one it was registered with.
  const int ui_layer;
  int id = 0;
};

template <InputType kKind, class TProcessor, class TDispatch>
class ProcessingInputListener : public InputListener<TProcessor, TDispatch> {
 public:
  ProcessingInputListener(TProcessor listener_processor, int layer)
      : InputListener<TProcessor, TDispatch>(kKind, std::move(listener_processor), layer) {}

  // The base class depends on template parameters, so without this-> the name processor would not
  // be found.
  void Process(const TDispatch& dispatch) override { this->processor(dispatch); }
};

// A class of its own for each kind lets the controller's Unregister overloads pick the right list
// from the pointer type.
class SwipeInputListener final
    : public ProcessingInputListener<InputType::Swipe, SwipeInputProcessor, SwipeInputDispatch> {
 public:
  using ProcessingInputListener::ProcessingInputListener;
};

class TapInputListener final
    : public ProcessingInputListener<InputType::Tap, TapInputProcessor, TapInputDispatch> {
 public:
  using ProcessingInputListener::ProcessingInputListener;
};

class LowLevelTouchInputListener final
    : public ProcessingInputListener<InputType::LowLevelTouch, LowLevelTouchInputProcessor,
                                     LowLevelTouchInputDispatch> {
 public:
  using ProcessingInputListener::ProcessingInputListener;
};

class KeyInputListener final
    : public ProcessingInputListener<InputType::Key, KeyInputProcessor, KeyInputDispatch> {
 public:
  using ProcessingInputListener::ProcessingInputListener;
};

class TouchDeltaInputListener final
    : public ProcessingInputListener<InputType::TouchDelta, TouchDeltaInputProcessor,
                                     TouchDeltaInputDispatch> {
 public:
  using ProcessingInputListener::ProcessingInputListener;
};

}  // namespace corvane
