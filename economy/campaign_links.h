#pragma once

// What the economy asks of the parts around it: onboarding's loot lessons, the run at a merchant
// stop, the wanted progress, and the rewarded videos. Each answers through its object name; the
// economy does without each one that is missing.

#include <string_view>

#include "engine/engine.h"
#include "engine/routine.h"

namespace corvane {

class IronsourceControllerInterface;

// The rewarded videos ("IronsourceController"); null, with a warning, when there are none.
IronsourceControllerInterface* FindRewardedVideos(const engine::Engine& engine);

// "OnboardingController". Its routines run on the caller's host.
class LootOnboarding {
 public:
  static constexpr const char* kObjectName = "OnboardingController";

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

  static LootOnboarding* Find(const engine::Engine& engine);
};

// "WantedController" at a merchant stop.
class MerchantRun {
 public:
  static constexpr const char* kObjectName = "WantedController";

  virtual ~MerchantRun() = default;
  virtual void DoPlayerExitMerchant() = 0;
  virtual void SavePlayerHealth(int health) = 0;

  static MerchantRun* Find(const engine::Engine& engine);
};

// "WantedDataProvider".
class WantedProgress {
 public:
  static constexpr const char* kObjectName = "WantedDataProvider";

  virtual ~WantedProgress() = default;
  virtual bool IsArbitraryWantedComplete(std::string_view chapter, std::string_view wanted) const = 0;

  static WantedProgress* Find(const engine::Engine& engine);
};

}  // namespace corvane
