/*
 * Maps between screen pixels and world units through one rectangle, built from the view centre,
 * the half height and the screen's aspect. Both directions use that rectangle, so an active shake
 * moves them together.
 */
#include "engine/presentation/camera.h"

#include "engine/engine.h"
#include "engine/presentation/camera_shake.h"

namespace engine {

Camera* Camera::main(const Engine& engine) {
  for (GameObject* object : engine.FindAllWithTag(kMainCameraTag)) {
    for (Camera* camera : object->GetComponents<Camera>()) {
      // A disabled camera is passed over, and the search goes on to the next.
      if (camera->is_active_and_enabled()) return camera;
    }
  }
  return nullptr;
}

float Camera::aspect() const {
  const Vec2 screen = engine().screen_size();
  return screen.y > 0 ? screen.x / screen.y : 1.0f;
}

Vec2 Camera::view_center() const {
  const Vec2 center = game_object().world_position().xy();
  const CameraShake* const shake = GetComponent<CameraShake>();
  if (shake == nullptr || !shake->is_active_and_enabled()) return center;
  return center + shake->offset().xy();
}

Bounds2D Camera::ViewBounds() const {
  const Vec2 center = view_center();
  // Size 5 on a 1920 by 1080 screen gives half extents of about 8.89 and 5.
  const Vec2 half{orthographic_size * aspect(), orthographic_size};
  return {center - half, center + half};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  const Vec2 pixels = engine().screen_size();
  const Bounds2D view = ViewBounds();
  // A screen without area would mean dividing by zero, so every position maps to the centre.
  if (pixels.x <= 0 || pixels.y <= 0) return view.center();
  const Vec2 size = view.size();
  return {view.min.x + screen.x / pixels.x * size.x, view.min.y + screen.y / pixels.y * size.y};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
  return WorldToScreenIn(ViewBounds(), engine().screen_size(), world);
}

Vec2 Camera::WorldToScreenIn(const Bounds2D& view, Vec2 pixels, Vec2 world) {
  const Vec2 size = view.size();
  if (size.x <= 0 || size.y <= 0) return pixels * 0.5f;
  return {(world.x - view.min.x) / size.x * pixels.x, (world.y - view.min.y) / size.y * pixels.y};
}

}  // namespace engine
