#pragma once

#include "engine/object.h"

namespace corvane {

// Fixes the frame rate at start-up: 60 frames per second, without vertical synchronisation.
class SetFPS : public engine::Component {
 public:
  void Start() override;
};

}  // namespace corvane
