#pragma once

#include <memory>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/box_collider_2d.h"
#include "foundation/input/input_controller.h"
#include "foundation/input/input_dispatch.h"

namespace corvane {

// A drag scroller: while a drag that began on its collider moves, the content follows the finger
// along one axis; once the finger lifts, it glides to rest at fixed steps. Only the horizontal and
// vertical kinds say how.
class BaseCustomScroll : public engine::Component {
 public:
  // Scene data.
  engine::Ref<engine::GameObject> scrolled_object;
  int ui_layer = 0;

  engine::Ref<engine::BoxCollider2D> collider;
  engine::Ref<InputController> input_controller;
  bool touch_active = false;
  std::shared_ptr<TouchDeltaInputListener> touch_delta_listener;
  // Set while the content moves; screens ignore taps on their tiles then.
  bool scrolling = false;
  engine::Vec3 scrolled_distance_diff;

  engine::GameObject* GetScrolledObject() const { return scrolled_object.get(); }
  // The sum of the drag steps so far; the glide is not counted.
  engine::Vec3 GetScrolledDistance() const { return scrolled_distance_diff; }

  // The step of one drag record.
  virtual engine::Vec3 StartScroll(const TouchDeltaInputDispatch& record);
  // One fixed step of the glide.
  virtual void Deccelerate();

  void TouchDeltaHandler(const TouchDeltaInputDispatch& record);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 protected:
  // The glide loses this much speed (world units per fixed step) at every fixed step.
  static constexpr float kGlideLoss = 0.05f;
  // One glide step: v moves kGlideLoss towards 0 without passing it.
  static float SlowDown(float v);
  void MoveContent(engine::Vec3 step);
};

}  // namespace corvane
