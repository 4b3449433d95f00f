/*
 * Drives the loot scene from stored sacks through taps, the optional doubling video and the
 * collect button, and checks wallet, stock, statistics and files along the way. A test stores its
 * sacks first, then opens the scene, waits for the shoot button and taps once per sack; the wallet
 * changes only at the last tap. The later tests cover an empty store, more sacks than slots,
 * damaged stored text and a grant that was interrupted.
 */
#include <filesystem>

#include "foundation/scene_names.h"
#include "economy/loot_grant.h"
#include "economy/loot_mode.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

class LootModeTest : public EconomyTest {
 protected:
  // The doubles are kept across scene loads because the loot scene is loaded after they are made.
  // With a frame delta of 0.05, RunFrames(40) covers two seconds of game time.
  LootModeTest() {
    backend().set_frame_delta(0.05);
    ads = &AddKept<FakeAds>(engine(), IronsourceControllerInterface::kObjectName);
    reporter = &AddKept<CountingReporter>(engine(), AnalyticsReporterInterface::kObjectName);
    RegisterLootHorseScene(engine(), ShippedEconomy());
    engine().RegisterScene(kMapScene, [](engine::Engine& live) { live.CreateObject("MapStandIn"); });
  }

  void Store(std::vector<LootBag> bags) { LootSerializer::Save(engine(), bags); }
  // Call this after Store, since the scene takes its sacks from the store as it opens. It also
  // refreshes mode and courier, which belong to the loaded scene and must not be used from an
  // earlier one.
  void Open() {
    engine().LoadSceneNow(kLootHorseScene);
    RunFrames(1);
    mode = engine().Find("LootMode")->GetComponent<LootMode>();
    courier = mode->loot_mode_courier.get();
  }
  void WaitForTheShootButton() {
    // A visible button is not enough: the test also waits for is_active, so that the first tap
    // counts.
    ASSERT_TRUE(engine().RunUntil(
        [this] { return mode->button->game_object().active_self() && mode->is_active; }, 200));
    RunFrames(1);
  }
  void Tap() { mode->button->OnClickWrapper(); }
  void WaitForTheCollectButton() {
    ASSERT_TRUE(engine().RunUntil([this] { return mode->button_exit->game_object().active_self(); }, 200));
  }
  bool DoubleLootOffered() {
    return mode->double_loot_button->game_object().active_self();
  }
  // Double loot needs both values true. A test that skips this call has neither object, and the
  // offer stays hidden there too.
  void AddCampaign(bool onboarding_done, bool banjo_one_complete) {
    AddKept<FakeOnboarding>(engine(), LootOnboarding::kObjectName).onboarding_done = onboarding_done;
    AddKept<FakeProgress>(engine(), WantedProgress::kObjectName).banjo_one_complete = banjo_one_complete;
  }
  std::vector<LootRarity> SlotRarities() {
    std::vector<LootRarity> rarities;
    for (const auto& slot : courier->loot_list) rarities.push_back(slot->loot_rarity);
    return rarities;
  }

  FakeAds* ads = nullptr;
  CountingReporter* reporter = nullptr;
  LootMode* mode = nullptr;
  LootModeCourier* courier = nullptr;
};

TEST_F(LootModeTest, SacksOpenLastFirstAndAreGrantedAtTheLastTap) {
  gold().Add(5);
  // The sacks add up to 10 + 20 + 40 = 70 gold, which on top of the 5 already owned makes 75.
  Store({Sack(LootRarity::Uncommon, 10, {MakeBoosterEntry(BoosterType::QuickDraw, 1)}),
         Sack(LootRarity::Rare, 20, {MakeBoosterEntry(BoosterType::QuickDraw, 1)}),
         Sack(LootRarity::Legendary, 40, {MakeBoosterEntry(BoosterType::EmergencyReload, 1)},
              ActionSkinType::Aura)});
  Open();
  ASSERT_EQ(courier->loot_bags.size(), 3u);
  EXPECT_EQ(courier->loot_bags[0].gold, 40);
  EXPECT_EQ(courier->loot_bags[2].gold, 10);
  // Three sacks fill slots 7, 8 and 9, and the last stored sack comes first, so opening starts at
  // slot 7 with the Legendary one.
  EXPECT_EQ(courier->current_loot_ix, 7);
  const std::vector<LootRarity> slots = SlotRarities();
  EXPECT_EQ(slots[7], LootRarity::Legendary);
  EXPECT_EQ(slots[8], LootRarity::Rare);
  EXPECT_EQ(slots[9], LootRarity::Uncommon);

  WaitForTheShootButton();
  Tap();
  EXPECT_EQ(courier->loot_list[7]->GetHitCount(), 1);
  EXPECT_EQ(courier->total_gold_count, 40);
  Tap();
  // After two of three taps the wallet is untouched and the sacks are still stored, so leaving the
  // game here would lose nothing.
  EXPECT_EQ(gold().GetAmount(), 5);
  EXPECT_TRUE(LootSerializer::HasPendingSacks(engine()));
  Tap();
  EXPECT_EQ(gold().GetAmount(), 75);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 2);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::EmergencyReload), 1);
  // Exists flushes the background writes before it looks, so these two checks judge what is really
  // on disk.
  EXPECT_FALSE(Exists("in_wanted_loot"));
  EXPECT_FALSE(Exists("loot_grant"));
  EXPECT_EQ(stats().GetValue(StatType::OpenLoot), 3);
  EXPECT_EQ(reporter->gold, 70);
  EXPECT_EQ(reporter->boosters, 3);
  // A tap after the last sack grants nothing more.
  Tap();
  EXPECT_EQ(gold().GetAmount(), 75);

  WaitForTheCollectButton();
  EXPECT_FALSE(DoubleLootOffered());
  mode->button_exit->OnClickWrapper();
  RunFrames(40);
  // The counters show what this visit brought, 70, and not the wallet's 75. The frames run before
  // them give the counting time to finish.
  EXPECT_EQ(courier->gold_counter->text, "70");
  EXPECT_EQ(courier->quickshot_counter->text, "2");
  EXPECT_EQ(courier->blocknload_counter->text, "1");
  EXPECT_EQ(courier->fullclip_counter->text, "0");
  ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 200));
}

// Two sacks give 30 gold and two boosters, and the video gives the same again: 60 gold and four
// boosters. The opened-loot statistic also counts both sacks twice, hence 4.
TEST_F(LootModeTest, DoubleLootGrantsEverythingOnceMore) {
  AddCampaign(true, true);
  Store({Sack(LootRarity::Uncommon, 10, {MakeBoosterEntry(BoosterType::QuickDraw, 1)}),
         Sack(LootRarity::Rare, 20, {MakeBoosterEntry(BoosterType::QuickDraw, 1)})});
  Open();
  WaitForTheShootButton();
  Tap();
  Tap();
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 2);
  ASSERT_TRUE(engine().RunUntil([this] { return DoubleLootOffered(); }, 200));
  mode->double_loot_button->OnClickWrapper();
  EXPECT_TRUE(mode->double_loot_pending());
  // While the video is asked for, neither button acts.
  mode->double_loot_button->OnClickWrapper();
  mode->button_exit->OnClickWrapper();
  EXPECT_EQ(ads->requests, 1);
  EXPECT_EQ(ads->last_role, "DoubleLoot");
  EXPECT_FALSE(mode->collected());
  ads->Grant();
  // The second delivery must be ignored; if it paid as well, the wallet would hold 90.
  ads->Grant();
  EXPECT_EQ(gold().GetAmount(), 60);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 4);
  EXPECT_EQ(stats().GetValue(StatType::OpenLoot), 4);
  EXPECT_FALSE(DoubleLootOffered());
  WaitForTheCollectButton();
  mode->button_exit->OnClickWrapper();
  RunFrames(40);
  EXPECT_EQ(courier->gold_counter->text, "60");
  EXPECT_EQ(courier->quickshot_counter->text, "4");
}

TEST_F(LootModeTest, DoubleLootIsNotOfferedDuringTheOnboardingNorBeforeTheFirstWanted) {
  // Each pair turns off exactly one of the two conditions, so either one alone must be enough to
  // hide the offer.
  for (const auto& [onboarding_done, banjo_one] : {std::pair{false, true}, std::pair{true, false}}) {
    StartAgain();
    AddCampaign(onboarding_done, banjo_one);
    // The restart drops what was set up on the engine before it, so the campaign objects and the
    // loot scene are put in place again before opening.
    RegisterLootHorseScene(engine(), ShippedEconomy());
    Store({Sack(LootRarity::Rare, 3)});
    Open();
    WaitForTheShootButton();
    Tap();
    WaitForTheCollectButton();
    EXPECT_FALSE(DoubleLootOffered()) << onboarding_done << banjo_one;
  }
}

// With an empty store one tap still leads to the collect button, so the player cannot get stuck.
// With 14 sacks the first slot is 0 and the sacks beyond the slots still need their taps: 13 leave
// the wallet at 0, and the 14th grants all 14 gold.
TEST_F(LootModeTest, NoSacksOrMoreSacksThanSlotsStillOpenAndGrantEverything) {
  Open();
  WaitForTheShootButton();
  Tap();
  WaitForTheCollectButton();
  EXPECT_EQ(gold().GetAmount(), 0);

  std::vector<LootBag> many;
  for (int i = 0; i < 14; ++i) many.push_back(Sack(LootRarity::Uncommon, 1));
  Store(many);
  Open();
  EXPECT_EQ(courier->current_loot_ix, 0);
  WaitForTheShootButton();
  for (int i = 0; i < 13; ++i) Tap();
  EXPECT_EQ(gold().GetAmount(), 0);
  Tap();
  EXPECT_EQ(gold().GetAmount(), 14);
  EXPECT_FALSE(Exists("in_wanted_loot"));
}

TEST_F(LootModeTest, ADamagedSackIsSetAsideWithoutLosingTheOthers) {
  // The middle sack's rarity of 4 makes it the damaged one. Skin 999 only causes a warning and
  // becomes None, so two of the three sacks remain, and the one with the unknown skin, stored
  // last, is at index 0.
  WriteText("in_wanted_loot",
            R"([{"boosters":[],"gold":7,"rarity":1,"skin":0},{"boosters":[],"gold":9,"rarity":4,"skin":0},)"
            R"({"boosters":[],"gold":5,"rarity":2,"skin":999}])");
  const LogCapture log;
  Open();
  ASSERT_EQ(courier->loot_bags.size(), 2u);
  EXPECT_EQ(courier->loot_bags[0].skin, ActionSkinType::None);
  EXPECT_TRUE(std::filesystem::exists(StorePath(engine(), "in_wanted_loot") + ".damaged"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "damaged"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown skin 999"));
}

TEST_F(LootModeTest, AGrantLeftHalfwayIsCompletedAtTheNextStart) {
  Store({Sack(LootRarity::Rare, 30)});
  gold().Add(10);
  // The journal was written and the wallet's own files not yet.
  WriteText("loot_grant", R"({"gold":40,"boosters":[{"item_data":{"count":2,"type":1,"booster_type":3}}]})");
  StartAgain();
  EXPECT_EQ(gold().GetAmount(), 40);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::FullClip), 2);
  EXPECT_FALSE(LootSerializer::HasPendingSacks(engine()));
  EXPECT_FALSE(Exists("loot_grant"));
}

}  // namespace
}  // namespace corvane::testing
