#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/input/input_dispatch.h"
#include "foundation/ui/click_source.h"

namespace corvane {

enum class ClickType : int {
  Heavy = 0,  // a touch that began on the button ends without having left it
  Light = 1,  // a touch begins on the button
};

class CustomButton;
// Listeners get the button that was clicked, in the order they were added.
using CustomButtonClickEvent = engine::Event<CustomButton&>;

// An axis-aligned box in world units.
struct AxisAlignedBox {
  engine::Vec3 center;
  engine::Vec3 extents;  // half the size on each axis

  // Edges count as inside.
  bool Contains(engine::Vec3 point) const;
};

// The base of every button: it hears low-level touches and keys at its UI layer while shown,
// decides when a click happened, and raises its events around the overridable OnClick. Hit tests
// use the box of its own 2D collider at depth 0.
class CustomButton : public engine::Component, public ClickSource {
 public:
  static constexpr const char* kPressedParameter = "ButtonPressed";

  // Scene data.
  ClickType click_type = ClickType::Heavy;
  bool button_animation = false;
  bool play_generic_audio = false;
  std::optional<int> key_to_activate;
  float double_click_threshold_ms = 300;
  int ui_layer = -1;

  CustomButtonClickEvent click_event;
  CustomButtonClickEvent double_click_event;
  // Raised after OnClick, so its listeners see what the click changed.
  CustomButtonClickEvent post_click_event;

  bool button_enabled = true;

  engine::Ref<AudioController> audio_controller;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::BoxCollider2D> collider;
  engine::Ref<InputController> input_controller;

  // A touch that begins inside one of these is not the button's.
  std::vector<AxisAlignedBox> unclickable_bounds;

  bool touch_released = false;
  bool touch_hasnt_left_button = false;
  bool active_touch = false;

  TimeInterpolator double_click_timer{300};

  std::shared_ptr<KeyInputListener> key_handler;
  std::shared_ptr<LowLevelTouchInputListener> touch_handler;

  // The click path, from a touch or from the key.
  void OnClickWrapper();

  void SetEnabled(bool enabled) { button_enabled = enabled; }
  void SetClickType(ClickType type) { click_type = type; }
  void SetUnclickableBounds(const AxisAlignedBox& box) { unclickable_bounds.push_back(box); }
  bool IsInUnclickableBounds(engine::Vec3 position) const;

  // A touch is down and has not left the button.
  bool IsPressed() const { return active_touch && touch_hasnt_left_button; }
  // True only while the handlers of a click made by a release run.
  bool IsReleased() const { return touch_released; }

  engine::Animator* GetCustomAnimator() const { return GetComponent<engine::Animator>(); }
  void PlayGenericButtonSound();
  void PlayAnimationGenericIfPressed();

  void KeyHandler(const KeyInputDispatch& record);
  void TouchHandler(const LowLevelTouchInputDispatch& record);

  engine::Event<>::Id AddClickListener(std::function<void()> listener) override;
  void RemoveClickListener(engine::Event<>::Id id) override;

  virtual void OnClick() {}
  void OnEnable() override;
  void Start() override;
  void Update() override;
  // Registers both listeners again at `ui_layer_num`; ui_layer stays, so the next showing
  // registers there again.
  virtual void UpdateIdLayer(int ui_layer_num);
  void OnDisable() override;

 private:
  void RegisterHandlers(int layer);
  void UnregisterHandlers();
  bool BoundsContain(engine::Vec2 position) const;
};

}  // namespace corvane
