#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/enemy_types.h"

namespace corvane {

// Onboarding: the tutorial's scripted duels and lessons. The duel and the economy ask it; its
// routines run on the caller's host.
class OnboardingControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "OnboardingController";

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

}  // namespace corvane
