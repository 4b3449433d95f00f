// The run of a wanted across its scenes: where each end of an encounter goes, after how long,
// with which stage and which hearts.

#include <gtest/gtest.h>

#include <filesystem>

#include "campaign/wanted_type_save_controller.h"
#include "duel/rules/run_records.h"
#include "engine/files.h"
#include "foundation/interfaces/booster_stock.h"
#include "foundation/store/store_keys.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

// Which call or calls on the run's controller end the encounter; the switch in the routing test
// maps each value to them. Win and Revive take two calls whose order matters to the case, the
// others take one.
enum class End { Win, DeathWithDelay, DeathWithoutDelay, Pause, Revive, LeaveMerchant };

// One row of the routing table: the state set up at the chosen stage, then the scene, wait and
// stage expected after the end. The defaults stand for no stored sacks, a full row of three hearts
// and a run that is over, so a row names just what differs.
struct RoutingCase {
  const char* name;
  WantedType wanted;
  int stage;  // the stage the end happens at (1-based)
  End end;
  bool sacks = false;
  // Put on the player once the duel waits for a press. A merchant stage skips this, so the value
  // has no effect there.
  int hearts = 3;
  // Expected.
  const char* scene;
  // Engine time from the call that ends the encounter to the next scene load, not wall-clock time.
  double seconds;
  int next_stage = 0;  // 0: the run is over
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const RoutingCase& c, std::ostream* out) {
  *out << c.name;
}

class RoutingTest : public CampaignTest, public ::testing::WithParamInterface<RoutingCase> {
 protected:
  // Brings the run to `stage` by leaving every earlier stage at once.
  void AdvanceTo(int stage) {
    // Stages count from 1, so reaching stage 4 of BanjoThree takes a win, a win and a merchant
    // exit. The run must have started already and must have that many stages: after its last stage
    // run() gives null, and this condition dereferences it.
    while (run()->GetStage() < stage) {
      if (run()->IsMerchant()) {
        run()->DoPlayerExitMerchant();
      } else {
        // The fight is won straight after its scene loads, without waiting for a press and without
        // the pre-reward call, since what matters here is reaching the next stage.
        run()->DoPlayerWin();
      }
      // Each exit acts after a delay, so the load has to be waited out before the next pass looks
      // up the controller and reads its stage.
      SecondsToNextLoad();
    }
  }
};

// Drives a real run to the case's stage, applies its sacks and hearts, triggers the end, then
// compares the measured wait, the loaded scene and what is left of the run.
TEST_P(RoutingTest, EachEndGoesToItsSceneAfterItsWait) {
  const RoutingCase& c = GetParam();
  Start();
  StartRun(c.wanted);
  ASSERT_NE(run(), nullptr);
  AdvanceTo(c.stage);
  ASSERT_EQ(run()->GetStage(), c.stage);
  if (run()->IsMerchant()) {
    // A merchant stop has no press to wait for, so a fixed span passes instead: 40 frames of 0.05
    // s are 2 s of engine time.
    RunFrames(40);
  } else {
    ASSERT_TRUE(WaitForPress());
    // The scene's row is full; take away what the case does not have.
    player().health->SetCount(c.hearts);
  }
  // Set after the earlier stages have been left and before the end is triggered, because stored
  // sacks decide between the map and LootHorse. The boss win goes to the map without them and to
  // LootHorse with them.
  sacks().stored = c.sacks;
  WantedController& live = *run();
  switch (c.end) {
    case End::Win:
      live.DoPlayerWinPreReward(live.GetChapterType(), EnemyType::Worm);
      live.DoPlayerWin();
      break;
    case End::DeathWithDelay:
      // The argument asks for the long wait: 3.5 s with true against 0.5 s with false. Stored
      // sacks override false, and the wait is 3.5 s again.
      live.DoPlayerDeath(true);
      break;
    case End::DeathWithoutDelay:
      live.DoPlayerDeath(false);
      break;
    case End::Pause:
      // Goes to the map directly, so stored sacks do not turn it towards LootHorse as they do for
      // a win or a death.
      live.GoToMapScene(true);
      break;
    case End::Revive:
      // The hearts are saved before the revive reloads the stage. This case stands at 0 hearts,
      // and the duel scene that loads next has to start from the saved 3.
      live.SavePlayerHealth(3);
      live.DoPlayerRevive();
      break;
    case End::LeaveMerchant:
      live.DoPlayerExitMerchant();
      break;
  }
  // The tolerance is two frames, 0.1 s. If no scene loads within 2000 frames the helper returns
  // -1, which is at least 1.5 away from the shortest expected wait of 0.5, so a missing load fails
  // here too.
  EXPECT_NEAR(SecondsToNextLoad(), c.seconds, 2 * kFrame);
  EXPECT_EQ(LastScene(), c.scene);
  if (c.next_stage == 0) {
    EXPECT_EQ(run(), nullptr) << "the run's controller goes with the run";
    // The preference carries hearts from one stage to the next, so it must go when the run ends; a
    // key left behind would outlast the run it belongs to.
    EXPECT_FALSE(engine().platform().preferences().HasKey(kPlayerHealthPref));
  } else {
    ASSERT_NE(run(), nullptr);
    // One more than the case's stage after a win or a merchant exit, and the same stage after a
    // revive, which reloads it.
    EXPECT_EQ(run()->GetStage(), c.next_stage);
  }
}

// BanjoThree: fight, fight, merchant, boss. BanjoOne: three fights.
INSTANTIATE_TEST_SUITE_P(Run, RoutingTest,
                         ::testing::Values(RoutingCase{.name = "WonFightToTheNextFight",
                                                       .wanted = WantedType::BanjoThree,
                                                       .stage = 1,
                                                       .end = End::Win,
                                                       .scene = "game_scene",
                                                       .seconds = 3.5,
                                                       .next_stage = 2},
                                           RoutingCase{.name = "WonFightToTheMerchant",
                                                       .wanted = WantedType::BanjoThree,
                                                       .stage = 2,
                                                       .end = End::Win,
                                                       .scene = "game_shop_scene",
                                                       .seconds = 3.5,
                                                       .next_stage = 3},
                                           RoutingCase{.name = "LeavingTheMerchant",
                                                       .wanted = WantedType::BanjoThree,
                                                       .stage = 3,
                                                       .end = End::LeaveMerchant,
                                                       .scene = "game_scene",
                                                       .seconds = 0.8,
                                                       .next_stage = 4},
                                           RoutingCase{.name = "BossWonWithoutSacksToTheMap",
                                                       .wanted = WantedType::BanjoThree,
                                                       .stage = 4,
                                                       .end = End::Win,
                                                       .scene = "map",
                                                       .seconds = 3.5},
                                           RoutingCase{.name = "BossWonWithSacksToTheLoot",
                                                       .wanted = WantedType::BanjoThree,
                                                       .stage = 4,
                                                       .end = End::Win,
                                                       .sacks = true,
                                                       .scene = "LootHorse",
                                                       .seconds = 3.5},
                                           RoutingCase{.name = "DeathWithTheDelay",
                                                       .wanted = WantedType::BanjoOne,
                                                       .stage = 2,
                                                       .end = End::DeathWithDelay,
                                                       .scene = "map",
                                                       .seconds = 3.5},
                                           RoutingCase{.name = "GoingHomeAtOnce",
                                                       .wanted = WantedType::BanjoOne,
                                                       .stage = 2,
                                                       .end = End::DeathWithoutDelay,
                                                       .scene = "map",
                                                       .seconds = 0.5},
                                           RoutingCase{
                                               .name = "DeathWithSacksWaitsEvenWhenAskedNotTo",
                                               .wanted = WantedType::BanjoOne,
                                               .stage = 2,
                                               .end = End::DeathWithoutDelay,
                                               .sacks = true,
                                               .scene = "LootHorse",
                                               .seconds = 3.5},
                                           RoutingCase{.name = "PauseWithSacksStillGoesToTheMap",
                                                       .wanted = WantedType::BanjoOne,
                                                       .stage = 1,
                                                       .end = End::Pause,
                                                       .sacks = true,
                                                       .scene = "map",
                                                       .seconds = 3.5},
                                           RoutingCase{.name = "ReviveReloadsTheSameStage",
                                                       .wanted = WantedType::BanjoOne,
                                                       .stage = 2,
                                                       .end = End::Revive,
                                                       .hearts = 0,
                                                       .scene = "game_scene",
                                                       .seconds = 0.5,
                                                       .next_stage = 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one BanjoThree run through fight, fight, merchant and boss. The hearts go 3, set to 1, 2
// after the first win, 3 after the second, 3 past the merchant, then 0 and back to 3 by the
// revive.
TEST_F(CampaignTest, HeartsAreCarriedFromStageToStage) {
  Start();
  StartRun(WantedType::BanjoThree);
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(player().GetHearts(), 3) << "the first duel starts with a full row";

  // Lowered below the full row so that the heart given back shows: 1 + 1 = 2.
  player().health->SetCount(1);
  run()->DoPlayerWin();
  SecondsToNextLoad();
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(player().GetHearts(), 2) << "a won fight gives one heart back";

  run()->DoPlayerWin();
  SecondsToNextLoad();
  ASSERT_EQ(LastScene(), "game_shop_scene");
  // At the merchant the hearts are read from the preference, not from a duel's player. The second
  // win made 2 into 3, and the default of 0 makes a missing key fail.
  EXPECT_EQ(engine().platform().preferences().GetInt(kPlayerHealthPref, 0), 3);
  run()->DoPlayerExitMerchant();
  SecondsToNextLoad();
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(player().GetHearts(), 3) << "the merchant stop carries the hearts on unchanged";
  EXPECT_TRUE(run()->IsBossBattle());

  // An empty row stands for the lost boss fight. Saving 3 and then reviving must bring back the
  // saved hearts, not the 0 left on the player.
  player().health->SetCount(0);
  run()->SavePlayerHealth(3);
  run()->DoPlayerRevive();
  SecondsToNextLoad();
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(player().GetHearts(), 3) << "a revive comes back with three hearts";
  // BanjoThree's boss is stage 4, and the revive neither advances the run nor starts it over.
  EXPECT_EQ(run()->GetStage(), 4);
}

TEST_F(CampaignTest, InterstitialsAreAskedForOnlyOnceVivorIvuIsComplete) {
  Start();
  StartRun(WantedType::BanjoOne);
  ASSERT_TRUE(WaitForPress());
  run()->DoPlayerWin();
  SecondsToNextLoad();
  EXPECT_EQ(ads().interstitials, 0);
  // Completion is set in the middle of the run, after the first scene change asked for nothing.
  // The very next change already asks, so the condition is not fixed when the run starts.
  chapters().GetChapterConfig(ChapterType::Banjo)->wanted_config[2].SetCompleteState(engine(), true);
  ASSERT_TRUE(WaitForPress());
  run()->DoPlayerWin();
  SecondsToNextLoad();
  EXPECT_EQ(ads().interstitials, 1) << "every scene change of a run asks once VivorIvu is done";
}

TEST_F(CampaignTest, TheTutorialRunAlwaysCarriesThreeFullClips) {
  Start();
  // A different booster and count are stored first, so reading back FullClip with 3 proves that
  // starting the run replaced them.
  BoosterDataSerializer(engine()).Save(BoosterWantedSave{BoosterType::MedKit, 1});
  StartRun(WantedType::TutorialThree);
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), (BoosterWantedSave{BoosterType::FullClip, 3}));
}

TEST_F(CampaignTest, AWantedMissingFromTheChapterEndsTheRunOnTheMapWithAnError) {
  Start();
  LogCapture log;
  // StartRun would first activate the chapter that holds the wanted. Saving the type and loading
  // the scene by hand leaves the wanted and the active chapter at odds, which is the state under
  // test.
  WantedTypeSaveController::SetType(engine(), WantedType::RobotsOne);  // not a wanted of Banjo
  engine().LoadScene("game_scene");
  RunFrames(1);
  // The frame before this lets game_scene load, so the helper counts from there. A result of 0 or
  // more means that another load followed; -1 would mean that the run stayed where it was.
  EXPECT_GE(SecondsToNextLoad(), 0);
  EXPECT_EQ(LastScene(), "map");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The run cannot go on"));
}

// Something that is no hand-over file in its place costs one run its wanted, not every run: the
// run that cannot read it moves it aside, so the next start of a run writes its wanted again.
TEST_F(CampaignTest, AHandOverFileThatCannotBeReadCostsOneRunItsWanted) {
  Start();
  // A directory under the hand-over file's name makes reading it as a file fail, and also blocks
  // writing a file there until it is moved aside.
  std::filesystem::create_directory(data_folder() + "/" + WantedTypeSaveController::kFileKey);
  LogCapture log;
  StartRun(WantedType::BanjoOne);
  ASSERT_NE(run(), nullptr);
  // With nothing readable the run falls back to TutorialThree instead of the BanjoOne that was
  // asked for.
  EXPECT_EQ(run()->wanted_type, WantedType::TutorialThree);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"wanted_type\" was moved aside"));
  EXPECT_TRUE(std::filesystem::is_directory(data_folder() + "/wanted_type.damaged"));

  // The first run's controller is removed, and a frame given for the removal to take effect, so
  // that what run() finds next belongs to the second run.
  engine().Destroy(run()->game_object());
  RunFrames(1);
  StartRun(WantedType::BanjoOne);
  ASSERT_NE(run(), nullptr);
  EXPECT_EQ(run()->wanted_type, WantedType::BanjoOne);
}

TEST_F(CampaignTest, AMerchantStopAtTheEndCannotIndexPastTheList) {
  // A list the validator would refuse, set here in memory to show the run's own guard.
  assets.campaign.chapters[1].wanted_config[1].wanted_encounters = {{EncounterType::Fight, 1},
                                                                    {EncounterType::Merchant, 0}};
  // Start copies the assets into a shared constant object that the scenes use, so the list has to
  // be changed before this call; a later change would not reach the run.
  Start();
  LogCapture log;
  StartRun(WantedType::BanjoOne);
  ASSERT_TRUE(WaitForPress());
  run()->DoPlayerWin();
  SecondsToNextLoad();
  ASSERT_EQ(LastScene(), "game_shop_scene");
  // The merchant is stage 2 of 2, so leaving it asks for a third encounter that does not exist.
  // The run logs an error and ends on the map instead of reading past the list.
  run()->DoPlayerExitMerchant();
  SecondsToNextLoad();
  EXPECT_EQ(LastScene(), "map");
  EXPECT_EQ(run(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "past its 2 encounters"));
}

TEST_F(CampaignTest, AnOnlineMatchAnswersFixedValues) {
  Start();
  // The type is saved and the scene loaded directly, which bypasses StartRun and its lookup of the
  // chapter that holds the wanted.
  WantedTypeSaveController::SetType(engine(), WantedType::Multiplayer);
  engine().LoadScene("game_scene");
  RunFrames(2);
  ASSERT_NE(run(), nullptr);
  EXPECT_EQ(run()->GetEnemyHpForCurrentStage(), 3);
  EXPECT_EQ(run()->GetFavorThePlayerPct(), 0);
  EXPECT_FALSE(run()->IsBossBattle());
  EXPECT_FALSE(run()->IsSpecificBossBattle());
  EXPECT_EQ(run()->GetOnlyEnemiesCount(), 1);
  EXPECT_EQ(run()->GetWantedEnemies().front().id, "pvp_rival");
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// An in-memory booster stock for the play button. The test puts it on an object named
// BoosterStock::kObjectName and fills the map before the click.
class Stock : public engine::Component, public BoosterStock {
 public:
  std::map<BoosterType, int> owned;
  int GetBoosterCount(BoosterType type) const override {
    const auto found = owned.find(type);
    // A type that was never given counts as 0, and looking it up does not add it to the map.
    return found == owned.end() ? 0 : found->second;
  }
  bool ConsumeBooster(BoosterType type) override {
    // Checked first so that a count never drops below zero. A positive count also means the key
    // exists, so the decrement below cannot create an entry.
    if (GetBoosterCount(type) <= 0) return false;
    --owned[type];
    return true;
  }
};

struct PlayCase {
  const char* name;
  WantedType wanted;
  BoosterType chosen;
  int owned;  // of the booster that is carried
  // What the store holds right after the click, before the run's scene loads. The tutorial's run
  // replaces it later.
  BoosterWantedSave saved;
  // One owned booster pays for three carried uses: owning 2 MedKits leaves 1 in stock while MedKit
  // with 3 is saved. Choosing None takes nothing.
  int owned_after;
};

void PrintTo(const PlayCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayButtonTest : public CampaignTest, public ::testing::WithParamInterface<PlayCase> {};

// Clicks play on a map that still carries traces of an earlier run, then checks the saved booster
// twice: right after the click and again inside the run.
TEST_P(PlayButtonTest, TheBoosterCarriedIntoTheRun) {
  const PlayCase& c = GetParam();
  Start();
  engine().LoadScene("map");
  RunFrames(2);
  sacks().stored = true;
  // A revive mark left by an earlier run. Starting a new run must clear it, while the sacks stored
  // just above must survive.
  engine().platform().preferences().SetInt(kHasRevivedPref, 1);
  engine::GameObject& stock_object = engine().CreateObject(std::string(BoosterStock::kObjectName));
  auto& stock = stock_object.AddComponent<Stock>();
  // The tutorial takes QuickDraw whatever was chosen, so the stock has to hold that booster for
  // the click to have something to consume.
  const BoosterType carried =
      c.wanted == WantedType::TutorialThree ? BoosterType::QuickDraw : c.chosen;
  stock.owned[carried] = c.owned;
  engine::GameObject& object = engine().CreateObject("PlayButton");
  auto& play = object.AddComponent<PlayButton>();
  play.SetSelectedWanted(c.wanted);
  play.SetSelectedBooster(c.chosen);
  RunFrames(1);
  play.OnClickWrapper();
  // No frame runs between the click and these two checks, so saving the booster and taking it from
  // the stock must both happen within the click itself.
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), c.saved);
  EXPECT_EQ(stock.GetBoosterCount(carried), c.owned_after);
  engine().RunUntil([this] { return engine().active_scene() == "game_scene"; }, 100);
  // The last two loads are the map and game_scene. The span starts at the map's load rather than
  // at the click, so frames run on the map before the click count too; the tolerance is three
  // frames, 0.15 s.
  EXPECT_NEAR(loads.back().at - loads[loads.size() - 2].at, 1.1, 3 * kFrame)
      << "the map's closing transition plays first";
  EXPECT_TRUE(sacks().stored) << "sacks an earlier run left are owed, never dropped";
  EXPECT_FALSE(engine().platform().preferences().HasKey(kHasRevivedPref));
  ASSERT_NE(run(), nullptr);
  EXPECT_EQ(run()->wanted_type, c.wanted);
  // For TutorialThree the same store changes twice: the click saves QuickDraw with 3, then the
  // started run overwrites it with FullClip with 3. For the other wanteds the click's value must
  // still be there.
  const BoosterWantedSave in_run =
      c.wanted == WantedType::TutorialThree ? BoosterWantedSave{BoosterType::FullClip, 3} : c.saved;
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), in_run);
  // Lands the queued writes before the last played wanted is read back.
  Flush();
  EXPECT_EQ(LastPlayedSerializer::GetLastWantedSerializer<WantedType>(engine()).Load(), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Map, PlayButtonTest,
    ::testing::Values(PlayCase{.name = "AnOwnedBooster",
                               .wanted = WantedType::BanjoOne,
                               .chosen = BoosterType::MedKit,
                               .owned = 2,
                               .saved = {BoosterType::MedKit, 3},
                               .owned_after = 1},
                      PlayCase{.name = "NoBooster",
                               .wanted = WantedType::BanjoOne,
                               .chosen = BoosterType::None,
                               .owned = 0,
                               .saved = {BoosterType::None, 0},
                               .owned_after = 0},
                      PlayCase{.name = "TheTutorialForcesQuickDrawAndStillPlaysFullClips",
                               .wanted = WantedType::TutorialThree,
                               .chosen = BoosterType::MedKit,
                               .owned = 1,
                               .saved = {BoosterType::QuickDraw, 3},
                               .owned_after = 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignTest, TheMapReadsWhatTheRunWrote) {
  Start();
  // Stays empty if the map never loads, and the assertion below then stops the test before the
  // value is dereferenced.
  std::optional<std::string> seen;
  // Straight from the disk, not from the writer's queue, once the map is loaded: the writes queued
  // before the load land while the map is built, before its first frame.
  engine().scene_loaded_event.Add([&seen, this](const std::string& scene) {
    if (scene == "map") seen = engine::ReadFile(data_folder() + "/" + kWantedProgressKey);
  });
  // A single win is enough to end this run on the map, so the next load is the one the callback
  // waits for.
  StartRun(WantedType::TutorialThree);
  ASSERT_TRUE(WaitForPress());
  run()->DoPlayerWinPreReward("Banjo", EnemyType::Worm);
  run()->DoPlayerWin();
  SecondsToNextLoad();
  ASSERT_TRUE(seen.has_value());
  // Progress is keyed by the wanted's name in lower case. A missing entry would come back as null,
  // and get<bool> throws on null, so absent progress fails the test just as a false flag does.
  EXPECT_TRUE(nlohmann::json::parse(*seen)["tutorialthree"]["complete"].get<bool>());
}

}  // namespace
}  // namespace corvane::testing
