#pragma once

#include <string>

#include "engine/event.h"
#include "engine/object.h"

namespace corvane {

// The duel's backdrop. One copy lives from the first duel scene of a run through every reload of
// the duel and merchant scenes, and goes when any other scene loads.
class EncounterBackground : public engine::Component {
 public:
  bool initialized = false;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& scene);

  engine::Event<const std::string&>::Id scene_listener_ = 0;
};

}  // namespace corvane
