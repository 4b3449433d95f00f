/*
 * Clears both anchors, then shows the action's picture on the one whose turn it is and has the
 * bubble say a line.
 */
#include "duel/indication/action_indicator.h"

#include <vector>

#include "duel/enemy/action_speach_bubble.h"
#include "engine/engine.h"

namespace corvane {

void ActionIndicator::Indicate(EncounterAction action) {
  for (const auto& anchor : {pos1, pos2}) {
    engine::GameObject* live = anchor.get();
    if (live == nullptr) continue;
    // A list of its own, so destroying a child cannot disturb the loop.
    const std::vector<engine::GameObject*> children = live->children();
    for (engine::GameObject* child : children) engine().Destroy(*child);
  }
  const engine::GameObject* picture = nullptr;
  const char* line = nullptr;
  switch (action) {
    case EncounterAction::Shoot:
      picture = shoot_sprite.get();
      line = "Bang!";
      break;
    case EncounterAction::Shield:
      picture = shield_sprite.get();
      line = "Can't touch this";
      break;
    case EncounterAction::Load:
      picture = load_sprite.get();
      line = "Get ready";
      break;
    // Other actions leave both anchors empty and do not use up a turn: `side` stays as it was.
    default:
      return;
  }
  engine::GameObject* anchor = side ? pos1.get() : pos2.get();
  // Flipped even when the anchor is missing, so the next picture tries the other one.
  side = !side;
  if (anchor != nullptr) {
    anchor->transform().rotation_z +=
        engine().platform().random().Range(-kMaxTurnDegrees, kMaxTurnDegrees);
    if (picture != nullptr) engine().Instantiate(*picture, anchor);
  }
  if (ActionSpeachBubble* bubble = text.get()) bubble->PlayActionText(line, true);
}

}  // namespace corvane
