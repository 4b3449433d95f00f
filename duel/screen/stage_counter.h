#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

// One marker of the stage strip. It picks its picture once, when it starts, from where the run
// stands: passed, current or next, the merchant stop, the boss.
class StageCounter : public engine::Cloneable<StageCounter> {
 public:
  Wired<WantedControllerInterface> wanted_controller;
  engine::Ref<engine::SpriteRenderer> render;
  std::string current = "stage_current";
  std::string passed = "stage_passed";
  std::string next = "stage_next";
  std::string boss = "stage_boss";
  std::string shop = "stage_shop";
  std::string currentboss = "stage_currentboss";
  std::string currentshop = "stage_currentshop";
  // The marker's encounter, 0-based.
  std::int32_t counter = 0;

  StageCounter() = default;
  StageCounter(const StageCounter& other);

  void Start() override;
  void stage_number(int n) { counter = n; }
  void SpriteChange();
  // The picture for marker `counter` of a run at `stage` (1-based) of `encounters`.
  const std::string& PictureFor(const WantedControllerInterface& run) const;
};

}  // namespace corvane
