#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/bounds_2d.h"

namespace engine {

// An orthographic camera looking down the depth axis at its object's world position (plus the
// offset of a CameraShake on the same object). Screen positions are in pixels with the origin at
// the bottom left. Rotation is not applied.
class Camera : public Cloneable<Camera> {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float orthographic_size = 5;  // half the view's height, world units
  Color background_color{0, 0, 0, 1};

  // The engine's first live, active and enabled camera on an object tagged "MainCamera"; null if
  // none.
  static Camera* main(const Engine& engine);

  Vec2 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec2 world) const;
  // WorldToScreen for a view and a screen size already known, for callers that map many points
  // in one frame.
  static Vec2 WorldToScreenIn(const Bounds2D& view, Vec2 pixels, Vec2 world);
  float aspect() const;  // screen width over height
  Vec2 view_center() const;
  Bounds2D ViewBounds() const;
};

}  // namespace engine
