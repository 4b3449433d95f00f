// The onboarding stage machine: moves only forward, the skip, the first play.

#include <gtest/gtest.h>

#include "foundation/store/data_serializer.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

using S = OnboardingStage;

// Moves the onboarding controller from stage to stage and compares four results: the stage in
// memory, the posted event, the logged errors and the saved data. The table cases make a single
// move from a given stage, while the later tests cover a first start, several quick moves, the way
// into the tutorial and the skip button. Saved values are read back through DataSerializer after
// Flush, under the keys the game uses. Starting again after Restart shows that a finished
// onboarding is remembered.
struct StageCase {
  const char* name;
  // Written straight into the controller, so any stage can be a starting point without playing up
  // to it.
  S current;
  S target;
  bool advance_from = false;  // AdvanceStageFrom(target) in place of SetStage(target)
  // Takes Load out of the sequence, to test a move that starts from a stage the sequence doesn't
  // know.
  bool drop_load_from_sequence = false;
  S expected;
  // Also decides what storage must hold: a move that posts must save the stage and mark the one
  // left, and a move that doesn't must save no stage.
  bool posts;
  bool error = false;
};

void PrintTo(const StageCase& c, std::ostream* out) {
  *out << c.name;
}

class StageTest : public CampaignTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageTest, SetStage) {
  const StageCase& c = GetParam();
  Start(false);
  if (c.drop_load_from_sequence) {
    std::erase_if(onboarding().onboarding_sequence,
                  [](const OnboardingStageConfig& config) { return config.stage == S::Load; });
  }
  // Assigned directly and not through SetStage, so the setup itself posts nothing and saves
  // nothing.
  onboarding().current_stage = c.current;
  // Start has already posted the stage it begins at, which would otherwise be counted as the
  // move's own event.
  analytics().events.clear();
  LogCapture log;
  if (c.advance_from) {
    // Here the target is the stage to advance from, and the controller finds the next one in its
    // sequence.
    onboarding().AdvanceStageFrom(c.target);
  } else {
    onboarding().SetStage(c.target);
  }
  EXPECT_EQ(onboarding().GetCurrentStage(), c.expected);
  EXPECT_EQ(Events("OnboardingStageReached"), c.posts ? 1 : 0);
  // A move backwards is refused quietly, with no error; only a stage the controller can't place,
  // or one with nothing after it, logs exactly one.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1 : 0);
  // Pending saves have to be written out before the stored values are read back.
  Flush();
  if (c.posts) {
    EXPECT_EQ(DataSerializer<S>(engine(), kOnboardingStageKey).Load(), c.expected);
    EXPECT_TRUE(
        DataSerializer<nlohmann::json>(engine(), kOnboardingStagesKey).Load()[OnboardingStageKey(c.current)])
        << "the stage left is marked done";
  } else {
    // Nothing was stored beforehand, so the key's mere existence would prove that a refused move
    // had been saved.
    EXPECT_FALSE(DataSerializer<S>(engine(), kOnboardingStageKey).Exists());
  }
}

// Advancing from Booster leads to CollectingWhistleLootMode. Doing so again while already there
// gives the same target, so the stage stays but is posted once more, just as when Load is set
// during Load. Advancing from Done finds no next stage, and neither does advancing from Load once
// it is dropped; both log an error and leave the current stage alone. In the last case SetStage
// fails as well, because the current stage itself is missing from the sequence.
INSTANTIATE_TEST_SUITE_P(Onboarding, StageTest,
                         ::testing::Values(StageCase{.name = "Forward",
                                                     .current = S::FirstWanted,
                                                     .target = S::Shield,
                                                     .expected = S::Shield,
                                                     .posts = true},
                                           StageCase{.name = "TheSameStageAgain",
                                                     .current = S::Load,
                                                     .target = S::Load,
                                                     .expected = S::Load,
                                                     .posts = true},
                                           StageCase{.name = "NeverBack",
                                                     .current = S::Shoot,
                                                     .target = S::Shield,
                                                     .expected = S::Shoot,
                                                     .posts = false},
                                           StageCase{.name = "DoneStaysDone",
                                                     .current = S::Done,
                                                     .target = S::ShowTrait,
                                                     .expected = S::Done,
                                                     .posts = false},
                                           StageCase{.name = "AdvanceToTheNextEntry",
                                                     .current = S::Booster,
                                                     .target = S::Booster,
                                                     .advance_from = true,
                                                     .expected = S::CollectingWhistleLootMode,
                                                     .posts = true},
                                           StageCase{.name = "AdvanceRepeatedStays",
                                                     .current = S::CollectingWhistleLootMode,
                                                     .target = S::Booster,
                                                     .advance_from = true,
                                                     .expected = S::CollectingWhistleLootMode,
                                                     .posts = true},
                                           StageCase{.name = "NothingFollowsTheLastEntry",
                                                     .current = S::ShowTrait,
                                                     .target = S::Done,
                                                     .advance_from = true,
                                                     .expected = S::ShowTrait,
                                                     .posts = false,
                                                     .error = true},
                                           StageCase{.name = "AdvanceFromAStageTheSequenceLacks",
                                                     .current = S::Shield,
                                                     .target = S::Load,
                                                     .advance_from = true,
                                                     .drop_load_from_sequence = true,
                                                     .expected = S::Shield,
                                                     .posts = false,
                                                     .error = true},
                                           StageCase{.name = "ACurrentStageTheSequenceLacks",
                                                     .current = S::Load,
                                                     .target = S::Shoot,
                                                     .drop_load_from_sequence = true,
                                                     .expected = S::Load,
                                                     .posts = false,
                                                     .error = true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignTest, AFirstStartIsAtTheFirstWantedWithNothingStored) {
  Start(false);
  EXPECT_EQ(onboarding().GetCurrentStage(), S::FirstWanted);
  // An ASSERT, because the next line takes the first event and needs one to be there.
  ASSERT_EQ(Events("OnboardingStageReached"), 1);
  EXPECT_EQ(analytics().events.front().payload["onboarding_stage"], "FirstWanted");
  Flush();
  // The first stage is announced but not saved, so a missing key stands for a player who is still
  // at FirstWanted.
  EXPECT_FALSE(DataSerializer<S>(engine(), kOnboardingStageKey).Exists());
  EXPECT_FALSE(onboarding().IsStageComplete(S::FirstWanted));
  EXPECT_FALSE(onboarding().ShouldDropLoot());
  // Leaving FirstWanted is what switches loot on; the check just before it shows it off.
  onboarding().AdvanceStageFrom(S::FirstWanted);
  EXPECT_TRUE(onboarding().ShouldDropLoot()) << "the tutorial's win can drop the tutorial sack";
}

TEST_F(CampaignTest, QuickMovesLoseNoStageFlag) {
  Start(false);
  // Four moves with no frame or flush between them. Each marks the stage it leaves in the same
  // stored object, so a write that began from an outdated copy would lose the flags set before it.
  for (S stage : {S::Shield, S::Load, S::Shoot, S::Booster}) onboarding().SetStage(stage);
  Flush();
  // Booster is absent because a stage is marked when it is left, and Booster is still the current
  // one.
  EXPECT_EQ(
      DataSerializer<nlohmann::json>(engine(), kOnboardingStagesKey).Load(),
      (nlohmann::json{{"firstwanted", true}, {"shield", true}, {"load", true}, {"shoot", true}}));
  EXPECT_EQ(DataSerializer<S>(engine(), kOnboardingStageKey).Load(), S::Booster);
}

TEST_F(CampaignTest, OnboardingSendsANewPlayerIntoTheTutorialAndCountsTheFirstPlayOnce) {
  Start(false);
  onboarding().RunOnboarding();
  RunFrames(3);
  EXPECT_EQ(engine().active_scene(), "game_scene");
  // Stops the test here if there is no run, since the next line dereferences it.
  ASSERT_NE(run(), nullptr);
  EXPECT_EQ(run()->wanted_type, WantedType::TutorialThree);
  EXPECT_EQ(Events("FirstPlay"), 1);

  // TutorialThree complete: the map stays, and the first play is not counted again.
  wanteds().GetWantedConfig(WantedType::TutorialThree)->SetCompleteState(engine(), true);
  run()->GoToMapScene(false);
  // The map has to be loaded before onboarding runs again, or the check would be made from the
  // duel scene.
  SecondsToNextLoad();
  onboarding().RunOnboarding();
  RunFrames(3);
  EXPECT_EQ(engine().active_scene(), "map");
  EXPECT_EQ(Events("FirstPlay"), 1);
}

TEST_F(CampaignTest, TheSkipFinishesOnboardingAndOpensTheNextChapter) {
  Start(false);
  // Skips from the middle of the tutorial, so the button has to finish stages that were never
  // reached.
  onboarding().SetStage(S::Load);
  engine::GameObject& object = engine().CreateObject("Skip");
  auto& skip = object.AddComponent<SkipTutorialButton>();
  RunFrames(1);
  skip.OnClickWrapper();
  RunFrames(2);
  EXPECT_EQ(onboarding().GetCurrentStage(), S::Done);
  EXPECT_EQ(engine().active_scene(), "map");
  for (const WantedConfig& wanted : chapters().GetChapterWantedConfigs(ChapterType::Banjo)) {
    EXPECT_TRUE(wanted.complete) << WantedTypeName(wanted.type);
    EXPECT_TRUE(wanted.unlocked) << WantedTypeName(wanted.type);
  }
  EXPECT_TRUE(chapters().IsChapterUnlocked(ChapterType::Robots))
      << "a skipping player is not left without a chapter to open";
  Flush();
  EXPECT_EQ(DataSerializer<S>(engine(), kOnboardingStageKey).Load(), S::Done);
  // Takes the latest event, because Start and the move to Load have posted the same one before.
  const RecordingAnalytics::Posted* reached = analytics().Last("OnboardingStageReached");
  ASSERT_NE(reached, nullptr);
  EXPECT_EQ(reached->payload["onboarding_stage"], "Done");

  // The controller after this has only the saved data to go by, so the Done it reports must come
  // from what was flushed above.
  Restart();
  Start(false);
  EXPECT_TRUE(onboarding().IsOnboardingDone());
  engine::GameObject& again = engine().CreateObject("Skip");
  again.AddComponent<SkipTutorialButton>();
  // The button gets one frame to notice that onboarding is done and to switch its object off.
  RunFrames(1);
  EXPECT_FALSE(again.active_self()) << "the skip hides itself once onboarding is done";
}

}  // namespace
}  // namespace corvane::testing
