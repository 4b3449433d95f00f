#pragma once

#include "foundation/ui/custom_button.h"

namespace corvane {

// Leaves a merchant stop that sells nothing.
class MerchantStopLeaveButton : public CustomButton {
 public:
  void OnClick() override;
};

}  // namespace corvane
