/*
 * Applies the rules for one side of a duel: what its own action does to its bullets, shield and
 * hearts, and what the opposing action then does to it. DispatchAction stores the action and
 * carries it out; ProcessAdversaryAction reads that stored action and the shield flag, so a turn
 * has to call them in that order. TurnEndTick then clears the turn's flags and works out again
 * which actions are possible. Locks are kept apart from those results and survive the end of a
 * turn.
 */
#include "duel/rules/encounter_entity.h"

#include <algorithm>

#include "duel/rules/run_records.h"
#include "engine/log.h"

namespace corvane {
namespace {

bool Contains(const std::vector<EncounterAction>& list, EncounterAction action) {
  return std::find(list.begin(), list.end(), action) != list.end();
}

}  // namespace

void EncounterEntity::Awake() { LoadBooster(); }

void EncounterEntity::PreTurnRoutine(bool, bool) { ProcessActionAvailability(); }

void EncounterEntity::ProcessActionAvailability() {
  // The three results are a snapshot: a later load or shot does not change them until this runs
  // again. Without a bullet counter, both shooting and loading are off.
  const int bullets = GetBullets();
  can_shoot = bullets > 0;
  can_load = ammo ? bullets < ammo->max_amount : false;
  can_shield = shield_uses > 0;
  if (ShieldController* display = shield.get()) {
    display->SetCount(std::max(shield_uses, 0));
    // The row's capacity becomes the cap used by TurnEndTick; without a row the cap keeps its
    // value, 3 by default.
    shield_uses_max = display->max_amount;
    // SetCount redraws only while it steps, so this covers a count that already matched.
    display->UpdateCountVisual();
  }
}

void EncounterEntity::TurnEndTick(bool player_lost, bool enemy_lost) {
  // A use comes back only after a turn without a shield: 1 of 3 becomes 2, and 3 stays 3. The flag
  // has to be read before the next line clears it.
  if (!shielded) shield_uses = std::min(shield_uses + 1, shield_uses_max);
  shielded = false;
  lost_health_this_turn = false;
  did_perfect_counter_this_turn = false;
  ++turn;
  PreTurnRoutine(player_lost, enemy_lost);
}

void EncounterEntity::DispatchAction(EncounterAction action) {
  current_action = action;
  switch (action) {
    case EncounterAction::None:
    case EncounterAction::BoosterMedKit:
      break;
    case EncounterAction::Shoot:
      DoShoot();
      break;
    case EncounterAction::Load:
      DoLoad();
      break;
    case EncounterAction::Shield:
    case EncounterAction::BoosterDeflect:
      DoShield(true);
      break;
    case EncounterAction::BoosterEmergencyReload:
      // Raises the shield without spending a shield use; the price is the booster.
      DoShield(false);
      DoLoad();
      break;
    case EncounterAction::BoosterQuickDraw:
      // Loading first lets an empty counter fire: 0 goes to 1 and back to 0. At a full 6 the load
      // is dropped and the shot leaves 5.
      DoLoad();
      DoShoot();
      break;
    case EncounterAction::BoosterFullClip:
    case EncounterAction::ExtraTwoBullets:
      // Loads past the cap are dropped: from 4 of 6 the third one adds nothing.
      DoLoad();
      DoLoad();
      DoLoad();
      break;
    case EncounterAction::DoubleDamage:
      DoShoot();
      DoShoot();
      break;
    case EncounterAction::ExtraOneBullet:
      DoLoad();
      DoLoad();
      break;
    case EncounterAction::HealandShield:
      DoShield(true);
      if (health) health->Add();
      break;
  }
  if (SpendsBoosterUse(action)) UseBooster();
}

void EncounterEntity::UseBooster() {
  --booster_uses;
  if (BoosterUseController* display = booster_use_controller.get()) {
    display->Remove();
    display->UpdateCountVisual();
  }
}

EncounterAction EncounterEntity::PostPlayerChoiceActionProcess(EncounterAction player_action_type,
                                                               EncounterAction) {
  return player_action_type;
}

void EncounterEntity::ProcessAdversaryAction(EncounterAction adversary_action) {
  if (IsShootAction(adversary_action) && !shielded) {
    if (health) health->Remove(adversary_action == EncounterAction::DoubleDamage ? 2 : 1);
    lost_health_this_turn = true;
  }
  if (adversary_action != EncounterAction::BoosterDeflect) {
    // Only these plain pairs count as a perfect counter; a booster that shoots, loads or shields
    // does not.
    const bool counters =
        (current_action == EncounterAction::Shoot && adversary_action == EncounterAction::Load) ||
        (current_action == EncounterAction::Shield && adversary_action == EncounterAction::Shoot) ||
        (current_action == EncounterAction::Load && adversary_action == EncounterAction::Shield);
    if (counters) did_perfect_counter_this_turn = true;
  } else if (IsShootAction(current_action)) {
    // The aura sends the shot back: one heart, whatever the shot was.
    if (health) health->Remove(1);
  }
}

// Boosters answer false here; CanUseBooster speaks for them. Chain locks are not consulted, only
// the plain ones.
bool EncounterEntity::CanPerformAction(EncounterAction action) const {
  switch (action) {
    case EncounterAction::Shoot:
      return !shoot_locked && can_shoot;
    case EncounterAction::Shield:
      return !shield_locked && can_shield;
    case EncounterAction::Load:
      return !load_locked && can_load;
    default:
      return false;
  }
}

// The chain argument picks between two separate sets of flags, so UnlockActions leaves chains in
// place and UnlockChains leaves plain locks.
void EncounterEntity::LockAction(EncounterAction action, bool chain) {
  switch (action) {
    case EncounterAction::Shoot:
      (chain ? shoot_chain_locked : shoot_locked) = true;
      break;
    case EncounterAction::Shield:
      (chain ? shield_chain_locked : shield_locked) = true;
      break;
    case EncounterAction::Load:
      (chain ? load_chain_locked : load_locked) = true;
      break;
    default:
      break;
  }
}

void EncounterEntity::LockAllActions(bool chain) {
  LockAction(EncounterAction::Shoot, chain);
  LockAction(EncounterAction::Shield, chain);
  LockAction(EncounterAction::Load, chain);
}

void EncounterEntity::UnlockActions() {
  shoot_locked = false;
  load_locked = false;
  shield_locked = false;
}

void EncounterEntity::UnlockChains() {
  shoot_chain_locked = false;
  load_chain_locked = false;
  shield_chain_locked = false;
}

bool EncounterEntity::IsChainLocked(EncounterAction action) const {
  switch (action) {
    case EncounterAction::Shoot:
      return shoot_chain_locked;
    case EncounterAction::Load:
      return load_chain_locked;
    case EncounterAction::Shield:
      return shield_chain_locked;
    default:
      return false;
  }
}

bool EncounterEntity::IsShootAction(EncounterAction action) const {
  return Contains(encounter_actions_shoot, action);
}
bool EncounterEntity::IsShieldAction(EncounterAction action) const {
  return Contains(encounter_actions_shield, action);
}
bool EncounterEntity::IsLoadAction(EncounterAction action) const {
  return Contains(encounter_actions_load, action);
}

void EncounterEntity::LoadBooster() {
  std::optional<BoosterWantedSave> record;
  try {
    record = BoosterDataSerializer(engine()).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Warning(std::string("No booster for this duel: ") + error.what());
  }
  // A missing and an unreadable record end the same way, and both replace the field's default of
  // one use.
  active_booster = record ? record->type : BoosterType::None;
  booster_uses = record ? record->uses : 0;
  if (BoosterUseController* display = booster_use_controller.get()) {
    display->SetCount(booster_uses);
  }
}

void EncounterEntity::DoShoot() {
  if (ammo) ammo->Remove();
}

void EncounterEntity::DoLoad() {
  if (ammo) ammo->Add();
}

void EncounterEntity::DoShield(bool use_shield) {
  shielded = true;
  if (use_shield) --shield_uses;
}

}  // namespace corvane
