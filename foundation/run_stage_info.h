#pragma once

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// What the UI kit asks of the running wanted run. The run controller, on the object named
// "WantedController", implements it.
class RunStageInfo {
 public:
  static constexpr const char* kObjectName = "WantedController";

  virtual ~RunStageInfo() = default;

  virtual bool IsBossBattle() const = 0;
  // The number of enemy encounters of the run.
  virtual int GetOnlyEnemiesCount() const = 0;
  // The run's stage number, 1-based.
  virtual int GetStageNumber() const = 0;
  // The run's wanted is the third tutorial.
  virtual bool IsTutorialThree() const = 0;

  // The run of the live scene, or null outside a run.
  static RunStageInfo* Find(const engine::Engine& engine) {
    engine::GameObject* const object = engine.Find(kObjectName);
    return object != nullptr ? object->GetComponent<RunStageInfo>() : nullptr;
  }
};

}  // namespace corvane
