#pragma once

#include <string_view>

#include "engine/routine.h"
#include "foundation/interfaces/onboarding.h"

namespace corvane {

// Onboarding as the loot lessons see it. The campaign's onboarding implements this on the
// process-wide object named kObjectName; the economy's loot drop, loot scene and displays ask it.
// Without it the economy plays no lesson. Main thread; its routines run on the caller's host.
class LootOnboarding {
 public:
  static constexpr std::string_view kObjectName = OnboardingControllerInterface::kObjectName;

  virtual ~LootOnboarding() = default;
  virtual bool IsOnboardingDone() const = 0;
  virtual bool IsOnboardingChapterDone() const = 0;
  // The onboarding stage FirstWanted is complete.
  virtual bool IsFirstWantedComplete() const = 0;
  // The current stage is CollectingWhistleLootMode.
  virtual bool IsCollectingWhistleLoot() const = 0;
  virtual bool ShouldDropLoot() const = 0;
  virtual engine::Routine DialogAfterLootDroped() = 0;
  virtual engine::Routine LootModeBeforeGettingTheWhistleDialog() = 0;
  virtual engine::Routine LootModeAfterGettingTheWhistleDialog() = 0;
  virtual engine::Routine UnlockBoosterDialog() = 0;
};

}  // namespace corvane
