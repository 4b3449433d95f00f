#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign_types.h"
#include "campaign/tutorial_content.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/interfaces/loot_onboarding.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

class EncounterActionButton;
class EncounterButtonController;
class EncounterEnemy;

inline constexpr const char* kOnboardingStageKey = "onboarding_stage";
inline constexpr const char* kOnboardingStagesKey = "onboarding_stages";
inline constexpr const char* kFirstPlayKey = "fpf";

struct OnboardingStageConfig {
  OnboardingStage stage = OnboardingStage::None;
  bool done = false;
};

// The player's place in the onboarding lessons: one lasting stage that only moves forward along
// the sequence, the questions the duel, the loot and the menus ask about it, and the lessons
// themselves, which the duel and the loot scene wait for. A process-wide manager.
class OnboardingController : public engine::Component,
                             public OnboardingControllerInterface,
                             public LootOnboarding {
 public:
  using OnboardingControllerInterface::kObjectName;

  // Scene data: the order of the stages, and a stage that takes the place of the stored one.
  std::vector<OnboardingStageConfig> onboarding_sequence = DefaultSequence();
  OnboardingStage current_stage = OnboardingStage::None;
  // The lessons' lines and dialog box.
  TutorialContent tutorial;
  engine::Template tutorial_text_box;

  static std::vector<OnboardingStageConfig> DefaultSequence();

  void Awake() override;

  // The stage machine.
  void SetStage(OnboardingStage stage);
  void AdvanceStageFrom(OnboardingStage stage);
  void SetOnboardingDone();
  void ResetStages();
  void AdvanceFromWhistleLootMode() {
    AdvanceStageFrom(OnboardingStage::CollectingWhistleLootMode);
  }
  // The map's first question for a player still in the onboarding chapter: sends a new player
  // into the tutorial run.
  void RunOnboarding();
  OnboardingStage GetCurrentStage() const { return current_stage; }

  // Queries.
  bool IsOnboardingChapterDone() const override;
  bool ShouldShowTrait() const override { return IsOnboardingChapterDone(); }
  bool IsOnboardingDone() const override { return current_stage == OnboardingStage::Done; }
  bool IsStageComplete(OnboardingStage stage) const;
  bool ShouldDropLoot() const override { return IsStageComplete(OnboardingStage::FirstWanted); }
  bool IsFirstWantedComplete() const override { return ShouldDropLoot(); }
  bool IsCollectingWhistleLoot() const override { return ShouldForceDropLoot(); }
  bool IsLootModeTutorialOver() const {
    return IsStageComplete(OnboardingStage::CollectingWhistleLootMode);
  }
  bool ShouldForceDropLoot() const {
    return current_stage == OnboardingStage::CollectingWhistleLootMode;
  }
  bool ShouldShowBulletMode() const override { return IsOnboardingDone(); }
  bool IsFirstWantedDone() const;
  EnemyBehaviorName GetEnemyTrait(const std::string& wanted, int stage) const override;
  std::vector<EncounterAction> GetEnemyScriptedActionList(const std::string& wanted,
                                                          int stage) const override;
  std::vector<EncounterAction> GetAllowedButtons(const std::string& wanted, int stage,
                                                 int turn_count) const override;

  // The lessons (routines run on their caller).
  engine::Routine OnEncounterIntro(const std::string& wanted, int stage) override;
  engine::Routine OnEncounterIntroAfterActionUnlock(const std::string& wanted, int stage) override;
  engine::Routine OnProcessTurnEnd(const std::string& wanted, int stage, int turn_count) override;
  engine::Routine OnEncounterWin(const std::string& wanted, int stage) override;
  engine::Routine LootModeBeforeGettingTheWhistleDialog() override;
  engine::Routine LootModeAfterGettingTheWhistleDialog() override;
  engine::Routine DialogAfterLootDroped() override;
  engine::Routine UnlockBoosterDialog() override;
  engine::Routine HandleBanjoOneIntroAfterActionUnlock();
  // Opens a dialog and waits until it has gone. Tied to a button, it closes at that button's
  // press; otherwise at a tap anywhere.
  engine::Routine ShowDialog(TutorialDialog dialog, CustomButton* destroy_trigger,
                             bool highlight_trigger);

 private:
  int Position(OnboardingStage stage) const;
  void MarkDone(OnboardingStage stage);
  void Post(const char* event, const nlohmann::ordered_json& payload);
  void PostStageReached(OnboardingStage stage);

  engine::Routine TutorialIntro();
  engine::Routine ShieldLesson();
  engine::Routine TurnLesson(int turn);
  engine::Routine TraitLesson();
  engine::Routine LockInputAndWait(float seconds);

  // Every flag of "onboarding_stages" set so far; each write carries all of them.
  nlohmann::json stage_flags_ = nlohmann::json::object();
};

// The skip-tutorial button: finishes the whole onboarding at once and opens the map.
class SkipTutorialButton : public CustomButton {
 public:
  void Start() override;
  void OnClick() override;
};

}  // namespace corvane
