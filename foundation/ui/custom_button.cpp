/*
 * Turns low-level touches and one optional key into clicks. While the component is enabled, two
 * handlers are registered with the input controller; TouchHandler tracks whether the touch began
 * on the collider and stayed there, and both input paths end in OnClickWrapper, which raises the
 * events around OnClick. Update passes the press state kept by TouchHandler to the animator.
 */
#include "foundation/ui/custom_button.h"

#include <cmath>

#include "engine/engine.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"

namespace corvane {

// Compares the distance from the centre with the half size: center.x 2 and extents.x 1 accept x
// from 1 to 3.
bool AxisAlignedBox::Contains(engine::Vec3 point) const {
  return std::abs(point.x - center.x) <= extents.x && std::abs(point.y - center.y) <= extents.y &&
         std::abs(point.z - center.z) <= extents.z;
}

bool CustomButton::IsInUnclickableBounds(engine::Vec3 position) const {
  for (const AxisAlignedBox& box : unclickable_bounds) {
    if (box.Contains(position)) return true;
  }
  return false;
}

bool CustomButton::BoundsContain(engine::Vec2 position) const {
  // The collider's box lies at depth 0 and so does the point, so a 2D test is the whole test.
  return collider && collider->Bounds().Contains(position);
}

void CustomButton::OnEnable() {
  // Both lookups come before the registration, which does nothing without an input controller.
  collider = GetComponent<engine::BoxCollider2D>();
  input_controller = Find<InputController>(engine());
  RegisterHandlers(ui_layer);
}

void CustomButton::OnDisable() {
  UnregisterHandlers();
}

void CustomButton::Start() {
  double_click_timer = TimeInterpolator(double_click_threshold_ms);
  animator = GetComponent<engine::Animator>();
  audio_controller = Find<AudioController>(engine());
  const engine::Vec3 position = game_object().world_position();
  // Only the depth changes; BoundsContain relies on it being 0.
  game_object().set_world_position({position.x, position.y, 0});
}

void CustomButton::Update() {
  PlayAnimationGenericIfPressed();
}

void CustomButton::UpdateIdLayer(int ui_layer_num) {
  // The old handlers must go first: registering overwrites the two pointers needed to remove them.
  UnregisterHandlers();
  RegisterHandlers(ui_layer_num);
}

void CustomButton::RegisterHandlers(int layer) {
  if (!input_controller) return;
  // The handlers hold the button weakly: a removal may wait for a fixed step after it is gone.
  const engine::Ref<CustomButton> self(this);
  key_handler =
      input_controller->Register(KeyInputProcessor(*this,
                                                   [self](const KeyInputDispatch& record) {
                                                     if (self) self->KeyHandler(record);
                                                   }),
                                 layer);
  touch_handler = input_controller->Register(
      LowLevelTouchInputProcessor(*this,
                                  [self](const LowLevelTouchInputDispatch& record) {
                                    if (self) self->TouchHandler(record);
                                  }),
      layer);
}

void CustomButton::UnregisterHandlers() {
  if (input_controller) {
    input_controller->Unregister(key_handler);
    input_controller->Unregister(touch_handler);
  }
  key_handler.reset();
  touch_handler.reset();
}

void CustomButton::PlayGenericButtonSound() {
  PlayUiSound(audio_controller, AudioSourceType::GenClick);
}

void CustomButton::PlayAnimationGenericIfPressed() {
  if (button_animation && animator) animator->SetBool(kPressedParameter, IsPressed());
}

void CustomButton::KeyHandler(const KeyInputDispatch& record) {
  // With no key set nothing matches; click_type plays no part here.
  if (key_to_activate && record.key_code == *key_to_activate) OnClickWrapper();
}

void CustomButton::TouchHandler(const LowLevelTouchInputDispatch& record) {
  using engine::TouchPhase;
  if (record.phase == TouchPhase::Began) {
    active_touch = true;
    const engine::Vec2 start = record.start_position;
    // The point is tested at depth 0, so a box with center.z 5 and extents.z 1 blocks nothing: 5
    // is more than 1.
    const bool mine = BoundsContain(start) && !IsInUnclickableBounds({start.x, start.y, 0});
    if (mine) {
      if (click_type == ClickType::Light) OnClickWrapper();
      touch_hasnt_left_button = true;
    } else {
      touch_hasnt_left_button = false;
    }
  }
  // A touch that leaves the button never counts again, even when it comes back.
  if (!BoundsContain(record.current_position)) touch_hasnt_left_button = false;
  // The leave test has already run on this same record, so a touch that ends outside the button
  // makes no click.
  if (record.phase == TouchPhase::Ended || record.phase == TouchPhase::Canceled) {
    active_touch = false;
    if (touch_hasnt_left_button) {
      // Must be set before the click, because the listeners run inside OnClickWrapper and the flag
      // is cleared as this handler returns.
      touch_released = true;
      if (click_type == ClickType::Heavy) OnClickWrapper();
    }
  }
  touch_released = false;
}

void CustomButton::OnClickWrapper() {
  // A disabled button raises no event and leaves the double-click timer as it was.
  if (!button_enabled) {
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
    return;
  }
  if (play_generic_audio) PlayGenericButtonSound();
  click_event.Invoke(*this);
  // Tested before the timer is restarted below, so the answer concerns the previous click, not
  // this one.
  if (double_click_timer.IsActive()) double_click_event.Invoke(*this);
  double_click_timer = TimeInterpolator(double_click_threshold_ms);
  double_click_timer.Activate(engine().time());
  OnClick();
  post_click_event.Invoke(*this);
}

engine::Event<>::Id CustomButton::AddClickListener(std::function<void()> listener) {
  // The wrapper drops the button argument that click_event passes. The id belongs to this button's
  // click_event and must be given back to the same button.
  return click_event.Add([listener = std::move(listener)](CustomButton&) { listener(); });
}

void CustomButton::RemoveClickListener(engine::Event<>::Id id) {
  click_event.Remove(id);
}

}  // namespace corvane
