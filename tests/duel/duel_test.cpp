/*
 * Plays whole duels in the real game scene, with the enemy's moves mostly scripted, and checks
 * hearts, bullets, saves, statistics, analytics events and the run's outcome. A test fills in
 * settings first, because StartDuel copies them into the scene's builder, then plays turns;
 * PlayTurn returns when the duel waits for the next press or has ended. What follows the end, such
 * as the win's outcome or the game-over buttons, takes further frames and needs its own wait. The
 * last tests swap in a controller that records the order of its hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "duel/enemy/action_speach_bubble.h"
#include "duel/enemy/enemy_interaction_text.h"
#include "duel/indication/action_indication_icon.h"
#include "engine/files.h"
#include "engine/workers.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/scene_names.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// The enemy's two hearts go in turn 2, to the shot, and in turn 4, to the quick draw; in turn 3
// the player loads against a shield. The enemy never shoots, so the player keeps all three hearts
// and the duel counts as won without a hit. The quick draw adds to UseBoosters and not to
// ShootAmount, hence 1 shot and 1 booster, and the saved uses go from 3 to 2.
TEST_F(DuelTest, AWonDuelEndsTheEncounterOnceAndSavesTheBooster) {
  SaveBooster(BoosterType::QuickDraw, 3);
  settings.run.enemy_hearts = 2;
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Load, A::Shield, A::Load};
  StartDuel();
  PlayTurns({A::Load, A::Shoot, A::Load, A::BoosterQuickDraw});

  // PlayTurns returns as soon as the encounter has ended; the run hears of the win some frames
  // later.
  ASSERT_TRUE(engine().RunUntil([this] { return run().outcome() == FakeRun::Outcome::Won; },
                                200));
  EXPECT_EQ(enemy().GetHearts(), 0);
  EXPECT_EQ(player().GetHearts(), 3);
  EXPECT_EQ(run().encounter_ends(), 1);
  EXPECT_EQ(Stat(StatType::BeatEncounterWithoutGettingHit), 1);
  EXPECT_EQ(Stat(StatType::ShootAmount), 1);
  EXPECT_EQ(Stat(StatType::LoadAmount), 2);
  EXPECT_EQ(Stat(StatType::UseBoosters), 1);
  const auto* done = analytics().Last("EncounterDone");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->payload["is_win"], true);
  EXPECT_EQ(done->payload["hp_lost"], 0);
  EXPECT_EQ(done->payload["booster_type"], "QuickDraw");
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), (BoosterWantedSave{BoosterType::QuickDraw, 2}));
  // The enemy's losing line: one of the chapter's "Player_Win" lines.
  const auto& lines =
      engine().Find("EnemyInteractionText")->GetComponent<EnemyInteractionText>()->texts;
  const std::vector<std::string>& win_lines = lines.at("Player_Win_banjo");
  const std::string said =
      engine().Find("ActionSpeachBubble")->GetComponent<ActionSpeachBubble>()->action_text;
  EXPECT_NE(std::find(win_lines.begin(), win_lines.end(), said), win_lines.end()) << said;
}

// The saves of a duel's start and end never wait for the disk: with the background writer stalled
// on another file, the duel plays on, its records read back at once from the writes waiting, and
// the files get them once the writer moves on.
TEST_F(DuelTest, TheDuelsSavesWaitForNoDisk) {
  SaveBooster(BoosterType::QuickDraw, 3);
  // The bytes on disk before the duel, compared with the same file again while the writer is
  // stalled.
  const std::string booster_file = engine::ReadFile(BoosterDataSerializer(engine()).path()).value_or("");
  settings.run.enemy_hearts = 1;
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Load};
  // StartDuel is not used here, because it would play the intro with the writer still free. The
  // stall has to be in place before those frames run.
  RegisterDuelScene(engine(), settings);
  engine().LoadSceneNow(kGameScene);

  engine::BackgroundWrites& writes = engine().platform().background_writes();
  const std::string stall = data_folder() + "/stall";
  {
    // The lock comes before Submit, so the writer gets stuck on this file and later writes queue
    // up behind it. The block ends before Flush, which could not finish while the lock is held.
    const std::lock_guard stalled(engine::FileLocks::For(stall));
    writes.Submit(stall, "first in line");
    WaitForPress();
    PlayTurns({A::Load, A::BoosterQuickDraw});
    ASSERT_TRUE(engine().RunUntil(
        [this] { return run().outcome() == FakeRun::Outcome::Won; }, 200));
    // Both records read back with their new values although neither has reached its file: the
    // enemy's file does not exist yet and the booster's still has its old bytes.
    EXPECT_EQ(EnemySaveSerializer(engine()).Load().enemy_ix_in_bundle, 0);
    EXPECT_EQ(BoosterDataSerializer(engine()).Load(), (BoosterWantedSave{BoosterType::QuickDraw, 2}));
    EXPECT_FALSE(engine::FileExists(EnemySaveSerializer(engine()).path()));
    EXPECT_EQ(engine::ReadFile(BoosterDataSerializer(engine()).path()), booster_file);
  }
  writes.Flush();
  EXPECT_TRUE(engine::FileExists(EnemySaveSerializer(engine()).path()));
  // Nothing is waiting for this path any more, so the Load below takes its answer from the file
  // itself.
  EXPECT_FALSE(writes.Latest(BoosterDataSerializer(engine()).path()).has_value());
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), (BoosterWantedSave{BoosterType::QuickDraw, 2}));
}

// The player does nothing but load, so the enemy's shots in turns 2, 4 and 6 each take a heart,
// from 3 down to 0.
TEST_F(DuelTest, ALostDuelShowsTheGameOverScreenAndHomeEndsTheRunOnce) {
  settings.scripted_enemy_actions =
      std::vector<A>{A::Load, A::Shoot, A::Load, A::Shoot, A::Load, A::Shoot};
  StartDuel();
  PlayTurns({A::Load, A::Load, A::Load, A::Load, A::Load, A::Load});
  EXPECT_TRUE(controller().IsEncounterEnded());
  EXPECT_EQ(player().GetHearts(), 0);

  WaitForGameOverButtons();
  EXPECT_TRUE(game_over().IsActive());
  EXPECT_TRUE(engine().Find("ReviveButton") != nullptr);
  game_over().home_btn->OnClickWrapper();
  // The second click must change nothing: the run counts a single encounter end.
  game_over().home_btn->OnClickWrapper();
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Lost);
  EXPECT_EQ(run().encounter_ends(), 1);
  const auto* done = analytics().Last("EncounterDone");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->payload["is_win"], false);
  EXPECT_EQ(done->payload["hp_lost"], 3);
}

// One duel at the edge of a knock-out: both sides load loads_first times, then fire at each other
// in the same turn. The lost flag also stands for the encounter having ended, as no case here is
// won.
struct LastShotCase {
  const char* name;
  int player_hearts;
  int enemy_hearts;
  int loads_first;
  A player_shot;
  A enemy_shot;
  int player_hearts_after;
  int enemy_hearts_after;
  bool lost;
};
void PrintTo(const LastShotCase& c, std::ostream* out) { *out << c.name; }

class LastShotTest : public DuelTest, public ::testing::WithParamInterface<LastShotCase> {};

// When both sides have one heart left and both shots would kill, neither takes damage and the duel
// goes on. With any other hearts the shots land as usual, and a player at 0 has lost even if the
// enemy is at 0 too.
TEST_P(LastShotTest, TheMutualLastShotNeedsOneHeartOnEachSide) {
  const LastShotCase& c = GetParam();
  SaveBooster(BoosterType::QuickDraw, 3);
  settings.run.player_hearts = c.player_hearts;
  settings.run.enemy_hearts = c.enemy_hearts;
  std::vector<A> script(static_cast<std::size_t>(c.loads_first), A::Load);
  script.push_back(c.enemy_shot);
  settings.scripted_enemy_actions = script;
  StartDuel();
  for (int i = 0; i < c.loads_first; ++i) PlayTurn(A::Load);
  // Read after the loading turns and before the shots, so the checks below measure the cost of the
  // last turn alone: a plain shot takes one bullet, a double-damage shot two, and a quick draw
  // takes a booster use and no bullet.
  const int player_bullets = player().GetBullets();
  const int enemy_bullets = enemy().GetBullets();
  ASSERT_TRUE(PlayTurn(c.player_shot));

  EXPECT_EQ(player().GetHearts(), c.player_hearts_after);
  EXPECT_EQ(enemy().GetHearts(), c.enemy_hearts_after);
  EXPECT_EQ(controller().IsEncounterEnded(), c.lost);
  // The shots were spent whatever the tie rule made of them.
  EXPECT_EQ(player().GetBullets(), c.player_shot == A::BoosterQuickDraw ? player_bullets
                                                                        : player_bullets - 1);
  EXPECT_EQ(enemy().GetBullets(), c.enemy_shot == A::DoubleDamage ? enemy_bullets - 2
                                                                  : enemy_bullets - 1);
  EXPECT_EQ(player().GetBoosterUses(), c.player_shot == A::BoosterQuickDraw ? 2 : 3);
  if (c.lost) {
    WaitForGameOverButtons();
    EXPECT_TRUE(game_over().IsActive());
  }
}

// EnemyAtTwoHearts goes from 1 and 2 to 0 and 1, since the tie rule does not apply.
// DoubleKnockOutIsALoss loads twice because the double-damage shot costs two bullets; it takes
// both of the player's hearts while the player's shot takes the enemy's last one.
INSTANTIATE_TEST_SUITE_P(
    Duel, LastShotTest,
    ::testing::Values(
        LastShotCase{"BothAtOneHeart", 1, 1, 1, A::Shoot, A::Shoot, 1, 1, false},
        LastShotCase{"QuickDrawAtOneHeart", 1, 1, 1, A::BoosterQuickDraw, A::Shoot, 1, 1, false},
        LastShotCase{"EnemyAtTwoHearts", 1, 2, 1, A::Shoot, A::Shoot, 0, 1, true},
        LastShotCase{"DoubleKnockOutIsALoss", 2, 1, 2, A::Shoot, A::DoubleDamage, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first duel costs two hearts, in turns 2 and 4. The revive reloads the scene, where the
// script starts over from its first action while the run is kept, so the second duel needs all six
// turns to take the three new hearts.
TEST_F(DuelTest, ARevivedRunMeetsTheSavedEnemyWithThreeHeartsAndOffersNoSecondRevive) {
  SaveBooster(BoosterType::QuickDraw, 2);
  settings.run.player_hearts = 2;
  // Four enemies in random order: meeting the same one again after the reload is no matter of
  // course, so the saved index has to bring it back.
  settings.run.bundle = TestBundle({TestEnemy("a", EnemyType::Worm, EnemyBehaviorName::None),
                                    TestEnemy("b", EnemyType::Worm, EnemyBehaviorName::None),
                                    TestEnemy("c", EnemyType::Worm, EnemyBehaviorName::None),
                                    TestEnemy("d", EnemyType::Worm, EnemyBehaviorName::None)},
                                   TestEnemy("boss"), true);
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Shoot, A::Load, A::Shoot, A::Load,
                                                   A::Shoot};
  StartDuel();
  const std::string met = enemy().GetCurrentEnemyConfig()->id;
  const EnemyBehaviorName behavior = enemy().GetBehavior();
  EXPECT_EQ(EnemySaveSerializer(engine()).Load(), (EnemySave{enemy().enemy_ix(), behavior}));
  PlayTurns({A::Load, A::BoosterQuickDraw, A::Load, A::Load});
  ASSERT_EQ(player().GetHearts(), 0);
  WaitForGameOverButtons();

  // The ads double grants rewards at once unless told otherwise, so the revive is already counted
  // when the click returns.
  game_over().revive_btn->OnClickWrapper();
  EXPECT_EQ(run().revives(), 1);
  EXPECT_NE(analytics().Last("Revive"), nullptr);
  EXPECT_EQ(Stat(StatType::ReviveAmount), 1);
  RunFrames(1);  // the reload happens at the end of the frame
  WaitForPress();

  EXPECT_EQ(player().GetHearts(), 3);
  // The quick draw spent one of the two uses before the loss, yet the revived duel starts with
  // both.
  EXPECT_EQ(player().GetBoosterUses(), 2);
  EXPECT_TRUE(player().has_revived_this_stage);
  EXPECT_EQ(enemy().GetCurrentEnemyConfig()->id, met);
  EXPECT_EQ(enemy().GetBehavior(), behavior);
  // The preference that asks for the saved enemy is used up by the reload, so a later duel does
  // not pick up the same request.
  EXPECT_FALSE(engine().platform().preferences().HasKey(kReviveSavedEnemyPref));
  EXPECT_EQ(analytics().Last("EncounterStarted")->payload["used_revive"], true);

  PlayTurns({A::Load, A::Load, A::Load, A::Load, A::Load, A::Load});
  ASSERT_EQ(player().GetHearts(), 0);
  WaitForGameOverButtons();
  EXPECT_EQ(engine().Find("ReviveButton"), nullptr);  // still hidden
  const int requests = ads().requests;
  // Calls the handler although the button is hidden: a second revive must be refused by the logic,
  // without another video request, and not just kept off the screen.
  game_over().revive_btn->OnClickWrapper();
  EXPECT_EQ(ads().requests, requests);
  game_over().home_btn->OnClickWrapper();
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Lost);
}

class ReviveRequestTest : public DuelTest {
 protected:
  // A loss in two turns: the player has one heart and loads twice while the enemy loads and
  // shoots. With the ads on Hold, a revive click leaves its request open until the test calls
  // GrantHeld or FailHeld.
  void LoseWithHeldAds() {
    ads().mode = HeldAds::Mode::Hold;
    settings.run.player_hearts = 1;
    settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Shoot};
    StartDuel();
    PlayTurns({A::Load, A::Load});
    WaitForGameOverButtons();
  }
};

// Unlike the tests that call OnClickWrapper, this one sends mouse events to the buttons' places on
// the screen, so it also depends on the camera and on the area in which each button takes clicks.
TEST_F(ReviveRequestTest, TheGameOversButtonsTakeAClickOfTheMouse) {
  LoseWithHeldAds();
  Click("ReviveButton");
  EXPECT_EQ(ads().requests, 1) << "the revive's button has its box";
  EXPECT_TRUE(game_over().IsRevivePending());
  Click("HomeButton");
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Lost) << "so has the way home";
}

TEST_F(ReviveRequestTest, FurtherTapsWaitForTheFirstRequestAndALateRewardIsIgnored) {
  LoseWithHeldAds();
  game_over().revive_btn->OnClickWrapper();
  game_over().revive_btn->OnClickWrapper();
  EXPECT_EQ(ads().requests, 1);
  EXPECT_TRUE(game_over().IsRevivePending());

  // Going home settles the run while the video is still pending. The reward that arrives
  // afterwards must not revive a run that is already lost, nor leave the revived preference
  // behind.
  game_over().home_btn->OnClickWrapper();
  ads().GrantHeld();
  RunFrames(3);
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Lost);
  EXPECT_EQ(run().revives(), 0);
  EXPECT_FALSE(engine().platform().preferences().HasKey(kHasRevivedPref));
}

TEST_F(ReviveRequestTest, AFailedVideoLetsThePlayerAskAgain) {
  LoseWithHeldAds();
  game_over().revive_btn->OnClickWrapper();
  // A failure clears the pending state and leaves the game-over screen up, so the next click makes
  // a second request, and its reward counts.
  ads().FailHeld();
  EXPECT_FALSE(game_over().IsRevivePending());
  EXPECT_TRUE(game_over().IsActive());
  game_over().revive_btn->OnClickWrapper();
  EXPECT_EQ(ads().requests, 2);
  ads().GrantHeld();
  EXPECT_EQ(run().revives(), 1);
  EXPECT_EQ(engine().platform().preferences().GetInt(kHasRevivedPref), 1);
}

TEST_F(DuelTest, TheIntroLastsLongerForASpecificBossAndReportsTheStart) {
  for (const bool specific_boss : {false, true}) {
    settings.run.specific_boss_battle = specific_boss;
    settings.run.boss_battle = specific_boss;
    // The scene's builder creates a run only when it finds none. Without removing the old one, the
    // second pass would play with the settings of the first.
    if (engine::GameObject* old_run = engine().Find(WantedControllerInterface::kObjectName))
      engine().Destroy(*old_run);
    // Lets a frame pass so that the destroyed run is gone before the builder looks for it.
    RunFrames(1);
    StartDuel();
    EXPECT_EQ(controller().delay_seconds_on_encounter_start, specific_boss ? 6.0f : 1.0f);
    // The analytics double outlives the scene, so on the second pass it holds the events of both
    // duels; Last searches from the newest back.
    const auto* started = analytics().Last("EncounterStarted");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->payload["wanted"], "BanjoOne");
    EXPECT_EQ(started->payload["stage"], 1);
    EXPECT_EQ(started->payload["behavior"], "Balanced");
    EXPECT_EQ(started->payload["ftp_pct"], "0");
    EXPECT_EQ(started->payload["used_revive"], false);
    EXPECT_TRUE(started->event_context);
  }
}

// Tries a press in each phase where it must be refused: the intro, the turn, the tail after the
// turn, and after the end.
TEST_F(DuelTest, PressesCountOnlyWhileTheDuelWaitsForOne) {
  SaveBooster(BoosterType::FullClip, 1);
  settings.run.enemy_hearts = 1;
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Load, A::Load};
  RegisterDuelScene(engine(), settings);
  engine().LoadSceneNow(kGameScene);
  // Two frames are 0.2 s, still inside the intro's one-second delay.
  RunFrames(2);
  EXPECT_FALSE(Press("LoadButton")) << "intro";
  WaitForPress();

  EXPECT_TRUE(Press("BoosterButton"));
  EXPECT_FALSE(Press("LoadButton")) << "during the turn";
  // The turn's processing ends some frames before the duel waits for a press again, and a press in
  // that gap is refused too.
  engine().RunUntil([this] { return !controller().IsinTurnProcess(); }, 200);
  EXPECT_FALSE(Press("ShootButton")) << "during the turn's tail";
  WaitForPress();
  // The full clip filled the gun from 0 to 3 bullets with its single use.
  EXPECT_EQ(player().GetBullets(), 3);

  // The booster's last use put its button out of action, and it looks locked.
  EXPECT_FALSE(button("BoosterButton").IsButtonActionable());
  EXPECT_EQ(button("BoosterButton").button_animator->GetInteger(EncounterActionButton::kStateParameter),
            EncounterActionButton::kStateLocked);
  EXPECT_FALSE(Press("BoosterButton"));
  EXPECT_EQ(player().GetBoosterUses(), 0);

  ASSERT_TRUE(PlayTurn(A::Shoot));
  ASSERT_TRUE(controller().IsEncounterEnded());
  EXPECT_FALSE(controller().StartProcessTurn(A::Shoot)) << "after the end";
  EXPECT_FALSE(controller().Leave()) << "after the end";
}

// Leave is refused while a turn runs and accepted once the duel waits for a press. It succeeds a
// single time: afterwards both a second Leave and a press are refused.
TEST_F(DuelTest, TheWayOutIsIgnoredDuringATurn) {
  StartDuel();
  ASSERT_TRUE(Press("LoadButton"));
  EXPECT_FALSE(controller().Leave());
  WaitForPress();
  EXPECT_TRUE(controller().Leave());
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Left);
  EXPECT_FALSE(controller().Leave());
  EXPECT_FALSE(Press("LoadButton"));
}

TEST_F(DuelTest, AMerchantStopHasNoTemplateAndPlaysNoTurn) {
  settings.run.merchant = true;
  RegisterDuelScene(engine(), settings);
  // Loaded by hand and given three seconds, longer than the ordinary intro. StartDuel would wait
  // for a press that a merchant stop does not ask for.
  engine().LoadSceneNow(kGameScene);
  RunFrames(30);
  EXPECT_EQ(enemy().GetEnemyType(), EnemyType::Merchant);
  EXPECT_EQ(enemy().GetCurrentEnemyConfig(), nullptr);
  EXPECT_EQ(enemy().GetSpecialIcon(), nullptr);
  EXPECT_TRUE(player().shoot_locked && player().load_locked && player().shield_locked);
  EXPECT_FALSE(button("LoadButton").IsHidden());
  EXPECT_FALSE(controller().IsWaitingForPress());
  EXPECT_FALSE(controller().StartProcessTurn(A::Load));
  // No turn was shown: no icon was copied out of its (inactive) template.
  EXPECT_TRUE(engine().FindObjectsOfType<ActionIndicationIcon>().empty());
}

TEST_F(DuelTest, ShieldAgainstAShotIsAPerfectBlock) {
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Shoot};
  StartDuel();
  PlayTurns({A::Load, A::Shield});
  EXPECT_EQ(player().GetHearts(), 3);
  EXPECT_EQ(Stat(StatType::PerfectBlock), 1);
  EXPECT_TRUE(player().did_perfect_counter_this_turn == false);  // cleared at turn end
}

// Numbers 0 and 12 are accepted, while 13 and -1 lie just outside the range. Each of those two
// gives no action and logs one error, which names the number and where it came from.
TEST(EncounterActionNumbers, NumbersFromOutsideAreCheckedAndLogged) {
  LogCapture log;
  EXPECT_EQ(EncounterActionFromNumber(12, "peer"), A::HealandShield);
  EXPECT_EQ(EncounterActionFromNumber(0, "peer"), A::None);
  EXPECT_EQ(EncounterActionFromNumber(13, "peer"), std::nullopt);
  EXPECT_EQ(EncounterActionFromNumber(-1, "file"), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "13 from peer"));
}

// Notes the name of each hook as the controller calls it, then mostly passes the call on, so the
// duel plays as usual while the order is kept in hooks.
class RecordingController : public EncounterController {
 public:
  std::vector<std::string> hooks;

  void InitClassType() override {
    hooks.push_back("InitClassType");
    EncounterController::InitClassType();
  }
  void Start() override {
    hooks.push_back("Start");
    EncounterController::Start();
  }
  // A plain function that returns the base's routine, not a coroutine itself, so the name is noted
  // at the call and not when the routine first runs. The other hooks that return a Routine work
  // the same way.
  engine::Routine WaitForEnemyAction() override {
    hooks.push_back("WaitForEnemyAction");
    return EncounterController::WaitForEnemyAction();
  }
  void SendPlayerAction(A action) override {
    hooks.push_back("SendPlayerAction");
    EncounterController::SendPlayerAction(action);
  }
  // The turn hooks are just recorded; unlike the others, they do not call the base.
  void OnTurnEnd() override { hooks.push_back("OnTurnEnd"); }
  void OnTurnStart() override { hooks.push_back("OnTurnStart"); }
  void OnFirstTurnStart() override { hooks.push_back("OnFirstTurnStart"); }
  engine::Routine OnEncounterEndPlayerLost() override {
    hooks.push_back("OnEncounterEndPlayerLost");
    return EncounterController::OnEncounterEndPlayerLost();
  }
  engine::Routine OnEncounterEndGivePlayerReward() override {
    hooks.push_back("OnEncounterEndGivePlayerReward");
    return EncounterController::OnEncounterEndGivePlayerReward();
  }
  A GetEnemyAction(A action) override {
    hooks.push_back("GetEnemyAction");
    return EncounterController::GetEnemyAction(action);
  }
  engine::Routine StartTieBreakerAndWaitFor() override {
    hooks.push_back("StartTieBreakerAndWaitFor");
    return EncounterController::StartTieBreakerAndWaitFor();
  }
  void ResolveTieBreaker(A& player_action, A& enemy_action) override {
    hooks.push_back("ResolveTieBreaker");
    EncounterController::ResolveTieBreaker(player_action, enemy_action);
  }
};

// A duel of two turns. The first is a load on both sides; enemy_second and player_second make up
// the second, and second_turn lists the hooks expected after that turn's GetEnemyAction.
struct HookCase {
  const char* name;
  int player_hearts;
  int enemy_hearts;
  A enemy_second;
  A player_second;
  std::vector<std::string> second_turn;
};
void PrintTo(const HookCase& c, std::ostream* out) { *out << c.name; }

class HookOrderTest : public DuelTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookOrderTest, HooksRunInTheirOrder) {
  const HookCase& c = GetParam();
  settings.run.player_hearts = c.player_hearts;
  settings.run.enemy_hearts = c.enemy_hearts;
  settings.scripted_enemy_actions = std::vector<A>{A::Load, c.enemy_second};
  // The scene builds its controller through this factory, which puts the recording one in place of
  // the default.
  settings.make_controller = [](engine::GameObject& object) -> EncounterController& {
    return object.AddComponent<RecordingController>();
  };
  StartDuel();
  PlayTurn(A::Load);
  PlayTurn(c.player_second);
  // The result is not checked, because a surviving duel has no outcome. There the 100 frames
  // simply run out, which also shows that no further hook follows while the duel waits.
  engine().RunUntil([this] { return run().outcome() != FakeRun::Outcome::None; }, 100);

  // The part shared by all cases: setup, the whole first turn, and the second turn up to the
  // enemy's action. OnFirstTurnStart appears once, right after the first OnTurnStart.
  std::vector<std::string> expected{"InitClassType",      "Start",          "OnTurnStart",
                                    "OnFirstTurnStart",   "SendPlayerAction",
                                    "WaitForEnemyAction", "GetEnemyAction", "OnTurnEnd",
                                    "OnTurnStart",        "SendPlayerAction",
                                    "WaitForEnemyAction", "GetEnemyAction"};
  expected.insert(expected.end(), c.second_turn.begin(), c.second_turn.end());
  EXPECT_EQ(dynamic_cast<RecordingController&>(controller()).hooks, expected);
}

// An encounter that ends skips OnTurnEnd and goes straight to its loss or reward hook. In
// MutualLastShot both sides shoot with one heart left, so the tie breaker runs first; the duel
// survives it, and the turn then closes like any other.
INSTANTIATE_TEST_SUITE_P(
    Duel, HookOrderTest,
    ::testing::Values(
        HookCase{"Survive", 3, 3, A::Load, A::Load, {"OnTurnEnd", "OnTurnStart"}},
        HookCase{"MutualLastShot",
                 1,
                 1,
                 A::Shoot,
                 A::Shoot,
                 {"StartTieBreakerAndWaitFor", "ResolveTieBreaker", "OnTurnEnd", "OnTurnStart"}},
        HookCase{"Loss", 1, 3, A::Shoot, A::Load, {"OnEncounterEndPlayerLost"}},
        HookCase{"Win", 3, 1, A::Load, A::Shoot, {"OnEncounterEndGivePlayerReward"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::testing
