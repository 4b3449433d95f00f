// The game started as the executable starts it: the first start goes into the tutorial, and a
// later one goes where the progress says.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "campaign/onboarding_controller.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "foundation/managers.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

class FirstStartTest : public HeadlessTest {
 protected:
  void StartGame() {
    backend().set_frame_delta(0.05);
    RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
    engine().LoadSceneNow(kIntroScene);
  }
  // Past the intro's wait and whatever the map does at once.
  void RunPastTheIntro() { RunFrames(60); }
};

TEST_F(FirstStartTest, AnEmptyDataFolderStartsTheTutorial) {
  StartGame();
  RunPastTheIntro();
  EXPECT_EQ(engine().active_scene(), "game_scene");
  const WantedController* run = Find<WantedController>(engine());
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->wanted_type, WantedType::TutorialThree);
  ASSERT_TRUE(engine().RunUntil([this] { return engine().Find("TutorialDialog") != nullptr; }, 400))
      << "the first lesson's dialog opens";
  EXPECT_EQ(Find<OnboardingController>(engine())->GetCurrentStage(), OnboardingStage::Shield);
}

TEST_F(FirstStartTest, ALaterStartGoesWhereTheProgressSays) {
  StartGame();
  RunPastTheIntro();
  ASSERT_EQ(engine().active_scene(), "game_scene");

  // Quit in the middle of the tutorial: the next start goes back into it.
  Restart();
  StartGame();
  RunPastTheIntro();
  EXPECT_EQ(engine().active_scene(), "game_scene");

  // With the tutorial won, the next start stays on the map.
  Find<WantedDataProvider>(engine())
      ->GetWantedConfig(WantedType::TutorialThree)
      ->SetCompleteState(engine(), true);
  Find<OnboardingController>(engine())->SetStage(OnboardingStage::CollectingWhistleLootMode);
  engine().platform().background_writes().Flush();
  Restart();
  StartGame();
  RunPastTheIntro();
  EXPECT_EQ(engine().active_scene(), "map");
}

}  // namespace
}  // namespace corvane::testing
