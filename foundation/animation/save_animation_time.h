#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "foundation/interfaces/on_encounter_event_processor.h"

namespace corvane {

// Keeps the duel background's idle animation phase between duels in the preference
// "Backgorund_anim".
class SaveAnimationTime final : public engine::Component, public IOnEncounterEventProcessor {
 public:
  static constexpr const char* kPreference = "Backgorund_anim";
  static constexpr const char* kIdleState = "BackgroundIdle";

  engine::Ref<engine::Animator> anim;
  float normalizedTime = 0;

  void OnEncounterEnd() override;
  void JumpToTime(const std::string& name, float nTime);

  void Start() override;
};

}  // namespace corvane
