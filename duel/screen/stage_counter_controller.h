#pragma once

#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

class StageCounter;

// The strip of stage markers above the duel, laid out one marker at a time when it is shown.
class StageCounterController : public engine::Component {
 public:
  static constexpr double kFirstMarkerSeconds = 1.0;

  Wired<WantedControllerInterface> wanted_controller;
  // An inactive template carrying a StageCounter.
  engine::Ref<engine::GameObject> stage_count;
  float last_stage_count_offset = 0;
  float offset_stage_count_sprite = 1;
  float delay_spawn = 0.1f;

  void OnEnable() override;
  void StartStageCount();
  // Each showing lays a further row after the last one: the offset is not reset.
  engine::Routine SetStages();

  int markers_laid() const { return markers_laid_; }

 private:
  int markers_laid_ = 0;
};

}  // namespace corvane
