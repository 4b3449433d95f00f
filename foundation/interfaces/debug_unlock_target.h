#pragma once

#include <string_view>

namespace corvane {

// What the development panel unlocks; the campaign's chapter provider implements it.
class DebugUnlockTarget {
 public:
  static constexpr std::string_view kObjectName = "ChapterDataProvider";

  virtual ~DebugUnlockTarget() = default;

  virtual void UnlockAllChapters() = 0;
  virtual void UnlockAllWanteds() = 0;
};

}  // namespace corvane
