#pragma once

#include "engine/object.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

class ActionSpeachBubble;

// An early turn indication: the action's picture on one of two anchors, turn about, with a short
// line in the bubble. Nothing in the game starts it; scene data may still carry it.
class ActionIndicator : public engine::Component {
 public:
  static constexpr float kMaxTurnDegrees = 15;

  // Inactive templates.
  engine::Ref<engine::GameObject> shield_sprite;
  engine::Ref<engine::GameObject> load_sprite;
  engine::Ref<engine::GameObject> shoot_sprite;
  engine::Ref<engine::GameObject> pos1;
  engine::Ref<engine::GameObject> pos2;
  // True: the next picture goes on pos1.
  bool side = true;
  engine::Ref<ActionSpeachBubble> text;

  void Indicate(EncounterAction action);
};

}  // namespace corvane
