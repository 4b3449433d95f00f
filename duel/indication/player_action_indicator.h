#pragma once

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

// An early indication of the player's own action. Nothing in the game starts it; scene data may
// still carry it.
class PlayerActionIndicator : public engine::Component {
 public:
  // Inactive templates.
  engine::Ref<engine::GameObject> shield_pr;
  engine::Ref<engine::GameObject> load_pr;
  engine::Ref<engine::GameObject> shoot_pr;
  engine::Ref<engine::Animator> animator;

  void Indicate(EncounterAction action);
  // Only waits two seconds.
  engine::Routine IndicateAction();
};

}  // namespace corvane
