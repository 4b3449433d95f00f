#pragma once

#include "engine/object.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

// Scene data may still carry this holder of the run; it does nothing of its own.
class InstantiateEnemyPrefab : public engine::Component {
 public:
  Wired<WantedControllerInterface> wanted_controller;
};

}  // namespace corvane
