/*
 * Plays duels to the point where they are left, through the pause button, the back key or a
 * game-over button, and checks what the run does next. The leaving tests start a duel, act in a
 * chosen frame and read the records that FakeRun keeps. Leaving goes through GoToMapScene, which
 * waits, wipes the preferences, destroys the run and loads a scene, while BackToBar ends in
 * DoPlayerDeath. The last test calls the connection handlers from a second thread and expects
 * their log lines only after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "duel/screen/pause_button.h"
#include "duel/turn/gameover_buttons.h"
#include "engine/input.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

class LeavingTest : public DuelTest {
 protected:
  // FakeRun asks HasScene for the map before loading it, so this registration decides the ending:
  // with it a left run lands on MapScreen, and without it the game scene loads again.
  LeavingTest() {
    engine().RegisterScene(kMapScene, [](engine::Engine& live) { live.CreateObject("MapScreen"); });
  }
  bool InputLocked() { return Find<InputController>(engine())->input_lock; }
};

TEST_F(LeavingTest, ThePauseButtonEndsTheRunToTheMapAndIsRefusedDuringATurn) {
  StartDuel();
  engine::Preferences& preferences = engine().platform().preferences();
  // Planted here so that its absence at the end shows that EndRunToMap reached DeleteAll.
  preferences.SetInt(kHasRevivedPref, 1);

  // During a turn neither the button nor the back key leaves, and the turn plays out.
  ASSERT_TRUE(Press("LoadButton"));
  Click("PauseButton");
  script().Key(engine().time().frame_count() + 1, engine::key::Escape);
  RunFrames(1);
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(controller().turn_count, 1);
  RunFrames(3);

  Click("PauseButton");
  // FakeRun sets its outcome before its three-second wait, so Left can be read at once, while the
  // scene changes only about 3 seconds after this moment.
  const double left_at = engine().time().time();
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Left);
  EXPECT_EQ(run().encounter_ends(), 0) << "no end-of-encounter bookkeeping";
  EXPECT_TRUE(InputLocked());
  EXPECT_FALSE(Press("LoadButton"));

  // The encounter-end delay, then the run's clean-up and the map.
  engine().RunUntil([this] { return engine().active_scene() != kGameScene; }, 100);
  EXPECT_EQ(engine().active_scene(), kMapScene);
  EXPECT_NEAR(engine().time().time() - left_at, FakeRun::kEncounterEndDelaySeconds, 0.25);
  EXPECT_NE(engine().Find("MapScreen"), nullptr);
  // The run's object outlives scene loads through DontDestroyOnLoad, so it is gone here only
  // because EndRunToMap destroyed it.
  EXPECT_EQ(engine().Find(WantedControllerInterface::kObjectName), nullptr);
  EXPECT_FALSE(preferences.HasKey(kHasRevivedPref));
  EXPECT_EQ(analytics().Last("EncounterDone"), nullptr);
  EXPECT_EQ(Stat(StatType::LoadAmount), 0) << "the encounter's counts are not added";
}

// Until the map exists, a left run is followed by a fresh one.
TEST_F(DuelTest, TheBackKeyLeavesAsTheButtonDoesAndWithoutAMapANewRunBegins) {
  StartDuel();
  std::vector<std::string> loads;
  engine().scene_loaded_event.Add([&loads](const std::string& scene) { loads.push_back(scene); });
  RunFrames(3);
  script().Key(engine().time().frame_count() + 1, engine::key::Escape);
  RunFrames(1);
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Left);
  ASSERT_TRUE(engine().RunUntil([&loads] { return !loads.empty(); }, 100));
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(loads, std::vector<std::string>{kGameScene});
  // A FakeRun that was left keeps Left for good, so None means that a new run has taken its place.
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
}

struct GameoverClickCase {
  const char* name;
  GameoverAction action;
  bool enabled;
  bool ends_run;
  bool actionable_after;
};
void PrintTo(const GameoverClickCase& c, std::ostream* out) { *out << c.name; }

class GameoverButtonsTest : public LeavingTest,
                            public ::testing::WithParamInterface<GameoverClickCase> {};

TEST_P(GameoverButtonsTest, OnlyBackToBarActsAndEachButtonAnswersOnce) {
  const GameoverClickCase& c = GetParam();
  StartDuel();
  engine::GameObject& object = engine().CreateObject("GameoverButton");
  auto& button = object.AddComponent<GameoverButtons>();
  button.gameover_action = c.action;
  RunFrames(1);
  ASSERT_NE(button.encounter_enemy.get(), nullptr);
  ASSERT_TRUE(button.wanted_controller);
  button.SetEnabled(c.enabled);

  // With BackToBar the first click counts one encounter end and the second adds none, so the total
  // stays 1. Revive and Retry are used up without ending the run, and kind 7 does nothing and
  // stays actionable.
  button.OnClickWrapper();
  EXPECT_EQ(button.IsButtonActionable(), c.actionable_after);
  button.OnClickWrapper();
  EXPECT_EQ(run().encounter_ends(), c.ends_run ? 1 : 0);
  if (c.ends_run) {
    EXPECT_EQ(run().outcome(), FakeRun::Outcome::Lost);
    EXPECT_EQ(run().death_with_delay(), true);
  } else {
    EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
  }
  EXPECT_TRUE(button.button_enabled) << "its switch is its own, not the base button's";
  EXPECT_FALSE(controller().IsinTurnProcess()) << "it is no action button of the duel";
}

INSTANTIATE_TEST_SUITE_P(
    Duel, GameoverButtonsTest,
    ::testing::Values(
        GameoverClickCase{"BackToBar", GameoverAction::BackToBar, true, true, false},
        GameoverClickCase{"BackToBarSwitchedOff", GameoverAction::BackToBar, false, false, false},
        GameoverClickCase{"Revive", GameoverAction::Revive, true, false, false},
        GameoverClickCase{"Retry", GameoverAction::Retry, true, false, false},
        GameoverClickCase{"UnknownKind", static_cast<GameoverAction>(7), true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DuelTest, ConnectionEventsReachTheMainThreadAsText) {
  StartDuel();
  LogCapture log;
  std::thread connection([&duel = controller()] {
    duel.OnGetEventError({{"message", "timeout"}});
    duel.OnGetEventReconnect({{"attempt", 2}});
  });
  // Both handlers have returned once the thread is joined, so the missing warning below is not a
  // matter of timing.
  connection.join();
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "timeout")) << "not on the caller's thread";
  RunFrames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, R"(Connection error: {"message":"timeout"})"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, R"(Connection back: {"attempt":2})"));
}

}  // namespace
}  // namespace corvane::testing
