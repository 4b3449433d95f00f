#pragma once

// What the duel asks of its own parts (the indication, the buttons, the hearts, the mood, the
// panels, the bonus mode). Each is a small interface that the real component implements; the duel
// finds it by its object name, or has it wired in by the scene, and does without it when it is
// missing. What other folders implement or ask as well lives in foundation/interfaces/.

#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/encounter/enemy_types.h"

namespace corvane {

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
  // The enemy side has met `enemy` (online: the opponent, wearing its own skins); the enemy's
  // icons, shots, shields, impacts and sounds take that enemy's skins.
  virtual void SetEnemySkins(const EnemyConfig& enemy) { (void)enemy; }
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

// The four buttons, in the order shoot, shield, load, booster.
class EncounterButtonControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "EncounterButtonController";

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

// The boss-win bonus mode; activating shows its object.
class BulletModeInterface {
 public:
  virtual ~BulletModeInterface() = default;
  virtual void Activate() = 0;
  virtual bool IsActive() const = 0;
  virtual bool Started() const = 0;
};

}  // namespace corvane
