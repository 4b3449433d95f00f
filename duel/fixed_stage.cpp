/*
 * Keeps the stage's object alive across scene loads and passes each end of the duel on to the
 * player, when a controller that has one is found.
 */
#include "duel/fixed_stage.h"

#include "duel/rules/encounter_player.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "foundation/managers.h"

namespace corvane {

void FixedStage::Awake() {
  engine().DontDestroyOnLoad(game_object());
}

void FixedStage::End(bool win) {
  ++ends_;
  ReportEncounterEnd(engine(), win);
}

void ReportEncounterEnd(engine::Engine& engine, bool win) {
  if (EncounterController* controller = Find<EncounterController>(engine)) {
    if (EncounterPlayer* player = controller->player.get()) player->OnEncounterEnd(win);
  }
}

}  // namespace corvane
