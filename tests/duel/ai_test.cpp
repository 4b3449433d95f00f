/*
 * Checks how the duel's enemy chooses its action, and which enemy is met. A turn is followed in
 * two steps: PreTurnRoutine picks an action and may replace it with a special, then
 * PostPlayerChoiceActionProcess may change it in the player's favour once the player has chosen.
 * The fixture starts a duel, overwrites the enemy's state and runs the first step by hand, so each
 * case begins from known numbers. Further tests cover the order of enemies across duels, the chain
 * boss, the weighted draw and the shield mood.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "duel/enemy/enemy_behavior.h"
#include "engine/random.h"
#include "foundation/scene_names.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// Gives one action the whole weight, so the draw has a single possible result: Always(A::Load) has
// load weight 1 and the others 0. An action outside these three would leave all weights at 0, so
// pass only Shield, Shoot or Load.
std::shared_ptr<const BaseEnemyBehavior> Always(A action) {
  EnemyBehaviorWeights weights{0, 0, 0};
  if (action == A::Shield) weights.shield_chance = 1;
  if (action == A::Shoot) weights.shoot_chance = 1;
  if (action == A::Load) weights.load_chance = 1;
  return std::make_shared<BaseEnemyBehavior>(weights);
}

class EnemyAiTest : public DuelTest {
 protected:
  // A duel against one enemy of `type` whose wanted's boss has the countdown `countdown`.
  void StartAgainst(EnemyType type, int countdown) {
    settings.run.bundle =
        TestBundle({TestEnemy("enemy", type)}, TestEnemy("boss", EnemyType::Worm,
                                                         EnemyBehaviorName::Balanced, countdown));
    StartDuel();
  }
  // Sets the enemy's state and runs its pre-turn routine.
  void Prepare(A pick, int bullets, int hearts, int turn, int since_special) {
    enemy().behavior = Always(pick);
    enemy().ammo->SetCount(bullets);
    enemy().health->SetCount(hearts);
    enemy().turn = turn;
    enemy().turns_since_last_special = since_special;
    enemy().force_special_action = false;
    enemy().should_not_shield = false;
    player().ammo->SetCount(1);
    enemy().PreTurnRoutine(false, false);
  }
};

// One enemy state and the result of its pre-turn routine: `expected` is the action it settles on,
// `forced` whether that turn is marked as a special.
struct SpecialCase {
  const char* name;
  EnemyType type;
  A pick;
  int bullets;
  int hearts;  // of 3
  int turn;
  int since_special;
  A expected;
  bool forced;
};
void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

// The base fixture is already a GoogleTest test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SpecialTest : public EnemyAiTest, public ::testing::WithParamInterface<SpecialCase> {};

// A countdown of 1 rolls 0 every turn, so every chance-based special may fire.
TEST_P(SpecialTest, TheSpecialReplacesThePick) {
  const SpecialCase& c = GetParam();
  StartAgainst(c.type, 1);
  Prepare(c.pick, c.bullets, c.hearts, c.turn, c.since_special);
  EXPECT_EQ(enemy().next_action, c.expected);
  EXPECT_EQ(enemy().force_special_action, c.forced);
}

// Most rows stand in pairs on the two sides of a limit. Double damage needs 2 bullets and not 1,
// the extra two bullets come at 0 or 1 but not at 2, and the robots stop at 3. The alien shield
// needs a turn after the first and 2 turns since the last special. The scripted robots are the odd
// case: the turn is marked as special while the action stays Load.
INSTANTIATE_TEST_SUITE_P(
    Ai, SpecialTest,
    ::testing::Values(
        SpecialCase{"DoubleDamageWithOneBullet", EnemyType::DoubleDamage, A::Shoot, 1, 3, 1, 0, A::Shoot, false},
        SpecialCase{"DoubleDamageWithTwoBullets", EnemyType::DoubleDamage, A::Shoot, 2, 3, 1, 0, A::DoubleDamage, true},
        SpecialCase{"ExtraTwoWithNoBullet", EnemyType::LoadExtraTwoBullets, A::Load, 0, 3, 1, 0, A::ExtraTwoBullets, true},
        SpecialCase{"ExtraTwoWithOneBullet", EnemyType::LoadExtraTwoBullets, A::Load, 1, 3, 1, 0, A::ExtraTwoBullets, true},
        SpecialCase{"ExtraTwoWithTwoBullets", EnemyType::LoadExtraTwoBullets, A::Load, 2, 3, 1, 0, A::Load, false},
        SpecialCase{"RobotsWithThreeBullets", EnemyType::Robots, A::Load, 3, 3, 1, 0, A::Load, false},
        SpecialCase{"RobotsWithTwoBullets", EnemyType::Robots, A::Load, 2, 3, 1, 0, A::ExtraOneBullet, true},
        SpecialCase{"HealingWhenHurt", EnemyType::Healing, A::Shield, 0, 2, 1, 0, A::HealandShield, true},
        SpecialCase{"HealingAtFullHearts", EnemyType::Healing, A::Shield, 0, 3, 1, 0, A::Shield, false},
        SpecialCase{"AlienShieldInTheFirstTurn", EnemyType::AlienShield, A::Load, 0, 3, 0, 5, A::Load, false},
        SpecialCase{"AlienShieldTooSoonAfterASpecial", EnemyType::AlienShield, A::Load, 0, 3, 2, 1, A::Load, false},
        SpecialCase{"AlienShieldDeflects", EnemyType::AlienShield, A::Load, 0, 3, 2, 2, A::BoosterDeflect, true},
        SpecialCase{"ScriptedRobotsAnnounce", EnemyType::ScripedRobots, A::Load, 0, 3, 1, 0, A::Load, true},
        SpecialCase{"WormHasNoSpecial", EnemyType::Worm, A::Shoot, 2, 3, 1, 0, A::Shoot, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountdownCase {
  const char* name;
  int countdown;
  // With a countdown of 3 the values cycle 1, 0, 2: each step lowers it by one, and after 0 it
  // starts again at 2. With 0 it stays at -1.
  std::vector<int> after_each_turn;  // chance_tolock after each pre-turn routine
};
void PrintTo(const CountdownCase& c, std::ostream* out) { *out << c.name; }

class CountdownTest : public EnemyAiTest, public ::testing::WithParamInterface<CountdownCase> {};

// A Robots enemy that always loads with no bullet overheats exactly on a roll of 0.
TEST_P(CountdownTest, TheCountdownGuaranteesARollOfZero) {
  const CountdownCase& c = GetParam();
  StartAgainst(EnemyType::Robots, c.countdown);
  for (const int expected : c.after_each_turn) {
    // Read before Prepare, because the pre-turn routine moves the countdown on.
    const int before = enemy().chance_tolock;
    Prepare(A::Load, 0, 3, 1, 0);
    EXPECT_EQ(enemy().chance_tolock, expected);
    // The special is certain when the countdown goes from 1 to 0, or on every turn when it is
    // configured as 0. In the "Three" row that is the second and the fifth turn at the least; the
    // other turns are left unchecked.
    if (before == 1 || c.countdown == 0) {
      EXPECT_EQ(enemy().next_action, A::ExtraOneBullet) << "countdown " << before;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ai, CountdownTest,
                         ::testing::Values(CountdownCase{"Zero", 0, {-1, -1, -1, -1}},
                                           CountdownCase{"Three", 3, {1, 0, 2, 1, 0, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// `committed` is what the enemy had settled on before the player chose, and `expected` is what it
// plays in the end. A percentage of 100 makes the favour certain and 0 rules it out, so no row
// depends on luck.
struct FavorCase {
  const char* name;
  float pct;
  A player_action;
  A committed;
  bool can_load, can_shield, can_shoot, should_not_shield, forced;
  A expected;
};
void PrintTo(const FavorCase& c, std::ostream* out) { *out << c.name; }

class FavorTest : public EnemyAiTest, public ::testing::WithParamInterface<FavorCase> {};

TEST_P(FavorTest, FavourAnswersThePlayersPlainAction) {
  const FavorCase& c = GetParam();
  // The Worm has no special of its own, so a forced one comes only from the flag set below.
  StartAgainst(EnemyType::Worm, 3);
  enemy().favor_the_player_pct = c.pct;
  enemy().can_load = c.can_load;
  enemy().can_shield = c.can_shield;
  enemy().can_shoot = c.can_shoot;
  enemy().should_not_shield = c.should_not_shield;
  enemy().force_special_action = c.forced;
  enemy().turns_since_last_special = 4;
  EXPECT_EQ(enemy().PostPlayerChoiceActionProcess(c.player_action, c.committed), c.expected);
  // The flag is used up by the turn, whatever the result.
  EXPECT_FALSE(enemy().force_special_action);
  // Starting from 4, an ordinary turn counts up to 5, while a forced special starts the count
  // again at 0.
  EXPECT_EQ(enemy().turns_since_last_special, c.forced ? 0 : 5);
}

// The favourable answers are Load to a Shoot, Shield to a Load and Shoot to a Shield. When the
// enemy may not take that answer, or a special is forced, the committed action stands.
INSTANTIATE_TEST_SUITE_P(
    Ai, FavorTest,
    ::testing::Values(
        FavorCase{"ShootIsAnsweredByLoad", 100, A::Shoot, A::Shoot, true, true, true, false, false, A::Load},
        FavorCase{"ShootWhenTheEnemyCannotLoad", 100, A::Shoot, A::Shoot, false, true, true, false, false, A::Shoot},
        FavorCase{"LoadIsAnsweredByShield", 100, A::Load, A::Shoot, true, true, true, false, false, A::Shield},
        FavorCase{"LoadWhileTheEnemyMustNotShield", 100, A::Load, A::Shoot, true, true, true, true, false, A::Shoot},
        FavorCase{"ShieldIsAnsweredByShoot", 100, A::Shield, A::Load, true, true, true, false, false, A::Shoot},
        FavorCase{"ShieldWhenTheEnemyCannotShoot", 100, A::Shield, A::Load, true, true, false, false, false, A::Load},
        FavorCase{"AForcedSpecialStays", 100, A::Shoot, A::DoubleDamage, true, true, true, false, true, A::DoubleDamage},
        FavorCase{"NoFavourKeepsTheCommittedAction", 0, A::Shoot, A::Shoot, true, true, true, false, false, A::Shoot}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ways to a shield are made as likely as possible: Chicken has weight 3 of 5 on Shield, and
// full favour would normally answer the player's Load with one. Several duels are played because
// the draw is random.
TEST_F(EnemyAiTest, TheFirstTurnNeverShieldsEvenWithFavour) {
  settings.run.favor_the_player_pct = 100;
  settings.run.bundle = TestBundle({TestEnemy("chicken", EnemyType::Worm, EnemyBehaviorName::Chicken)},
                                   TestEnemy("boss"));
  for (int duel = 0; duel < 12; ++duel) {
    RegisterDuelScene(engine(), settings);
    engine().LoadSceneNow(kGameScene);
    // Once the duel waits for a press, the enemy's pick for the first turn has been made and can
    // be read.
    WaitForPress();
    EXPECT_NE(enemy().next_action, A::Shield);
    EXPECT_NE(controller().GetEnemyAction(A::Load), A::Shield);
  }
}

TEST_F(EnemyAiTest, RandomOrderMeetsEveryEnemyBeforeRepeating) {
  settings.run.bundle = TestBundle({TestEnemy("a"), TestEnemy("b"), TestEnemy("c"), TestEnemy("d")},
                                   TestEnemy("boss"), true);
  std::vector<int> met;
  for (int duel = 0; duel < 5; ++duel) {
    RegisterDuelScene(engine(), settings);
    engine().LoadSceneNow(kGameScene);
    RunFrames(1);
    met.push_back(enemy().enemy_ix());
    // The index met has to be in the save each time, since every pass loads the scene anew.
    EXPECT_EQ(EnemySaveSerializer(engine()).Load().enemy_ix_in_bundle, met.back());
  }
  // Four duels with four different indices mean nobody was left out. The fifth begins a new round
  // and only has to differ from the fourth.
  EXPECT_EQ(std::set<int>(met.begin(), met.begin() + 4).size(), 4u);
  EXPECT_NE(met[4], met[3]);
}

// Stage 2 meets the second enemy and stage 4 the fourth. Stage 6 is past the end of the list and
// gets the first, "a"; wrapping around would have given "b", so this row tells the two rules
// apart.
TEST_F(EnemyAiTest, FixedOrderFollowsTheStageAndFallsBackToTheFirst) {
  settings.run.bundle = TestBundle({TestEnemy("a"), TestEnemy("b"), TestEnemy("c"), TestEnemy("d")},
                                   TestEnemy("boss"), false);
  StartDuel();
  EXPECT_EQ(enemy().GetCurrentEnemyConfig()->id, "a");
  for (const auto& [stage, expected] : std::map<int, std::string>{{2, "b"}, {4, "d"}, {6, "a"}}) {
    run().settings().stage = stage;
    engine().LoadSceneNow(kGameScene);
    RunFrames(1);
    EXPECT_EQ(enemy().GetCurrentEnemyConfig()->id, expected) << "stage " << stage;
  }
}

TEST_F(EnemyAiTest, ARevivedBossKeepsItsSavedBehaviour) {
  settings.run.boss_battle = true;
  // The boss is configured without a behaviour, so the Chicken found below can only come from the
  // save.
  settings.run.bundle = TestBundle({TestEnemy("a")},
                                   TestEnemy("boss", EnemyType::ChainBoss, EnemyBehaviorName::None, 3));
  // The save and the revive flag have to be in place before the duel starts. The saved index 0
  // would point to "a", but in a boss battle the boss is still the one met; only the behaviour is
  // taken over.
  EnemySaveSerializer(engine()).Save(EnemySave{0, EnemyBehaviorName::Chicken});
  engine().platform().preferences().SetInt(kReviveSavedEnemyPref, 1);
  StartDuel();
  EXPECT_EQ(enemy().GetCurrentEnemyConfig()->id, "boss");
  EXPECT_EQ(enemy().GetBehavior(), EnemyBehaviorName::Chicken);
  EXPECT_EQ(enemy().GetEnemyType(), EnemyType::ChainBoss);
}

struct ChainCase {
  const char* name;
  bool can_shoot;
  bool can_shield;
  int shield_uses;
  bool locked;
};
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class ChainBossTest : public EnemyAiTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainBossTest, TheChainNeedsTwoActionsAndAShieldUse) {
  const ChainCase& c = GetParam();
  // A countdown of 0 makes the special's roll succeed every turn, so whether a chain appears
  // depends only on the player's state.
  StartAgainst(EnemyType::ChainBoss, 0);
  // Cleared after the start, so that the laugh checked below must come from this call of the
  // routine.
  enemy().mood_type = EnemyMoodType::None;
  player().can_shoot = c.can_shoot;
  player().can_shield = c.can_shield;
  // Loading is open in every case, so the row with neither shooting nor shielding has exactly one
  // action left.
  player().can_load = true;
  player().shield_uses = c.shield_uses;
  enemy().PreTurnRoutine(false, false);
  const int chains = static_cast<int>(player().shoot_chain_locked) +
                     static_cast<int>(player().load_chain_locked) +
                     static_cast<int>(player().shield_chain_locked);
  // The chain may fall on any of the three actions, so the locks are added up: exactly one when
  // the conditions hold, otherwise none.
  EXPECT_EQ(chains, c.locked ? 1 : 0);
  // The boss laughs in all three cases, also when it places no chain.
  EXPECT_EQ(enemy().mood_type, EnemyMoodType::Laughing);
}

INSTANTIATE_TEST_SUITE_P(Ai, ChainBossTest,
                         ::testing::Values(ChainCase{"ThreeActions", true, true, 3, true},
                                           ChainCase{"OneAction", false, false, 3, false},
                                           ChainCase{"NoShieldUse", true, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyBehaviorTest, TheTableHoldsTheFourLiveBehavioursWithTheirWeights) {
  const auto& table = EnemyBehaviorList::EnemyBehaviors();
  // Stops the test here on a wrong size, because the loop below indexes the table by position. The
  // order of the entries is checked as well.
  ASSERT_EQ(table.size(), 4u);
  const std::vector<std::tuple<EnemyBehaviorName, int, int, int>> rows{
      {EnemyBehaviorName::Balanced, 1, 1, 1},
      {EnemyBehaviorName::Loader, 1, 2, 4},
      {EnemyBehaviorName::Aggressive, 1, 3, 3},
      {EnemyBehaviorName::Chicken, 3, 1, 1}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [name, shield, shoot, load] = rows[i];
    EXPECT_EQ(table[i].first, name);
    const auto behavior = EnemyBehaviorList::GetBehaviorByName(name);
    ASSERT_TRUE(behavior);
    // A weight is stored as the length of a list, so Loader's 1, 2 and 4 are seven entries in all.
    EXPECT_EQ(behavior->shield_weight_list.size(), static_cast<std::size_t>(shield));
    EXPECT_EQ(behavior->shoot_weight_list.size(), static_cast<std::size_t>(shoot));
    EXPECT_EQ(behavior->load_weight_list.size(), static_cast<std::size_t>(load));
  }
  // These names exist in the enum but have no entry in the table; callers get a null pointer for
  // them.
  EXPECT_EQ(EnemyBehaviorList::GetBehaviorByName(EnemyBehaviorName::Mimic), nullptr);
  EXPECT_EQ(EnemyBehaviorList::GetBehaviorByName(EnemyBehaviorName::None), nullptr);

  // The draw follows the weights and leaves out what the enemy cannot do.
  engine::Random random(11);
  const auto loader = EnemyBehaviorList::GetBehaviorByName(EnemyBehaviorName::Loader);
  std::map<A, int> counts;
  // Weights 1, 2 and 4 of 7 over 7000 draws give about 1000, 2000 and 4000. The seed is fixed, so
  // the counts repeat from run to run, and the margins are about five standard deviations or more.
  for (int i = 0; i < 7000; ++i) {
    ++counts[loader->PickAction(random, true, false, true, true, A::None, A::None)];
  }
  EXPECT_NEAR(counts[A::Shield], 1000, 150);
  EXPECT_NEAR(counts[A::Shoot], 2000, 200);
  EXPECT_NEAR(counts[A::Load], 4000, 250);
  for (int i = 0; i < 100; ++i) {
    // Compared with the draw above, the second flag is now true and the fourth false. Together
    // they rule out Shield and Shoot, so Load must come up every time despite the other weights.
    EXPECT_EQ(loader->PickAction(random, true, true, true, false, A::None, A::None), A::Load);
  }
}

// Applying the same mood twice raises its stage to 2, and the player's action takes one stage off
// again. The mood's turn counter stands at 0 after that step.
TEST_F(EnemyAiTest, AShieldMoodEndsAfterOneTurn) {
  StartAgainst(EnemyType::AlienShield, 3);
  enemy().ApplyMood(EnemyMoodType::Shield);
  enemy().ApplyMood(EnemyMoodType::Shield);
  EXPECT_EQ(enemy().mood_stage, 2);
  enemy().ProcessAdversaryAction(A::Load);
  EXPECT_EQ(enemy().mood_stage, 1);
  EXPECT_EQ(enemy().turns_since_mood_change, 0);
}

}  // namespace
}  // namespace corvane::testing
