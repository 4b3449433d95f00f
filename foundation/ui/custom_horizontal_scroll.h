#pragma once

#include "foundation/ui/base_custom_scroll.h"

namespace corvane {

// Scrolls along x, with no bounds: the content can be flung past its ends.
class CustomHorizontalScroll : public BaseCustomScroll {
 public:
  float last_x_delta = 0;

  engine::Vec3 StartScroll(const TouchDeltaInputDispatch& record) override;
  void Deccelerate() override;
};

}  // namespace corvane
