#pragma once

#include "engine/object.h"

namespace corvane {

// Destroys its object `timebefore` seconds (scaled) after creation.
class SelfDestroy final : public engine::Component {
 public:
  float timebefore = 0;

  void Awake() override;
};

}  // namespace corvane
