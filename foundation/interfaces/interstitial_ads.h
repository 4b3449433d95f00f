#pragma once

#include <string_view>

#include "foundation/interfaces/rewarded_video.h"

namespace corvane {

// The ads controller's interstitials. The run asks for one at each of its scene changes once the
// player is far enough into the campaign; the controller applies its own spacing and the no-ads
// rule. Main thread.
class InterstitialAds {
 public:
  static constexpr std::string_view kObjectName = IronsourceControllerInterface::kObjectName;

  virtual ~InterstitialAds() = default;
  virtual void ShowIntersitialIfAvailable() = 0;
};

}  // namespace corvane
