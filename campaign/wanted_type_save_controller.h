#pragma once

#include "campaign/campaign_types.h"

namespace engine {
class Engine;
}

namespace corvane {

// The hand-over file "wanted_type": the wanted the map chose, read by the run when it starts.
class WantedTypeSaveController {
 public:
  static constexpr const char* kFileKey = "wanted_type";

  WantedTypeSaveController() = delete;

  static void SetType(engine::Engine& engine, WantedType wanted);
  // TutorialThree when the file is missing or unreadable.
  static WantedType GetWantedType(engine::Engine& engine);
};

}  // namespace corvane
