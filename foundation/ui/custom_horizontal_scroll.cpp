/*
 * Moves along x alone and glides on from the last drag step: after 0.12 come 0.07, 0.02, then
 * rest.
 */
#include "foundation/ui/custom_horizontal_scroll.h"

namespace corvane {

engine::Vec3 CustomHorizontalScroll::StartScroll(const TouchDeltaInputDispatch& record) {
  last_x_delta = record.delta.x;
  return {record.delta.x, 0, 0};
}

void CustomHorizontalScroll::Deccelerate() {
  last_x_delta = SlowDown(last_x_delta);
  scrolling = last_x_delta != 0;
  MoveContent({last_x_delta, 0, 0});
}

}  // namespace corvane
