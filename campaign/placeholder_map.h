#pragma once

#include "campaign/campaign_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// Clears the map's start-up flag when the map goes away, so it cannot stay set into a run.
class MapStartUpFlagReset : public engine::Component {
 public:
  void OnDestroy() override;
};

// The stand-in of the map screen until the menus exist: it sends a player still in the
// onboarding chapter into the tutorial run, as the map does, and otherwise offers one button
// that starts the next wanted of the active chapter.
class PlaceholderMapScreen : public engine::Component {
 public:
  void Start() override;

  // The first unlocked wanted of the active chapter that is not complete; else its last unlocked.
  WantedType NextWanted() const;
  void StartNextWanted();
};

// Leaves a merchant stop that sells nothing.
class MerchantStopLeaveButton : public CustomButton {
 public:
  void OnClick() override;
};

void BuildPlaceholderMap(engine::Engine& engine);

}  // namespace corvane
