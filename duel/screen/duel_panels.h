#pragma once

#include "duel/duel_content.h"
#include "engine/engine.h"

namespace corvane {

class BulletMode;
class EncounterActionIndicator;
class EncounterButtonController;
class EncounterController;
class EncounterEnemy;
class InfoController;
class PauseButton;
class StageCounterController;
class TieBreaker;

struct DuelPanels {
  InfoController* info = nullptr;
  BulletMode* bullet_mode = nullptr;
  StageCounterController* stage_strip = nullptr;
  PauseButton* pause = nullptr;
  TieBreaker* tie_breaker = nullptr;
};

// The duel's panels around the fight: the info panel (top left), the pause button (top right),
// the boss-win tap race (hidden until the boss falls), the tie-breaker's quick-draw (hidden) and
// the stage strip (across the top), wired to the duel controller.
DuelPanels BuildDuelPanels(engine::Engine& engine, const DuelContent& content,
                           EncounterController& controller, EncounterButtonController& buttons,
                           EncounterEnemy& enemy, EncounterActionIndicator& indication);

}  // namespace corvane
