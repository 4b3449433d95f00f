#pragma once

#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/screen/ammo_controller.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/wired.h"

namespace corvane {

// One side of a duel: its bullets, shield uses, hearts, booster, locks and per-turn flags, and
// the rules of what an action does to the side that takes it and to the side that receives it.
class EncounterEntity : public engine::Component {
 public:
  bool shielded = false;
  int shield_uses = 3;
  int shield_uses_max = 3;
  engine::Ref<AmmoController> ammo;
  engine::Ref<ShieldController> shield;
  engine::Ref<BoosterUseController> booster_use_controller;
  Wired<HealthPointsInterface> health;
  bool can_shoot = true;
  bool can_load = true;
  bool can_shield = true;
  bool shoot_locked = false;
  bool load_locked = false;
  bool shield_locked = false;
  bool shoot_chain_locked = false;
  bool load_chain_locked = false;
  bool shield_chain_locked = false;
  engine::Ref<engine::Animator> animation;
  EncounterAction current_action = EncounterAction::None;
  BoosterType active_booster = BoosterType::None;
  int booster_uses = 1;
  bool lost_health_this_turn = false;
  bool did_perfect_counter_this_turn = false;
  int turn = 0;
  const std::vector<EncounterAction> encounter_actions_shoot{
      EncounterAction::Shoot, EncounterAction::DoubleDamage, EncounterAction::BoosterQuickDraw};
  const std::vector<EncounterAction> encounter_actions_shield{
      EncounterAction::Shield, EncounterAction::BoosterEmergencyReload,
      EncounterAction::BoosterDeflect, EncounterAction::HealandShield};
  const std::vector<EncounterAction> encounter_actions_load{
      EncounterAction::Load, EncounterAction::ExtraOneBullet, EncounterAction::ExtraTwoBullets,
      EncounterAction::BoosterFullClip};

  // The wake-up hook loads the run's booster; the start-up hook does nothing.
  void Awake() override;
  void Start() override {}
  virtual void PreTurnRoutine(bool player_lost, bool enemy_lost);
  virtual void ProcessActionAvailability();
  virtual void TurnEndTick(bool player_lost, bool enemy_lost);
  virtual void DispatchAction(EncounterAction action);
  virtual void UseBooster();
  virtual EncounterAction PostPlayerChoiceActionProcess(EncounterAction player_action_type,
                                                        EncounterAction prev_enemy_action);
  virtual EncounterAction GetCurrentAction() const { return current_action; }
  virtual void ProcessAdversaryAction(EncounterAction adversary_action);

  bool CanPerformAction(EncounterAction action) const;
  void LockAction(EncounterAction action, bool chain);
  void LockAllActions(bool chain);
  void UnlockActions();
  void UnlockChains();
  bool IsChainLocked(EncounterAction action) const;

  BoosterType GetActiveBooster() const { return active_booster; }
  int GetBoosterUses() const { return booster_uses; }
  bool CanUseBooster() const { return booster_uses > 0; }
  int GetShieldUses() const { return shield_uses; }
  const std::vector<EncounterAction>& GetShootingList() const { return encounter_actions_shoot; }
  const std::vector<EncounterAction>& GetLoadingList() const { return encounter_actions_load; }
  const std::vector<EncounterAction>& GetShieldingList() const { return encounter_actions_shield; }
  bool IsShootAction(EncounterAction action) const;
  bool IsShieldAction(EncounterAction action) const;
  bool IsLoadAction(EncounterAction action) const;

  // No record: no booster and no uses.
  void LoadBooster();
  void DoShoot();
  void DoLoad();
  void DoShield(bool use_shield);

  // Bullets, hearts; zero when the counter or the row is not wired.
  int GetBullets() const { return ammo ? ammo->GetAmount() : 0; }
  int GetHearts() const { return health ? health->GetCount() : 0; }
};

}  // namespace corvane
