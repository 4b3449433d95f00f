#pragma once

#include <string_view>

#include "foundation/interfaces/wanted_run.h"

namespace corvane {

// The run at a merchant stop. The campaign's run controller implements this on the object named
// kObjectName. Main thread.
class MerchantRun {
 public:
  static constexpr std::string_view kObjectName = WantedControllerInterface::kObjectName;

  virtual ~MerchantRun() = default;
  virtual void DoPlayerExitMerchant() = 0;
  virtual void SavePlayerHealth(int health) = 0;
};

}  // namespace corvane
