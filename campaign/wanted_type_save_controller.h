#pragma once

#include "campaign/campaign_types.h"

namespace corvane {

// The hand-over file "wanted_type": the wanted the map chose, read by the run when it starts.
class WantedTypeSaveController {
 public:
  static constexpr const char* kFileKey = "wanted_type";

  WantedTypeSaveController() = delete;

  static void SetType(WantedType wanted);
  // TutorialThree when the file is missing or unreadable.
  static WantedType GetWantedType();
};

}  // namespace corvane
