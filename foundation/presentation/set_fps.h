#pragma once

#include <string_view>

#include "engine/object.h"

namespace corvane {

// Fixes the frame rate at start-up: 60 frames per second, without vertical synchronisation.
class SetFPS : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "SetFPS";

  void Start() override;
};

}  // namespace corvane
