#pragma once

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

enum class BoosterType : int;

// The boosters the player owns. The economy implements this on the process-wide object named
// kObjectName; the play button takes the booster carried into a run from it. Without it nothing
// is owned and nothing is taken. Main thread.
class BoosterStock {
 public:
  static constexpr const char* kObjectName = "PlayerBoosterInventory";

  virtual ~BoosterStock() = default;

  // How many of that booster the player owns (0 for None).
  virtual int GetBoosterCount(BoosterType type) const = 0;
  // Takes one from the stock and saves it; false (and nothing changes) when none is owned.
  virtual bool ConsumeBooster(BoosterType type) = 0;

  static BoosterStock* Find(const engine::Engine& engine) {
    engine::GameObject* const object = engine.Find(kObjectName);
    return object != nullptr ? object->GetComponent<BoosterStock>() : nullptr;
  }
};

}  // namespace corvane
