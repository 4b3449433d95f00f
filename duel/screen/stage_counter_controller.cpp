/*
 * Lays out the row of stage markers by cloning a template at timed intervals. OnEnable finds the
 * run and starts the routine; StartStageCount starts it again with the run already found.
 */
#include "duel/screen/stage_counter_controller.h"

#include "duel/screen/stage_counter.h"
#include "engine/engine.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {

void StageCounterController::OnEnable() {
  wanted_controller = Find<WantedControllerInterface>(engine());
  StartRoutine(SetStages());
}

void StageCounterController::StartStageCount() { StartRoutine(SetStages()); }

engine::Routine StageCounterController::SetStages() {
  co_await engine::WaitForSeconds{kFirstMarkerSeconds};
  const int count = wanted_controller ? wanted_controller->GetWantedEncounterCount() : 0;
  for (int i = 0; i < count; ++i) {
    // With the defaults the first marker comes after 1.1 seconds at x 0, the next 0.1 seconds
    // later at x 1.
    co_await engine::WaitForSeconds{delay_spawn};
    const engine::GameObject* original = stage_count.get();
    if (original == nullptr) co_return;
    engine::GameObject& marker = engine().Instantiate(*original, &game_object());
    // The marker picks its picture once, in its Start, so it needs its number by then.
    if (StageCounter* stage = marker.GetComponent<StageCounter>()) stage->stage_number(i);
    marker.transform().position = {last_stage_count_offset, 0, 0};
    last_stage_count_offset += offset_stage_count_sprite;
    ++markers_laid_;
  }
}

}  // namespace corvane
