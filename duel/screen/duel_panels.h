#pragma once

#include "engine/engine.h"

namespace corvane {

class BulletMode;
class EncounterActionIndicator;
class EncounterButtonController;
class EncounterController;
class EncounterEnemy;
class InfoController;
class StageCounterController;

struct DuelPanels {
  InfoController* info = nullptr;
  BulletMode* bullet_mode = nullptr;
  StageCounterController* stage_strip = nullptr;
};

// The duel's panels around the fight: the info panel (top left), the boss-win tap race (hidden
// until the boss falls) and the stage strip (across the top), wired to the duel controller.
DuelPanels BuildDuelPanels(engine::Engine& engine, EncounterController& controller,
                           EncounterButtonController& buttons, EncounterEnemy& enemy,
                           EncounterActionIndicator& indication);

}  // namespace corvane
