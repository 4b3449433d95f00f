#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// The ads controller's rewarded videos. Exactly one of the callbacks comes, later, on the main
// thread.
class IronsourceControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "IronsourceController";

  virtual ~IronsourceControllerInterface() = default;
  virtual void ShowRewardedVideoIfAvailable(const std::string& role, std::function<void()> reward,
                                            std::function<void()> failure) = 0;
};

}  // namespace corvane
