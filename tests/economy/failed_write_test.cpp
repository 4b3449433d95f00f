// A store write that fails (a full disk) inside a grant: the grant is refused whole, or it is
// made and lands whole by the next start; what the player does in the same run afterwards is
// never undone nor lost, and nothing is granted twice.

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/loot_grant.h"
#include "foundation/managers.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

constexpr int kStartGold = 1000;
constexpr ActionSkinType kSkin = ActionSkinType::Tumblebullet;

// What a grant touches, as the player sees it.
struct Holdings {
  // Held and the start test fill this struct by position, so the order of the fields matters:
  // {600, 2, 1, true, false, 0, 0} means 600 gold, two QuickDraw, one FullClip, the skin, no claim
  // today, zero days and no sacks.
  int gold = 0;
  int quick_draws = 0;
  int full_clips = 0;
  bool skin = false;
  bool claimed_today = false;
  int claimed_days = 0;
  std::size_t sacks = 0;
  // Every field is compared, so a grant that touches something it should leave alone fails its
  // case just as a missing reward does.
  bool operator==(const Holdings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Holdings& held) {
  return out << "gold " << held.gold << ", QuickDraw " << held.quick_draws << ", FullClip "
             << held.full_clips << (held.skin ? ", the skin" : "")
             << (held.claimed_today ? ", claimed today" : "") << ", days " << held.claimed_days
             << ", sacks " << held.sacks;
}

enum class GrantKind { GoldSkin, BoosterBundle, DailyGift, Sacks, DoubleLoot, StreakChest };
// What the player does next in the same run: a plain change of the balance (a merchant's price)
// or of the stock (a gift of boosters), or another deal of the shop.
enum class Later { SpendGold, AddBooster, Deal };

struct FailedWriteCase {
  std::string name;
  GrantKind kind;
  std::string failing_key;
  Later later;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) {
  *out << c.name;
}

const char* KindName(GrantKind kind) {
  switch (kind) {
    case GrantKind::GoldSkin:
      return "GoldSkin";
    case GrantKind::BoosterBundle:
      return "BoosterBundle";
    case GrantKind::DailyGift:
      return "DailyGift";
    case GrantKind::Sacks:
      return "Sacks";
    case GrantKind::DoubleLoot:
      return "DoubleLoot";
    case GrantKind::StreakChest:
      return "StreakChest";
  }
  return "?";
}

// Every file each grant writes, each failing once.
std::vector<FailedWriteCase> AllCases() {
  // Each kind has the three shared keys and three kinds have one more, which makes 21 pairs of
  // kind and key; with three follow-ups each that is 63 cases.
  std::vector<FailedWriteCase> cases;
  for (const GrantKind kind : {GrantKind::GoldSkin, GrantKind::BoosterBundle, GrantKind::DailyGift,
                               GrantKind::Sacks, GrantKind::DoubleLoot, GrantKind::StreakChest}) {
    std::vector<std::string> keys{LootGrantJournal::kStoreKey, GoldController::kStoreKey,
                                  PlayerBoosterInventory::kStoreKey};
    // A key belongs to a kind only if that grant really writes it, because the test requires the
    // injected failure to be used up. An unwritten key would leave one failure waiting and fail
    // the case.
    if (kind == GrantKind::GoldSkin) keys.push_back(ActionSkinDataProvider::kSkinDataKey);
    if (kind == GrantKind::DailyGift) keys.push_back("dclm_tracker");
    if (kind == GrantKind::StreakChest) keys.push_back(LootGrantJournal::kStreakChestPaidKey);
    for (const std::string& key : keys) {
      for (const Later later : {Later::SpendGold, Later::AddBooster, Later::Deal}) {
        const char* then = later == Later::SpendGold    ? "_ThenSpendGold"
                           : later == Later::AddBooster ? "_ThenAddBooster"
                                                        : "_ThenDeal";
        std::string name = std::string(KindName(kind)) + "_" + key + then;
        // GoogleTest accepts only letters, digits and underscores in a case name and refuses
        // duplicates, so the punctuation of a key is flattened here. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char& c : name) {
          if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        cases.push_back({name, kind, key, later});
      }
    }
  }
  return cases;
}

LootGrantJournal::ShopDeal Deal(int price, int gold, BoosterEntries boosters, ActionSkinType skin,
                                bool daily) {
  LootGrantJournal::ShopDeal deal;
  deal.price = price;
  deal.gold = gold;
  deal.boosters = std::move(boosters);
  deal.skin = skin;
  deal.daily_claim = daily;
  return deal;
}

class GrantFixture : public EconomyTest {
 protected:
  // The failures are logged as errors, which the tests expect.
  GrantFixture() { engine::Log::SetConsoleEnabled(false); }
  // The console switch is a static setting that outlives the fixture, so it has to be turned back
  // on for the tests that run later. Errors still reach LogCapture while it is off.
  ~GrantFixture() override { engine::Log::SetConsoleEnabled(true); }

  Holdings Held() {
    const ActionSkinData* skin = skins().GetActionSkinData(kSkin);
    return {gold().GetAmount(),
            stock().GetBoosterCount(BoosterType::QuickDraw),
            stock().GetBoosterCount(BoosterType::FullClip),
            skin != nullptr && skin->IsUnlocked(),
            DailyClaimTracker::ClaimedToday(engine()),
            DailyClaimTracker::GetDayCount(engine()),
            LootSerializer::Load(engine()).bags.size()};
  }

  // The grant of the kind, as its caller makes it; true when it was made.
  bool Grant(GrantKind kind) {
    const BoosterEntries two_quick{MakeBoosterEntry(BoosterType::QuickDraw, 2)};
    switch (kind) {
      case GrantKind::GoldSkin:
        return LootGrantJournal::Settle(engine(), Deal(300, 0, {}, kSkin, false));
      case GrantKind::BoosterBundle:
        return LootGrantJournal::Settle(engine(),
                                        Deal(300, 0, two_quick, ActionSkinType::None, false));
      case GrantKind::DailyGift:
        return LootGrantJournal::Settle(engine(),
                                        Deal(0, 1700, two_quick, ActionSkinType::None, true));
      // Sacks and DoubleLoot pay out the same stored bags; the last argument decides whether those
      // bags are then removed (true) or stay (false), as Granted expects.
      case GrantKind::Sacks:
        return LootGrantJournal::Grant(engine(), LootSerializer::Load(engine()).bags, true);
      case GrantKind::DoubleLoot:
        return LootGrantJournal::Grant(engine(), LootSerializer::Load(engine()).bags, false);
      case GrantKind::StreakChest:
        return LootGrantJournal::GrantStreakChest(engine(), 500, two_quick);
    }
    return false;
  }
  // What the grant of the kind leaves of `held`.
  static Holdings Granted(GrantKind kind, Holdings held) {
    // The parameter is a copy, so the caller keeps its earlier snapshot. The amounts repeat those
    // in Grant and must change with them: from 1000 gold, GoldSkin leaves 700 and DailyGift 2700.
    switch (kind) {
      case GrantKind::GoldSkin:
        held.gold -= 300;
        held.skin = true;
        break;
      case GrantKind::BoosterBundle:
        held.gold -= 300;
        held.quick_draws += 2;
        break;
      case GrantKind::DailyGift:
        held.gold += 1700;
        held.quick_draws += 2;
        held.claimed_today = true;
        ++held.claimed_days;
        break;
      case GrantKind::Sacks:
        // The 40 gold and two QuickDraw are the contents of the single sack that the failed-write
        // test stores before the grant, not figures of the grant itself.
        held.gold += 40;
        held.quick_draws += 2;
        held.sacks = 0;
        break;
      case GrantKind::DoubleLoot:
        held.gold += 40;
        held.quick_draws += 2;
        break;
      case GrantKind::StreakChest:
        held.gold += 500;
        held.quick_draws += 2;
        break;
    }
    return held;
  }
};

class FailedWriteTest : public GrantFixture,
                        public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, OneFailedWriteNeverLosesNorDuplicates) {
  const FailedWriteCase& c = GetParam();
  LogCapture log;
  // The balance and the sack are stored before the failure is armed, so that the single failure
  // hits the grant and not the preparation.
  gold().Add(kStartGold);
  LootSerializer::Save(engine(),
                       {Sack(LootRarity::Rare, 40, {MakeBoosterEntry(BoosterType::QuickDraw, 2)})});
  const Holdings before = Held();
  const std::string path = StorePath(engine(), c.failing_key);

  engine::FailNextWrites(path, 1);
  const bool accepted = Grant(c.kind);
  EXPECT_EQ(engine::WriteFailuresLeft(path), 0) << "the grant writes " << c.failing_key;
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << "a failure is never silent";
  // Once the journal is on disk the grant counts as made, since a later start can finish it from
  // there; without the journal nothing may change at all.
  EXPECT_EQ(accepted, c.failing_key != LootGrantJournal::kStoreKey)
      << "only a journal that could not be written refuses the grant";
  Holdings expected = accepted ? Granted(c.kind, before) : before;
  EXPECT_EQ(Held(), expected) << "as the player sees it at once";

  // The injected failure is spent by now, so these writes go through. This is the hard part: the
  // stores change while a journal from the grant may still be open, and replaying its older wallet
  // over them would undo what the player just did.
  switch (c.later) {
    case Later::SpendGold:
      ASSERT_TRUE(gold().Remove(50));
      expected.gold -= 50;
      break;
    case Later::AddBooster:
      stock().AddItems({MakeBoosterEntry(BoosterType::FullClip, 1)});
      expected.full_clips += 1;
      break;
    case Later::Deal:
      ASSERT_TRUE(LootGrantJournal::Settle(
          engine(),
          Deal(50, 0, {MakeBoosterEntry(BoosterType::FullClip, 1)}, ActionSkinType::None, false)));
      expected.gold -= 50;
      expected.full_clips += 1;
      break;
  }
  EXPECT_EQ(Held(), expected) << "after what the player did next";

  StartAgain();
  EXPECT_EQ(Held(), expected) << "at the next start";
  EXPECT_FALSE(Exists(LootGrantJournal::kStoreKey)) << "the grant is complete";
  // The journal is gone by this start, so totals that grew here would mean the grant had been paid
  // twice.
  StartAgain();
  EXPECT_EQ(Held(), expected) << "at the start after";
}

INSTANTIATE_TEST_SUITE_P(Grants, FailedWriteTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<FailedWriteCase>& info) {
                           return info.param.name;
                         });

// A journal that the start could not complete: the wallet of the run is the journal's, and the
// run's next deal lands on top of it.
struct UnfinishedAtStartCase {
  const char* name;
  const char* journal;
  const char* failing_key;
};

void PrintTo(const UnfinishedAtStartCase& c, std::ostream* out) {
  *out << c.name;
}

class UnfinishedAtStartTest : public GrantFixture,
                              public ::testing::WithParamInterface<UnfinishedAtStartCase> {};

TEST_P(UnfinishedAtStartTest, TheRunGoesOnFromTheJournalsWallet) {
  const UnfinishedAtStartCase& c = GetParam();
  // The journal and the failure must both be in place before StartAgain, because the start is what
  // reads the journal and makes the write that fails.
  WriteText(LootGrantJournal::kStoreKey, c.journal);
  engine::FailNextWrites(StorePath(engine(), c.failing_key), 1);
  StartAgain();
  EXPECT_EQ(engine::WriteFailuresLeft(StorePath(engine(), c.failing_key)), 0);
  // The test adds no gold of its own, so the 700 can only come from the journal, even in the case
  // where the balance file could not be written.
  EXPECT_EQ(gold().GetAmount(), 700);
  EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 2);

  // The new deal must build on the journal's balance, 700 - 100 = 600, and keep the two QuickDraw
  // beside the new FullClip. A deal that replaced the unfinished journal without finishing it
  // first could lose the skin.
  ASSERT_TRUE(LootGrantJournal::Settle(
      engine(),
      Deal(100, 0, {MakeBoosterEntry(BoosterType::FullClip, 1)}, ActionSkinType::None, false)));
  EXPECT_TRUE(skins().GetActionSkinData(kSkin)->IsUnlocked())
      << "what the journal still owed is done";
  const Holdings expected{600, 2, 1, true, false, 0, 0};
  EXPECT_EQ(Held(), expected);
  StartAgain();
  EXPECT_EQ(Held(), expected);
  EXPECT_FALSE(Exists(LootGrantJournal::kStoreKey));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, UnfinishedAtStartTest,
    ::testing::Values(
        UnfinishedAtStartCase{
            "TheBalanceNotWritten",
            R"({"gold":700,"boosters":[{"item_data":{"count":2,"type":1,"booster_type":2}}],)"
            R"("shop":true,"skin":"tumblebullet"})",
            GoldController::kStoreKey},
        UnfinishedAtStartCase{
            "TheSkinNotWritten",
            R"({"gold":700,"boosters":[{"item_data":{"count":2,"type":1,"booster_type":2}}],)"
            R"("shop":true,"skin":"tumblebullet"})",
            ActionSkinDataProvider::kSkinDataKey}),
    [](const ::testing::TestParamInfo<UnfinishedAtStartCase>& info) {
      return std::string(info.param.name);
    });

// The sacks of a grant whose wallet was not written are gone at once, and its journal keeps only
// the wallet: a later run's sacks, stored before the game stopped, are still there after it.
using UnfinishedGrantTest = GrantFixture;

TEST_F(UnfinishedGrantTest, ItNeverTakesTheSacksOfALaterRun) {
  gold().Add(100);
  LootSerializer::Save(engine(), {Sack(LootRarity::Rare, 40)});
  // Only the balance write fails, so the grant is accepted through its journal, which is still
  // owed to the wallet when the next sack is stored.
  engine::FailNextWrites(StorePath(engine(), GoldController::kStoreKey), 1);
  ASSERT_TRUE(LootGrantJournal::Grant(engine(), LootSerializer::Load(engine()).bags, true));
  EXPECT_FALSE(LootSerializer::HasPendingSacks(engine())) << "granted sacks are not opened again";

  // If the journal still told the next start to clear the sacks, this new one would be lost
  // without having been paid.
  LootSerializer::Save(engine(), {Sack(LootRarity::Uncommon, 25)});
  StartAgain();
  // The balance is 100 + 40 = 140; the 25 gold is still inside the unopened sack and must not be
  // counted.
  EXPECT_EQ(gold().GetAmount(), 140);
  ASSERT_EQ(LootSerializer::Load(engine()).bags.size(), 1u);
  EXPECT_EQ(LootSerializer::Load(engine()).bags[0].gold, 25);
  EXPECT_FALSE(Exists(LootGrantJournal::kStoreKey));
}

}  // namespace
}  // namespace corvane::testing
