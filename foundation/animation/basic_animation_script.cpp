/*
 * Adds `speed` to one transform value on each Update, with anim_type choosing between the rotation
 * and the two position axes.
 */
#include "foundation/animation/basic_animation_script.h"

namespace corvane {

void BasicAnimationScript::Update() {
  engine::Transform& moved = transform();
  switch (anim_type) {
    case AnimationType::Spin:
      moved.rotation_z += speed;
      break;
    case AnimationType::UpDown:
      moved.position.y += speed;
      break;
    case AnimationType::LeftRight:
      moved.position.x += speed;
      break;
  }
}

}  // namespace corvane
