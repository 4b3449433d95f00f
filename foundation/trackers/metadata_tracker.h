#pragma once

#include <string_view>

#include "engine/object.h"

namespace corvane {

// Feeds the number of days played into the stats at start-up and has the skin unlocks checked
// again. The stat tracker must be awake before this starts.
class MetadataTracker : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "MetadataTracker";

  void Start() override;
};

}  // namespace corvane
