/*
 * Drags and glides along y alone; scrolling turns false at the glide step that brings last_y_delta
 * to 0.
 */
#include "foundation/ui/custom_vertical_scroll.h"

namespace corvane {

engine::Vec3 CustomVerticalScroll::StartScroll(const TouchDeltaInputDispatch& record) {
  last_y_delta = record.delta.y;
  return {0, record.delta.y, 0};
}

void CustomVerticalScroll::Deccelerate() {
  last_y_delta = SlowDown(last_y_delta);
  scrolling = last_y_delta != 0;
  MoveContent({0, last_y_delta, 0});
}

}  // namespace corvane
