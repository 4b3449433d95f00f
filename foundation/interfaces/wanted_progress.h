#pragma once

#include <string_view>

namespace corvane {

// The wanted progress the loot scene's lessons test. The campaign's wanted data implements this
// on the process-wide object named kObjectName. Main thread.
class WantedProgress {
 public:
  static constexpr std::string_view kObjectName = "WantedDataProvider";

  virtual ~WantedProgress() = default;
  // By the chapter's and the wanted's names as spelt; false for a name that is neither.
  virtual bool IsArbitraryWantedComplete(std::string_view chapter,
                                         std::string_view wanted) const = 0;
};

}  // namespace corvane
