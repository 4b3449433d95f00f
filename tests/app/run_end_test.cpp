// The end of a run in the composed game: the run's sacks open in the real loot scene, whose
// grant lands in the wallet before the map opens.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/onboarding_controller.h"
#include "campaign/play_button.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/turn/encounter_controller.h"
#include "economy/gold_controller.h"
#include "economy/loot_bag.h"
#include "economy/loot_mode.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/data_serializer.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Takes a player to the map, into a run and out of it again. The tests end the run by calling the
// player's death directly, so no duel has to be lost turn by turn.
class RunEndTest : public HeadlessTest {
 protected:
  // A player past the tutorial, on the map.
  void StartOnTheMap() {
    backend().set_frame_delta(0.05);
    RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
    engine().LoadSceneNow(kIntroScene);
    RunFrames(1);
    // Set before the intro moves on, so that it leads to the map and not into the tutorial.
    Find<WantedDataProvider>(engine())
        ->GetWantedConfig(WantedType::TutorialThree)
        ->SetCompleteState(engine(), true);
    Find<OnboardingController>(engine())->SetStage(OnboardingStage::Done);
    ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 200));
  }
  void StartRun(WantedType wanted) {
    // The wanted's own chapter is made active first, because StartWanted is given
    // ChapterType::None.
    const ChapterType chapter = Find<ChapterDataProvider>(engine())->FindChapterOfWanted(wanted);
    Find<ChapterController>(engine())->SetActiveChapter(chapter);
    PlayButton::StartWanted(engine(), ChapterType::None, wanted);
    ASSERT_TRUE(engine().RunUntil(
        [this] {
          const EncounterController* live = Find<EncounterController>(engine());
          return live != nullptr && live->IsWaitingForPress();
        },
        4000));
  }
  bool RunUntilScene(const char* scene) {
    return engine().RunUntil([&] { return engine().active_scene() == scene; }, 400);
  }
};

TEST_F(RunEndTest, ALostRunWithSacksOpensTheLootSceneAndItsGrantPrecedesTheMap) {
  StartOnTheMap();
  StartRun(WantedType::BanjoOne);
  // The sacks are saved after the run has started and before it ends, as if they had been won in
  // it.
  LootSerializer::Save(engine(), {LootBag(LootRarity::Uncommon, {}, 12, ActionSkinType::None),
                        LootBag(LootRarity::Rare, {}, 30, ActionSkinType::None)});
  Find<WantedController>(engine())->DoPlayerDeath(false);
  ASSERT_TRUE(RunUntilScene(kLootHorseScene));
  RunFrames(1);
  LootMode& mode = *engine().Find("LootMode")->GetComponent<LootMode>();
  // Taps wait until the button is shown and the mode is active.
  ASSERT_TRUE(engine().RunUntil(
      [&] { return mode.button->game_object().active_self() && mode.is_active; }, 400));
  RunFrames(1);
  mode.button->OnClickWrapper();
  mode.button->OnClickWrapper();
  // One tap per sack: 12 + 30 = 42. The amount is read before the exit button is pressed, which
  // shows that the grant does not wait for the map.
  EXPECT_EQ(Find<GoldController>(engine())->GetAmount(), 42);
  EXPECT_FALSE(LootSerializer::HasPendingSacks(engine()));
  ASSERT_TRUE(engine().RunUntil([&] { return mode.button_exit->game_object().active_self(); }, 400));
  mode.button_exit->OnClickWrapper();
  EXPECT_TRUE(RunUntilScene(kMapScene));
}

// Sacks whose grant could not be written stay owed: the next run keeps them, and its loot scene
// grants them with its own.
TEST_F(RunEndTest, SacksWhoseGrantFailedAreGrantedByTheNextLootScene) {
  StartOnTheMap();
  // Ends the current run, opens the given number of sacks and returns to the map. The mode is
  // found again on each call, since each run's end loads the loot scene anew.
  const auto open_sacks = [this](int count) {
    Find<WantedController>(engine())->DoPlayerDeath(false);
    ASSERT_TRUE(RunUntilScene(kLootHorseScene));
    RunFrames(1);
    LootMode& mode = *engine().Find("LootMode")->GetComponent<LootMode>();
    ASSERT_TRUE(engine().RunUntil(
        [&] { return mode.button->game_object().active_self() && mode.is_active; }, 400));
    RunFrames(1);
    for (int tap = 0; tap < count; ++tap) mode.button->OnClickWrapper();
    ASSERT_TRUE(
        engine().RunUntil([&] { return mode.button_exit->game_object().active_self(); }, 400));
    mode.button_exit->OnClickWrapper();
    ASSERT_TRUE(RunUntilScene(kMapScene));
  };
  const LootBag first(LootRarity::Uncommon, {}, 12, ActionSkinType::None);
  const LootBag second(LootRarity::Rare, {}, 30, ActionSkinType::None);
  StartRun(WantedType::BanjoOne);
  LootSerializer::Save(engine(), {first, second});
  const std::string journal = StorePath(engine(), "loot_grant");
  // Only the next write to the grant journal fails; later ones succeed, so the second loot scene
  // can grant.
  engine::FailNextWrites(journal, 1);
  // The console log is off only while the forced failure plays out.
  engine::Log::SetConsoleEnabled(false);
  open_sacks(2);
  engine::Log::SetConsoleEnabled(true);
  // Zero left shows that the forced failure was really met; without it the checks below would
  // prove nothing about a failed grant.
  EXPECT_EQ(engine::WriteFailuresLeft(journal), 0);
  // Both sacks were tapped, yet no gold arrived, and the two sacks are still stored.
  EXPECT_EQ(Find<GoldController>(engine())->GetAmount(), 0);
  EXPECT_EQ(LootSerializer::Load(engine()).bags.size(), 2u) << "still owed";

  StartRun(WantedType::BanjoOne);
  EXPECT_EQ(LootSerializer::Load(engine()).bags.size(), 2u) << "the next run keeps them";
  // Save replaces the stored list, so the two owed sacks are written again beside the new one.
  // Were it to append, there would be five sacks worth 89.
  LootSerializer::Save(engine(),
                       {first, second, LootBag(LootRarity::Uncommon, {}, 5, ActionSkinType::None)});
  open_sacks(3);
  // 12 + 30 + 5 = 47, so the owed sacks are paid once, together with the new one.
  EXPECT_EQ(Find<GoldController>(engine())->GetAmount(), 47);
  EXPECT_FALSE(LootSerializer::HasPendingSacks(engine()));
}

TEST_F(RunEndTest, ALostRunWithoutSacksGoesStraightToTheMap) {
  StartOnTheMap();
  StartRun(WantedType::BanjoOne);
  Find<WantedController>(engine())->DoPlayerDeath(false);
  // No button is pressed on the way, unlike in the loot scene, which is left through its exit
  // button.
  EXPECT_TRUE(RunUntilScene(kMapScene));
}

}  // namespace
}  // namespace corvane::testing
