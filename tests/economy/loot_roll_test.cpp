/*
 * Checks when a win drops a sack and what the sack holds. The fixture tests ask a live reward
 * controller and watch the whistles it spends; the rule tests call the roller directly with chosen
 * rolls or seeded generators, without an engine. The last tests feed tunables from a remote
 * document, first by a direct call and then through a full start that reads the cached text.
 */
#include <set>

#include "economy/reward_controller.h"
#include "services/parvex_remote_config.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

class LootRollTest : public EconomyTest {
 protected:
  // One frame runs here so that the controller's own start is over before a test changes its
  // tunables.
  LootRollTest() : reward(AddNamed<RewardController>(RewardController::kObjectName)) { RunFrames(1); }

  struct Drop {
    bool dropped;
    std::optional<LootBag> bag;
    bool out_of_energy;
  };
  // Gathers the return value and both output arguments of one request. Each call is a real
  // request: it may spend a whistle and draw from the engine's random generator.
  Drop Ask(ActionSkinType skin = ActionSkinType::None) {
    Drop drop{};
    drop.dropped = reward.DropLootIfShould(skin, drop.bag, drop.out_of_energy);
    return drop;
  }
  void SpendAllWhistles() {
    while (horse().ConsumeUse()) {
    }
  }

  RewardController& reward;
};

// The cases follow the order of the decision: a pending skin wins over empty whistles, empty
// whistles stop an ordinary drop, and the golden whistle lifts that stop.
TEST_F(LootRollTest, TheDropDecisionTable) {
  // A pending skin drops even without whistles and costs none.
  SpendAllWhistles();
  Drop drop = Ask(ActionSkinType::BanjosSixShooter);
  EXPECT_TRUE(drop.dropped);
  ASSERT_TRUE(drop.bag);
  EXPECT_EQ(drop.bag->skin, ActionSkinType::BanjosSixShooter);
  EXPECT_TRUE(drop.out_of_energy);
  EXPECT_EQ(horse().GetUses(), 0);

  // Out of whistles: nothing drops and the chance is not drawn.
  engine().platform().random().Seed(7);
  // A single draw inside this call would move the generator on, and its next value would then
  // differ from the first value of a fresh generator with seed 7.
  drop = Ask();
  EXPECT_FALSE(drop.dropped);
  EXPECT_FALSE(drop.bag);
  EXPECT_TRUE(drop.out_of_energy);
  engine::Random untouched(7);
  EXPECT_EQ(engine().platform().random().Value(), untouched.Value());

  // The golden whistle drops after every win, before the onboarding gate, for free.
  auto& onboarding = AddNamed<FakeOnboarding>(LootOnboarding::kObjectName);
  // An unfinished first wanted refuses an ordinary drop, and the whistles are still spent from
  // above, so only the golden whistle can explain this sack.
  onboarding.first_wanted_complete = false;
  PlayerGenericData::SetGoldenWhistle(engine());
  drop = Ask();
  EXPECT_TRUE(drop.dropped);
  EXPECT_FALSE(drop.out_of_energy);
  EXPECT_EQ(drop.bag->skin, ActionSkinType::None);
}

TEST_F(LootRollTest, OnboardingGatesAndTheTutorialSack) {
  auto& onboarding = AddNamed<FakeOnboarding>(LootOnboarding::kObjectName);
  // At 100 the chance cannot miss, so a refusal below comes from the onboarding gate alone.
  reward.tunables.loot_drop_chance = 100;
  onboarding.first_wanted_complete = false;
  EXPECT_FALSE(Ask().dropped);
  EXPECT_FALSE(Ask().out_of_energy);
  EXPECT_EQ(horse().GetUses(), 10);

  onboarding.first_wanted_complete = true;
  onboarding.collecting_whistle_loot = true;
  const Drop drop = Ask(ActionSkinType::None);
  ASSERT_TRUE(drop.bag);
  EXPECT_EQ(drop.bag->rarity, LootRarity::Legendary);
  ASSERT_EQ(drop.bag->boosters.size(), 3u);
  EXPECT_EQ(drop.bag->boosters[0].GetItemData().booster_type, BoosterType::EmergencyReload);
  EXPECT_EQ(drop.bag->boosters[1].GetItemData().booster_type, BoosterType::FullClip);
  EXPECT_EQ(drop.bag->boosters[2].GetItemData().booster_type, BoosterType::QuickDraw);
  EXPECT_GE(drop.bag->gold, 1);
  EXPECT_LT(drop.bag->gold, 50);
  // Still ten whistles: the tutorial sack is free, although the chance was set to hit.
  EXPECT_EQ(horse().GetUses(), 10);
  // Even a pending skin is not put in the tutorial sack.
  EXPECT_EQ(Ask(ActionSkinType::Aura).bag->skin, ActionSkinType::None);
}

TEST_F(LootRollTest, TheChanceHitsAndMissesAndOnlyAHitSpendsAWhistle) {
  // Ten hits use up the ten whistles, so the eleventh request fails for lack of whistles even at a
  // chance of 100.
  reward.tunables.loot_drop_chance = 100;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Ask().dropped) << i;
  EXPECT_EQ(horse().GetUses(), 0);
  const Drop dry = Ask();
  EXPECT_FALSE(dry.dropped);
  EXPECT_TRUE(dry.out_of_energy);

  horse().RemoveData();
  // A chance below zero misses even on a roll of 0. RemoveData has refilled the whistles, so the
  // ten left at the end show that misses cost nothing.
  reward.tunables.loot_drop_chance = -1;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(Ask().dropped);
  EXPECT_EQ(horse().GetUses(), 10);
}

TEST(LootRollRules, RarityBoostersAndGoldAtTheirBoundaries) {
  struct RarityCase {
    float roll;
    LootRarity rarity;
  };
  // Both thresholds belong to the higher rarity: with 98 and 90, a roll of 98 is Legendary and
  // 97.99 is Rare, while 90 is Rare and 89.99 is Uncommon.
  for (const RarityCase& c : {RarityCase{100, LootRarity::Legendary}, {98, LootRarity::Legendary},
                              {97.99f, LootRarity::Rare}, {90, LootRarity::Rare},
                              {89.99f, LootRarity::Uncommon}, {0, LootRarity::Uncommon}}) {
    EXPECT_EQ(LootRoller::RarityForRoll(c.roll, 98, 90), c.rarity) << c.roll;
  }
  struct BoosterCase {
    int draw;
    int chance;
    bool drops;
  };
  // A booster drops when the draw is at most the chance, so a chance of 0 still drops on a draw of
  // 0.
  for (const BoosterCase& c : {BoosterCase{0, 0, true}, {1, 0, false}, {30, 30, true},
                               {31, 30, false}, {99, 99, true}, {99, 100, true}}) {
    EXPECT_EQ(LootRoller::BoosterDrops(c.draw, c.chance), c.drops) << c.draw << " " << c.chance;
  }
  engine::Random random(3);
  EXPECT_EQ(LootRoller::GoldDraw(5, 5, random), 5);
  // When the upper bound does not exceed the lower one, the lower one is the result, here 9. A
  // negative result becomes 0, as in the next case.
  EXPECT_EQ(LootRoller::GoldDraw(9, 2, random), 9);
  EXPECT_EQ(LootRoller::GoldDraw(-4, -1, random), 0);
  std::set<int> seen;
  // The upper bound is exclusive: draws from -3 to 4 give -3 to 3, and everything below zero turns
  // into 0, which leaves 0, 1, 2 and 3.
  for (int i = 0; i < 500; ++i) seen.insert(LootRoller::GoldDraw(-3, 4, random));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(LootRollRules, ASeededRollIsTheSameEveryTimeAndStaysInItsRanges) {
  const LootTunables tunables;
  const LootRoller roller(tunables);
  engine::Random first(11);
  engine::Random second(11);
  for (int i = 0; i < 1000; ++i) {
    const LootBag a = roller.GetLootBag(ActionSkinType::None, first);
    const LootBag b = roller.GetLootBag(ActionSkinType::None, second);
    // Both generators must be advanced in step, one sack each per pass. One extra draw on either
    // side would make every later comparison meaningless.
    ASSERT_EQ(nlohmann::json(a), nlohmann::json(b));
    ASSERT_LE(a.boosters.size(), 1u);
    // The gold ranges overlap, so 7 gold can come from any rarity. Only a Legendary sack is sure
    // to hold a booster; the others may have none.
    switch (a.rarity) {
      case LootRarity::Uncommon: ASSERT_TRUE(a.gold >= 1 && a.gold <= 9); break;
      case LootRarity::Rare: ASSERT_TRUE(a.gold >= 5 && a.gold <= 19); break;
      case LootRarity::Legendary:
        ASSERT_TRUE(a.gold >= 1 && a.gold <= 49);
        ASSERT_EQ(a.boosters.size(), 1u);
        break;
    }
    for (const BoosterEntry& entry : a.boosters) {
      const BoosterType type = entry.GetItemData().booster_type;
      ASSERT_TRUE(type == BoosterType::EmergencyReload || type == BoosterType::FullClip ||
                  type == BoosterType::QuickDraw);
    }
  }
}

TEST_F(LootRollTest, RemoteTunablesReplaceOnlyWhatTheDocumentHolds) {
  // The text "lots" is not a number, so legendary_min_gold keeps its default of 1 while the two
  // valid values are taken.
  const nlohmann::json document = {
      {"loot", {{"drop_chance", 55.5}, {"rare_max_gold", 30}, {"legendary_min_gold", "lots"}}}};
  reward.LoadLootConfigFromRemote(&document);
  EXPECT_FLOAT_EQ(reward.tunables.loot_drop_chance, 55.5f);
  EXPECT_EQ(reward.tunables.rare_max_gold, 30);
  EXPECT_EQ(reward.tunables.legendary_min_gold, 1);
  // A null document leaves the values taken earlier in place; it does not bring back the defaults.
  reward.LoadLootConfigFromRemote(nullptr);
  EXPECT_EQ(reward.tunables.rare_max_gold, 30);
}

TEST_F(EconomyTest, TheLootRollAndThePricesFollowTheCachedRemoteDocument) {
  // The text must be on disk before the restart, because the configuration service reads its cache
  // while starting. It has no legendary_chance, which therefore stays at 98 below.
  WriteText("pxrc_config", R"({"loot":{"drop_chance":55,"rare_chance":80},)"
                           R"("skins":{"TvGun":{"gold":1234}}})");
  // The first scene's order: the services before the economy.
  Restart();
  CreateManager<KilnApplicationDataProvider>(engine());
  CreateManager<StatTracker>(engine());
  CreateManager<ParvexRemoteConfig>(engine());
  AddEconomyManagers(engine(), *ShippedEconomy());
  auto& reward = AddNamed<RewardController>(RewardController::kObjectName);
  RunFrames(2);
  EXPECT_FLOAT_EQ(reward.tunables.loot_drop_chance, 55);
  EXPECT_FLOAT_EQ(reward.tunables.rare_chance, 80);
  EXPECT_FLOAT_EQ(reward.tunables.legendary_chance, 98);
  // The skin service woke before the configuration read its cache, and heard it when it did.
  EXPECT_EQ(skins().GetActionSkinData(ActionSkinType::TvGun)->gold_cost, 1234);
}

}  // namespace
}  // namespace corvane::testing
