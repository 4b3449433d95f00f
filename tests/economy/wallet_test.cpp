/*
 * Runs gold, the booster stock and the streamer gift against real files in the test's data folder.
 * A typical test changes a value through gold() or stock(), then checks the number in memory, the
 * saved text, the events raised and the statistic or skin that depends on it. StartAgain reads the
 * files afresh, which shows what was really kept and how damaged content is met. Listeners, write
 * watches and log captures count only from where they are created, so their place in a test
 * matters.
 */
#include <filesystem>
#include <limits>

#include "economy/streamer_mode_button.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

using engine::LogLevel;

class WalletTest : public EconomyTest {};

TEST_F(WalletTest, AFirstStartHasNoGoldFileUntilTheFirstChangeAndAnEmptyStockAtOnce) {
  EXPECT_EQ(gold().GetAmount(), 0);
  EXPECT_FALSE(Exists("golddata"));
  EXPECT_EQ(FileText("pbi_"), "[]");
  gold().Add(125);
  EXPECT_EQ(FileText("golddata"), R"({"amount":125})");
}

TEST_F(WalletTest, SpendingExactlyTheBalanceWorksAndOneMoreChangesNothing) {
  gold().Add(50);
  int events = 0;
  // Added after the first Add, so only the two Remove calls below can reach the counter.
  gold().gold_changed_event.Add([&events] { ++events; });

  // A refused spend must leave all four traces alone: balance, statistic, file and event count.
  EXPECT_FALSE(gold().Remove(51));
  EXPECT_EQ(gold().GetAmount(), 50);
  EXPECT_EQ(stats().GetValue(StatType::SpendGold), 0);
  EXPECT_EQ(FileText("golddata"), R"({"amount":50})");
  EXPECT_EQ(events, 0);

  EXPECT_TRUE(gold().Remove(50));
  EXPECT_EQ(gold().GetAmount(), 0);
  EXPECT_EQ(stats().GetValue(StatType::SpendGold), 50);
  EXPECT_EQ(FileText("golddata"), R"({"amount":0})");
  EXPECT_EQ(events, 1);
}

TEST_F(WalletTest, GoldSaturatesAndNegativeAmountsAreRefused) {
  const LogCapture log;
  gold().Add(std::numeric_limits<int>::max() - 5);
  // The balance stands at 2147483642, so adding 100 would overflow an int; it stops at 2147483647
  // instead.
  gold().Add(100);
  EXPECT_EQ(gold().GetAmount(), std::numeric_limits<int>::max());

  gold().Add(-10);
  EXPECT_FALSE(gold().Remove(-10));
  EXPECT_EQ(gold().GetAmount(), std::numeric_limits<int>::max());
  EXPECT_EQ(stats().GetValue(StatType::SpendGold), 0);
  // The capture covers the whole test, so two errors match the two refused negative amounts and
  // leave none for the capped Add.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(WalletTest, SpendingReachesTheGoldAmmoRuleAtThePurchaseThatCrossesIt) {
  gold().Add(20000);
  // Total spending of 9999 is one short of the rule. The next single coin makes 10000, and the
  // skin is unlocked as soon as Remove returns, with no frame run between.
  EXPECT_TRUE(gold().Remove(9999));
  EXPECT_FALSE(skins().GetActionSkinData(ActionSkinType::GoldAmmo)->IsUnlocked());
  EXPECT_TRUE(gold().Remove(1));
  EXPECT_TRUE(skins().GetActionSkinData(ActionSkinType::GoldAmmo)->IsUnlocked());
}

TEST_F(WalletTest, AddItemsMergesByTypeAndSavesOnceAndRaisesOnce) {
  WriteWatch writes(data_folder());
  int events = 0;
  stock().add_items_event.Add([&events] { ++events; });

  // Three entries of two types become two stock entries, QuickDraw with 1 + 1 = 2, for one write
  // and one event.
  stock().AddItems({MakeBoosterEntry(BoosterType::QuickDraw, 1),
                    MakeBoosterEntry(BoosterType::QuickDraw, 1),
                    MakeBoosterEntry(BoosterType::FullClip, 2)});
  EXPECT_EQ(writes.Count("pbi_"), 1);
  EXPECT_EQ(events, 1);
  ASSERT_EQ(stock().items().size(), 2u);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 2);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::FullClip), 2);

  // An empty grant still raises the event but writes no file.
  stock().AddItems({});
  EXPECT_EQ(writes.Count("pbi_"), 1);
  EXPECT_EQ(events, 2);

  // The stock keeps copies: changing a granted entry afterwards changes nothing.
  BoosterEntries granted{MakeBoosterEntry(BoosterType::QuickDraw, 3)};
  stock().AddItems(granted);
  stock().AddItems(granted);
  // The count is already 2 + 3 + 3 = 8; raising the caller's entry to 100 must not reach it.
  granted.front().GetItemData().count = 100;
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 8);

  StartAgain();
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 8);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::FullClip), 2);
}

TEST_F(WalletTest, ConsumingTakesOneAndNeverFromAnEmptyOrMissingEntry) {
  stock().AddItems({MakeBoosterEntry(BoosterType::Deflect, 1)});
  EXPECT_TRUE(stock().ConsumeBooster(BoosterType::Deflect));
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::Deflect), 0);
  EXPECT_FALSE(stock().ConsumeBooster(BoosterType::Deflect));
  EXPECT_FALSE(stock().ConsumeBooster(BoosterType::MedKit));
  // The used-up entry stays in the file with count 0, and asking for the MedKit that was never
  // granted adds no entry.
  EXPECT_EQ(FileText("pbi_"), R"([{"item_data":{"booster_type":5,"count":0,"type":1}}])");
}

TEST_F(WalletTest, DamagedFilesAreSetAsideAndUnreadableOnesAreNeverWrittenOver) {
  struct Case {
    const char* key;
    const char* text;
  };
  // The cases cover a negative amount, cut-off JSON, a number too large for an int, a refused
  // booster type and a negative count.
  for (const Case& damaged : {Case{"golddata", R"({"amount":-5})"}, Case{"golddata", "{"},
                              Case{"golddata", R"({"amount":1e300})"},
                              Case{"pbi_", R"([{"item_data":{"count":1,"type":1,"booster_type":9}}])"},
                              Case{"pbi_", R"([{"item_data":{"count":-1,"type":1,"booster_type":1}}])"}}) {
    SCOPED_TRACE(std::string(damaged.key) + " " + damaged.text);
    WriteText(damaged.key, damaged.text);
    const LogCapture log;
    StartAgain();
    EXPECT_EQ(gold().GetAmount(), 0);
    EXPECT_EQ(stock().items().size(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged"));
    EXPECT_TRUE(std::filesystem::exists(StorePath(engine(), damaged.key) + ".damaged"));
    // Removed so that the next case with the same key cannot pass on this leftover.
    std::filesystem::remove(StorePath(engine(), damaged.key) + ".damaged");
  }

  // A damaged file that cannot even be moved aside is never written over.
  namespace fs = std::filesystem;
  WriteText("golddata", "{");
  // Without write permission on the folder its files can still be read, but none can be renamed.
  fs::permissions(data_folder(), fs::perms::owner_read | fs::perms::owner_exec);
  const LogCapture log;
  {
    const PermissionsApply permissions;
    StartAgain();
  }
  // Write access returns before Add, so the file stays unchanged because gold declines to save,
  // not because the folder forbids it.
  fs::permissions(data_folder(), fs::perms::owner_all);
  gold().Add(10);
  EXPECT_EQ(gold().GetAmount(), 10);
  EXPECT_EQ(FileText("golddata"), "{");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be read this run"));
}

TEST_F(WalletTest, StreamerModeGivesItsGiftOnceAndTurnsTheFlagOnEveryTime) {
  stock().AddItems({MakeBoosterEntry(BoosterType::QuickDraw, 2)});
  int gold_events = 0;
  gold().gold_changed_event.Add([&gold_events] { ++gold_events; });
  StreamerModeButton::Activate(engine());
  EXPECT_EQ(gold().GetAmount(), 40000);
  EXPECT_EQ(gold_events, 2);
  // The gift adds 20 to the 2 already held.
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 22);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::FullClip), 20);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::EmergencyReload), 20);
  EXPECT_TRUE(PlayerGenericData::HasNoAds(engine()));
  EXPECT_TRUE(PlayerGenericData::HasGoldenWhistle(engine()));
  EXPECT_EQ(stats().GetValue(StatType::HasNoAds), 1);
  EXPECT_TRUE(skins().GetActionSkinData(ActionSkinType::BrickShield)->IsUnlocked());
  EXPECT_TRUE(PlayerGenericData::IsStreamerModeOn(engine()));
  EXPECT_EQ(FileText("strm_loot"), "true");

  // The second activation adds neither gold nor another count to the no-ads statistic.
  StreamerModeButton::Activate(engine());
  EXPECT_EQ(gold().GetAmount(), 40000);
  EXPECT_EQ(stats().GetValue(StatType::HasNoAds), 1);
  EXPECT_TRUE(PlayerGenericData::IsStreamerModeOn(engine()));
}

TEST_F(WalletTest, TheStreamerButtonHidesUntilTheOnboardingChapterIsDone) {
  auto& onboarding = AddNamed<FakeOnboarding>(LootOnboarding::kObjectName);
  onboarding.chapter_done = false;
  engine::GameObject& object = engine().CreateObject("StreamerModeButton");
  object.AddComponent<StreamerModeButton>();
  // One frame lets the button's own hooks run and switch its object off.
  RunFrames(1);
  EXPECT_FALSE(object.active_self());
}

}  // namespace
}  // namespace corvane::testing
