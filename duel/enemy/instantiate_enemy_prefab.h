#pragma once

#include "duel/duel_collaborators.h"
#include "engine/object.h"

namespace corvane {

// Scene data may still carry this holder of the run; it does nothing of its own.
class InstantiateEnemyPrefab : public engine::Component {
 public:
  Wired<WantedControllerInterface> wanted_controller;
};

}  // namespace corvane
