/*
 * Extends the rules of EncounterEntity with what only the player's side has: buttons, run hearts,
 * revive flags, statistics and analytics. Awake finds the run and reads its hearts, and Start
 * relies on both that lookup and the booster loaded by the base. During play each override calls
 * its base first, then reads the state the base left. OnEncounterEnd hands the gathered counters
 * and the remaining booster uses to the stores that outlive the duel.
 */
#include "duel/rules/encounter_player.h"

#include <string>

#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/run_records.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/loot_horse.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "services/analytics_event_type.h"
#include "foundation/store/enum_text.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {
namespace {

// Counts one event; without a tracker the event goes uncounted.
void AddAndSave(const engine::Engine& engine, StatType type) {
  if (StatTracker* stats = Find<StatTracker>(engine)) stats->AddAndSave(type, 1);
}

}  // namespace

void EncounterPlayer::Awake() {
  EncounterEntity::Awake();
  encounter_controller = Find<EncounterController>(engine());
  wanted_controller = Find<WantedControllerInterface>(engine());
  // A duel with no run behind it starts with three hearts.
  const int hearts = wanted_controller ? wanted_controller->LoadPlayerHealth() : 3;
  if (health) {
    health->SetMaxHealth(3);
    health->SetCount(hearts);
  }
  // Kept as the baseline for hp_lost in EventPayload, so starting with 3 hearts and ending with 1
  // reports 2.
  health_at_start = hearts;
}

void EncounterPlayer::Start() {
  if (booster_button) booster_button->SetBoosterType(active_booster);
  if (auto* reporter = Find<AnalyticsReporterInterface>(engine())) {
    const auto* whistles = Find<LootHorseControllerInterface>(engine());
    reporter->AddEncounterCount(whistles != nullptr && whistles->GetUses() > 0);
  }
  engine::Preferences& preferences = engine().platform().preferences();
  player_used_revive = preferences.GetInt(kHasRevivedPref, 0) == 1;
  revived_at_stage = preferences.GetInt(kReviveStagePref, 0);
  // True only in the stage where the revive happened: after a revive at stage 2 it holds there and
  // is false at stage 3, while player_used_revive stays true. It must be set before the event
  // below, whose payload reads it.
  has_revived_this_stage = player_used_revive && wanted_controller &&
                           wanted_controller->GetStage() == revived_at_stage;
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage("EncounterStarted", EventPayload(std::nullopt), true);
  }
}

// An empty `win` leaves out hp_lost and is_win. The ordered object keeps insertion order, so
// moving a line here moves its member in the payload.
nlohmann::ordered_json EncounterPlayer::EventPayload(std::optional<bool> win) const {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["booster_type"] = std::string(BoosterTypeName(active_booster));
  payload["booster_uses_left"] = booster_uses;
  payload["wanted"] = wanted_controller ? wanted_controller->GetWantedType() : std::string();
  if (win) payload["hp_lost"] = health_at_start - GetHearts();
  const EncounterEnemy* enemy =
      encounter_controller ? encounter_controller->GetEncounterEnemy() : nullptr;
  payload["ftp_pct"] = DecimalText(enemy != nullptr ? enemy->GetFavorThePlayerPct() : 0.0f);
  payload["behavior"] = std::string(
      EnumText(enemy != nullptr ? enemy->GetBehavior() : EnemyBehaviorName::None));
  if (win) payload["is_win"] = *win;
  payload["stage"] = wanted_controller ? wanted_controller->GetStage() : 0;
  payload["used_revive"] = has_revived_this_stage;
  return payload;
}

void EncounterPlayer::ProcessActionAvailability() {
  EncounterEntity::ProcessActionAvailability();
  const auto push = [](EncounterActionButtonInterface* button, bool locked, bool can_perform,
                       bool chain_locked) {
    if (button == nullptr) return;
    button->SetLocked(locked);
    button->SetCanPerform(can_perform);
    button->SetChainLocked(chain_locked);
  };
  push(shield_button.get(), shield_locked, can_shield, shield_chain_locked);
  push(shoot_button.get(), shoot_locked, can_shoot, shoot_chain_locked);
  push(load_button.get(), load_locked, can_load, load_chain_locked);
  // The booster has no lock flags of its own; its state follows from the uses left, so 1 use
  // unlocks the button and 0 locks it.
  push(booster_button.get(), booster_uses <= 0, booster_uses > 0, false);
}

void EncounterPlayer::DispatchAction(EncounterAction action) {
  EncounterEntity::DispatchAction(action);
  // Counts every action, while the three counters below match only the plain ones: DoubleDamage
  // raises this total but not shoot_actions.
  ++action_count;
  if (action == EncounterAction::Shoot) ++shoot_actions;
  if (action == EncounterAction::Load) ++load_actions;
  if (action == EncounterAction::Shield) ++shield_actions;
}

void EncounterPlayer::UseBooster() {
  EncounterEntity::UseBooster();
  AddAndSave(engine(), StatType::UseBoosters);
  // Checked after the base call and applied at once, so a spent booster's button need not wait for
  // the next ProcessActionAvailability.
  if (booster_uses <= 0 && booster_button) {
    booster_button->SetLocked(true);
    booster_button->EvaluateState();
  }
}

void EncounterPlayer::ProcessAdversaryAction(EncounterAction adversary_action) {
  EncounterEntity::ProcessAdversaryAction(adversary_action);
  // Matches by group, so a shielding booster that meets a shooting booster counts as well.
  if (IsShieldAction(current_action) && IsShootAction(adversary_action)) {
    AddAndSave(engine(), StatType::PerfectBlock);
  }
  if (adversary_action == EncounterAction::BoosterDeflect && IsShootAction(current_action)) {
    AddAndSave(engine(), StatType::GetHitByAura);
  }
}

void EncounterPlayer::OnEncounterEnd(bool win) {
  SaveRunBooster(engine(), BoosterWantedSave{active_booster, booster_uses});
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage("EncounterDone", EventPayload(win), false);
  }
  // The counters are not reset here, so a second call would add the same totals again. One Save
  // covers all three additions.
  if (StatTracker* stats = Find<StatTracker>(engine())) {
    stats->Add(StatType::LoadAmount, static_cast<float>(load_actions));
    stats->Add(StatType::ShieldAmount, static_cast<float>(shield_actions));
    stats->Add(StatType::ShootAmount, static_cast<float>(shoot_actions));
    stats->Save();
  }
  if (auto* unlocks = Find<UnlockTrackerInterface>(engine())) {
    unlocks->EvaluateAll();
  }
}

}  // namespace corvane
