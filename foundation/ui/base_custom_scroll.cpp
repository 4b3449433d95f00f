/*
 * Turns touch movement that began on a collider into movement of the scrolled object. Enabling
 * registers a handler with the input controller found in Awake; the handler gets its step from
 * StartScroll, and FixedUpdate calls Deccelerate while no touch is active. Both of these throw
 * here, so a working scroll has to supply its own.
 */
#include "foundation/ui/base_custom_scroll.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine.h"
#include "foundation/managers.h"

namespace corvane {

engine::Vec3 BaseCustomScroll::StartScroll(const TouchDeltaInputDispatch& record) {
  (void)record;
  throw std::logic_error("BaseCustomScroll::StartScroll is not implemented");
}

void BaseCustomScroll::Deccelerate() {
  throw std::logic_error("BaseCustomScroll::Deccelerate is not implemented");
}

void BaseCustomScroll::Awake() {
  collider = GetComponent<engine::BoxCollider2D>();
  input_controller = Find<InputController>(engine());
}

void BaseCustomScroll::OnEnable() {
  if (!input_controller) return;
  // The callback tests this reference on each touch, so one that arrives after the object is gone
  // is ignored.
  const engine::Ref<BaseCustomScroll> self(this);
  touch_delta_listener = input_controller->Register(
      TouchDeltaInputProcessor(*this,
                               [self](const TouchDeltaInputDispatch& record) {
                                 if (self) self->TouchDeltaHandler(record);
                               }),
      ui_layer);
}

void BaseCustomScroll::OnDisable() {
  if (input_controller) input_controller->Unregister(touch_delta_listener);
  touch_delta_listener.reset();
}

void BaseCustomScroll::TouchDeltaHandler(const TouchDeltaInputDispatch& record) {
  if (record.phase == engine::TouchPhase::Ended || record.phase == engine::TouchPhase::Canceled) {
    touch_active = false;
    return;
  }
  // Any moving touch pauses the glide, wherever it began.
  touch_active = true;
  // The starting point decides: a drag begun inside goes on scrolling after it leaves the bounds,
  // and one begun outside does not scroll.
  if (!collider || !collider->Bounds().Contains(record.start_position)) return;
  const engine::Vec3 step = StartScroll(record);
  scrolled_distance_diff = scrolled_distance_diff + step;
  // The delta is previous minus current position, so subtracting it follows the finger.
  MoveContent(step);
  scrolling = true;
}

void BaseCustomScroll::FixedUpdate() {
  if (!touch_active) {
    Deccelerate();
  } else {
    // The next move sets this again, so a finger held still stops counting as scrolling.
    scrolling = false;
  }
}

float BaseCustomScroll::SlowDown(float v) {
  // Brings v nearer to 0 from either side, and the clamp keeps it from changing sign. With a loss
  // of 2, 5 becomes 3, while 1 and -1 both become 0.
  return v > 0 ? std::max(v - kGlideLoss, 0.0f) : std::min(v + kGlideLoss, 0.0f);
}

void BaseCustomScroll::MoveContent(engine::Vec3 step) {
  if (!scrolled_object) return;
  engine::Vec3& position = scrolled_object->transform().position;
  position = position - step;
}

}  // namespace corvane
