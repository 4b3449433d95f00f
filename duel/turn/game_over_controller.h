#pragma once

#include <string_view>

#include "duel/duel_collaborators.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/ui/custom_button.h"
#include "foundation/wired.h"

namespace corvane {

// The screen after a lost duel: one revive per run for a rewarded video, or the way home.
class GameOverController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GameOverController";
  Wired<EncounterButtonControllerInterface> encounter_button_controller;
  engine::Ref<CustomButton> home_btn;
  engine::Ref<CustomButton> revive_btn;
  bool is_active = false;
  Wired<WantedControllerInterface> wanted_controller;
  Wired<HealthPointsInterface> player_health;
  Wired<InfoControllerInterface> trait_button;

  bool IsActive() const { return is_active; }
  // A revive asked for and neither granted nor failed yet: further taps do nothing.
  bool IsRevivePending() const { return revive_pending_; }

  void OnClickRevive(CustomButton& button);
  void OnClickHome(CustomButton& button);
  // The rewarded video's reward. Ignored unless a revive is pending and the run goes on.
  void ReviveRoutine();

  // Shown by the duel controller after a lost turn.
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Show();
  void OnReviveFailed();

  bool revive_offered_ = false;
  bool home_offered_ = false;
  bool revive_pending_ = false;
  bool run_ended_ = false;
  engine::Event<CustomButton&>::Id revive_listener_ = 0;
  engine::Event<CustomButton&>::Id home_listener_ = 0;
};

}  // namespace corvane
