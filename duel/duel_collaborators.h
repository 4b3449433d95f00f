#pragma once

// What the duel asks of the parts of the game that are built around it (the run, onboarding,
// the indication, the buttons, the hearts, the panels, the services). Each is a small interface
// that the real component implements; the duel finds it by its object name, or has it wired in
// by the scene, and does without it when it is missing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/analytics_reporter.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/interfaces/unlock_tracker.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/encounter/enemy_types.h"

namespace corvane {

// A weak handle to a component seen through one of its interfaces: null once the component goes.
template <class I>
class Wired {
 public:
  Wired() = default;
  Wired(I* target) { set(target); }  // NOLINT: made from what it points at

  void set(I* target) {
    target_ = target;
    component_ = dynamic_cast<engine::Component*>(target);
    if (!component_) target_ = nullptr;
  }
  I* get() const { return component_ ? target_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  engine::Component* component() const { return component_.get(); }

 private:
  engine::Ref<engine::Component> component_;
  I* target_ = nullptr;
};

// The first component of the live object named `object_name` that implements I, or null.
template <class I>
I* FindCollaborator(const engine::Engine& engine, std::string_view object_name) {
  engine::GameObject* object = engine.Find(object_name);
  if (object == nullptr) return nullptr;
  for (const auto& component : object->components()) {
    if (component->destroyed()) continue;
    if (auto* found = dynamic_cast<I*>(component.get())) return found;
  }
  return nullptr;
}

// What one stage of a wanted is.
enum class EncounterType : int { Fight = 0, Merchant = 1 };

// The current run ("WantedController").
class WantedControllerInterface {
 public:
  virtual ~WantedControllerInterface() = default;
  virtual bool IsBossBattle() const = 0;
  virtual bool IsSpecificBossBattle() const = 0;
  virtual bool IsMerchant() const = 0;
  virtual const std::vector<EnemyConfig>& GetWantedEnemies() const = 0;
  virtual bool GetWantedEnemiesIsRandomOrder() const = 0;
  virtual const EnemyConfig& GetWantedBoss() const = 0;
  virtual int GetStage() const = 0;
  // The wanted's and the chapter's names.
  virtual std::string GetWantedType() const = 0;
  virtual std::string GetChapterType() const = 0;
  virtual int GetEnemyHpForCurrentStage() const = 0;
  virtual float GetFavorThePlayerPct() const = 0;
  virtual int LoadPlayerHealth() const = 0;
  virtual void SavePlayerHealth(int health) = 0;
  virtual void DoPlayerWinPreReward(const std::string& chapter, EnemyType enemy_type) = 0;
  virtual void DoPlayerWin() = 0;
  virtual void DoPlayerRevive() = 0;
  virtual void DoPlayerDeath(bool use_encounter_end_delay) = 0;
  virtual void GoToMapScene(bool use_encounter_end_delay) = 0;
  // The wanted's stages in order; the last is the boss fight.
  virtual std::vector<EncounterType> GetWantedEncounters() const { return {}; }
  virtual int GetWantedEncounterCount() const {
    return static_cast<int>(GetWantedEncounters().size());
  }
};

// Onboarding ("OnboardingController"). Its routines run on the duel controller.
class OnboardingControllerInterface {
 public:
  virtual ~OnboardingControllerInterface() = default;
  virtual bool IsOnboardingDone() const = 0;
  virtual bool IsOnboardingChapterDone() const = 0;
  virtual std::vector<EncounterAction> GetEnemyScriptedActionList(const std::string& wanted,
                                                                  int stage) const = 0;
  virtual EnemyBehaviorName GetEnemyTrait(const std::string& wanted, int stage) const = 0;
  // Empty: every button is allowed.
  virtual std::vector<EncounterAction> GetAllowedButtons(const std::string& wanted, int stage,
                                                         int turn_count) const = 0;
  virtual bool ShouldShowBulletMode() const = 0;
  // The enemy's trait may be shown before the onboarding chapter is done.
  virtual bool ShouldShowTrait() const { return false; }
  virtual engine::Routine OnEncounterIntro(const std::string& wanted, int stage) = 0;
  virtual engine::Routine OnEncounterIntroAfterActionUnlock(const std::string& wanted,
                                                            int stage) = 0;
  virtual engine::Routine OnProcessTurnEnd(const std::string& wanted, int stage,
                                           int turn_count) = 0;
  virtual engine::Routine OnEncounterWin(const std::string& wanted, int stage) = 0;
};

// The turn's indication sequence ("EncounterActionIndicator"). The special icon is the enemy
// template's "Indication" object, null when the enemy has no template.
class EncounterActionIndicatorInterface {
 public:
  virtual ~EncounterActionIndicatorInterface() = default;
  // Runs on the caller's host.
  virtual engine::Routine Indicate(EncounterAction player_action, EncounterAction enemy_action,
                                   engine::GameObject* special_icon) = 0;
  virtual void WinLoseSentence(bool win) = 0;
  virtual void ChainIndication(EncounterAction action, engine::GameObject* special_icon) = 0;
  virtual void IndicateSpecialShowNextAction(EncounterAction action) = 0;
};

// One action button. Its action is Shoot, Shield or Load, or for the booster button the
// equipped booster's action (None without a booster).
class EncounterActionButtonInterface {
 public:
  virtual ~EncounterActionButtonInterface() = default;
  virtual EncounterAction GetAction() const = 0;
  virtual bool IsLocked() const = 0;
  virtual void SetLocked(bool locked) = 0;
  virtual void SetCanPerform(bool can_perform) = 0;
  virtual void SetChainLocked(bool chain_locked) = 0;
  virtual void EvaluateState() = 0;
};

// Virtual, so that a booster button that is also an action button is one button to the duel.
class EncounterBoosterButtonInterface : public virtual EncounterActionButtonInterface {
 public:
  virtual void SetBoosterType(BoosterType type) = 0;
};

// The four buttons ("EncounterButtonController"), in the order shoot, shield, load, booster.
class EncounterButtonControllerInterface {
 public:
  virtual ~EncounterButtonControllerInterface() = default;
  virtual std::vector<EncounterActionButtonInterface*> GetEncounterActionButtons() = 0;
  virtual void ShowButtons(const std::vector<EncounterActionButtonInterface*>& excluded) = 0;
  virtual void HideButtons() = 0;
  // The bonus modes and the tutorial put the uses counters and the player's hearts away.
  virtual void HideResources() {}
  virtual void ShowResources() {}
  virtual void HidePlayerHP(bool hide) { (void)hide; }
};

// A side's heart row.
class HealthPointsInterface {
 public:
  virtual ~HealthPointsInterface() = default;
  virtual int GetCount() const = 0;
  virtual int GetMaxHealth() const = 0;
  // One heart on, unless the row is full.
  virtual void Add() = 0;
  // Stops at zero.
  virtual void Remove(int amount) = 0;
  virtual void SetCount(int count) = 0;
  virtual void SetMaxHealth(int max_health) = 0;
  virtual void SetCentering(bool on) = 0;
  // What the turn's indication shows on the row before the rules take the hearts: the hit
  // animation and sound, the last full heart drawn empty, the one before it drawn empty (a double
  // hit), the newest heart drawn full (a heal). A row without pictures ignores them.
  virtual void PlayHitClip() {}
  virtual void RemoveVisual() {}
  virtual void RemoveVisualBefore() {}
  virtual void AddVisualBefore() {}
  // Where the last heart (index max(count, 1) - 1) stands, in world units; the row's own place
  // when it draws no hearts.
  virtual engine::Vec3 GetLastHPPosition() const {
    const auto* component = dynamic_cast<const engine::Component*>(this);
    return component != nullptr ? component->game_object().world_position() : engine::Vec3{};
  }
};

class EnemyMoodDisplayInterface {
 public:
  virtual ~EnemyMoodDisplayInterface() = default;
  virtual void UpdateDisplay(EnemyMoodType mood) = 0;
  virtual void ClearDisplay() = 0;
  virtual void SetAncorPos(engine::GameObject* anchor) = 0;
};

class InfoControllerInterface {
 public:
  virtual ~InfoControllerInterface() = default;
  virtual void ActivateInfo() = 0;
};

class IngameRewardControllerInterface {
 public:
  virtual ~IngameRewardControllerInterface() = default;
  virtual void CleanUI(bool clean) = 0;
  virtual void ActivateReward() = 0;
  virtual bool RewardIsActive() const = 0;
};

// The boss-win bonus mode; activating shows its object.
class BulletModeInterface {
 public:
  virtual ~BulletModeInterface() = default;
  virtual void Activate() = 0;
  virtual bool IsActive() const = 0;
  virtual bool Started() const = 0;
};

// "LootHorseController": the whistle count.
class LootHorseControllerInterface {
 public:
  virtual ~LootHorseControllerInterface() = default;
  virtual int GetUses() const = 0;
};

}  // namespace corvane
