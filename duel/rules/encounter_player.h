#pragma once

#include <string_view>

#include "duel/duel_collaborators.h"
#include "duel/rules/encounter_entity.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterController;

// The player's side: the rules of its base plus the buttons, the run's hearts, the revive flags,
// and the encounter's analytics and play counters.
class EncounterPlayer : public EncounterEntity {
 public:
  static constexpr std::string_view kObjectName = "EncounterPlayer";
  engine::Ref<EncounterController> encounter_controller;
  Wired<WantedControllerInterface> wanted_controller;
  int action_count = 0;
  int health_at_start = 0;
  int shield_actions = 0;
  int shoot_actions = 0;
  int load_actions = 0;
  Wired<EncounterActionButtonInterface> shield_button;
  Wired<EncounterActionButtonInterface> shoot_button;
  Wired<EncounterActionButtonInterface> load_button;
  Wired<EncounterBoosterButtonInterface> booster_button;
  bool player_used_revive = false;
  int revived_at_stage = 0;
  bool has_revived_this_stage = false;

  void Awake() override;
  void Start() override;
  void ProcessActionAvailability() override;
  void DispatchAction(EncounterAction action) override;
  void UseBooster() override;
  void ProcessAdversaryAction(EncounterAction adversary_action) override;

  // Called once by the run when the encounter is won or lost.
  void OnEncounterEnd(bool win);

 private:
  // EncounterStarted's payload, or with the outcome EncounterDone's, members in their order.
  nlohmann::ordered_json EventPayload(std::optional<bool> win) const;
};

}  // namespace corvane
