// A deal of the shop lands whole whenever the process stops: the price with the goods it buys,
// the daily gift with today's claim of it, and the sacks of a run untouched.

#include <filesystem>
#include <string>
#include <vector>

#include "economy/loot_grant.h"
#include "foundation/managers.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "tests/economy/economy_fixture.h"
#include "tests/support/kill_at_random_moments.h"

namespace corvane::testing {
namespace {

constexpr int kStartGold = 1000;

// What a deal touches, as the stores hold it.
struct Holdings {
  int gold = 0;
  int quick_draws = 0;
  bool skin = false;
  bool claimed = false;
  std::size_t sacks = 0;
  // Every field is compared, so a state with the price paid and the goods absent equals neither
  // the state before the deal nor the one after it.
  bool operator==(const Holdings&) const = default;
};

// The test framework prints this when an expectation fails, which shows what part of a deal had
// landed.
std::ostream& operator<<(std::ostream& out, const Holdings& held) {
  return out << "gold " << held.gold << ", QuickDraw " << held.quick_draws << (held.skin ? ", the skin" : "")
             << (held.claimed ? ", claimed" : "") << ", sacks " << held.sacks;
}

// The holdings are read through the running game's managers and stores, so the managers must
// exist. A skin missing from the provider counts as not owned.
Holdings Held(engine::Engine& engine) {
  const ActionSkinData* skin = Find<ActionSkinDataProvider>(engine)->GetActionSkinData(ActionSkinType::Tumblebullet);
  return {Find<GoldController>(engine)->GetAmount(),
          Find<PlayerBoosterInventory>(engine)->GetBoosterCount(BoosterType::QuickDraw),
          skin != nullptr && skin->IsUnlocked(), DailyClaimTracker::ClaimedToday(engine),
          LootSerializer::Load(engine).bags.size()};
}

struct DealCase {
  // The name becomes part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  LootGrantJournal::ShopDeal deal;
  // This is the state once the deal has landed on top of kBefore, not the change it makes.
  Holdings after;
};

std::ostream& operator<<(std::ostream& out, const DealCase& deal) { return out << deal.name; }

LootGrantJournal::ShopDeal Deal(int price, int gold, int quick_draws, ActionSkinType skin, bool daily) {
  LootGrantJournal::ShopDeal deal;
  deal.price = price;
  deal.gold = gold;
  // A count of 0 adds no entry, so the deal's booster list stays empty instead of holding a
  // booster with count 0.
  if (quick_draws > 0) deal.boosters.push_back(MakeBoosterEntry(BoosterType::QuickDraw, quick_draws));
  deal.skin = skin;
  deal.daily_claim = daily;
  return deal;
}

using ShopDealTest = EconomyTest;

// The single sack stands in the expected result of every deal as well, so a deal that dropped or
// doubled it would fail.
const Holdings kBefore{kStartGold, 0, false, false, 1};

class ShopDealKill : public ::testing::TestWithParam<DealCase> {};

// A child killed at any moment of a deal leaves it undone or done, never half; a daily gift
// claimed again at the next start is given only when the first claim did not land.
TEST_P(ShopDealKill, AKilledDealLandsWholeOrNotAtAll) {
  // Each round starts the game several times, so console output is kept down to errors.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const DealCase& deal = GetParam();
  KillSchedule schedule;
  schedule.rounds = 40;
  // The seed is fixed so that every run draws the same random numbers for its moments.
  schedule.seed = 2468;
  KillAtRandomMoments(
      schedule,
      [](const std::string& folder) {
        RunGame(folder, [](engine::Engine& engine) {
          Find<GoldController>(engine)->Add(kStartGold);
          LootSerializer::Save(engine, {Sack(LootRarity::Rare, 10)});
          // The gold and the sack must be on disk before this game ends, since each round starts
          // from the stored files.
          engine.platform().background_writes().Flush();
        });
      },
      [&](KillChild& child) {
        std::string failure;
        RunGame(child.folder(), [&](engine::Engine& engine) {
          // The window opens after the game has started and just before the deal, which aims the
          // kills at Settle and not at the start-up.
          child.WindowOpens();
          if (!LootGrantJournal::Settle(engine, deal.deal)) failure = "the deal was refused";
        });
        // The deal runs in the child process, so a refusal travels back as text; an expectation
        // failing there would not reach the parent's result.
        return failure;
      },
      [&](const KillRound& round) {
        // The game is started again on the killed child's folder. Its managers have completed any
        // journal left there by the time Held reads, which is why the journal file must be gone.
        RunGame(round.folder, [&](engine::Engine& engine) {
          const Holdings held = Held(engine);
          EXPECT_TRUE(held == kBefore || held == deal.after) << "round " << round.index << ": " << held;
          EXPECT_FALSE(std::filesystem::exists(StorePath(engine, LootGrantJournal::kStoreKey)));
          // Only the daily gift can be repeated here, because today's claim refuses the second
          // one. A purchase made again would simply be paid for again.
          if (deal.deal.daily_claim) {
            // If the kill came before the claim landed, this Settle succeeds and gold goes from
            // 1000 to 2700. If it had landed, Settle is refused and gold is 2700 already. Both
            // ways end in the same holdings.
            EXPECT_EQ(LootGrantJournal::Settle(engine, deal.deal), held == kBefore) << "round " << round.index;
            EXPECT_EQ(Held(engine), deal.after) << "round " << round.index;
          }
        });
      });
}

// The expected values are in the order of Holdings: gold, QuickDraws, skin, claimed, sacks.
// BoosterBundle thus goes from 1000 gold to 700 and gains 2 QuickDraws.
INSTANTIATE_TEST_SUITE_P(
    Deals, ShopDealKill,
    ::testing::Values(
        DealCase{"BoosterBundle", Deal(300, 0, 2, ActionSkinType::None, false), {kStartGold - 300, 2, false, false, 1}},
        DealCase{"GoldSkin", Deal(300, 0, 0, ActionSkinType::Tumblebullet, false), {kStartGold - 300, 0, true, false, 1}},
        DealCase{"DailyGift", Deal(0, 1700, 1, ActionSkinType::None, true), {kStartGold + 1700, 1, false, true, 1}}),
    [](const ::testing::TestParamInfo<DealCase>& info) { return std::string(info.param.name); });

// Both ways a start makes the managers: one by one, each awake at once, and in the first scene's
// build, where all exist before any wakes.
TEST_F(ShopDealTest, ADealLeftHalfwayIsCompletedAtTheNextStart) {
  for (const bool in_a_scene : {false, true}) {
    SCOPED_TRACE(in_a_scene ? "the managers of a scene" : "the managers one by one");
    // The folder is emptied between two starts, so that the second builds its managers from
    // nothing and no value of the previous pass remains in memory.
    StartAgain();
    for (const auto& entry : std::filesystem::directory_iterator(data_folder())) {
      std::filesystem::remove_all(entry.path());
    }
    StartAgain();
    LootSerializer::Save(engine(), {Sack(LootRarity::Rare, 10)});
    // The journal was written, and nothing after it.
    WriteText(LootGrantJournal::kStoreKey,
              R"({"gold":700,"boosters":[{"item_data":{"count":2,"type":1,"booster_type":2}}],"shop":true,)"
              R"("skin":"tumblebullet","daily_claim":{"last_claim":"2000-01-01T00:00:00+00:00","different_days":3}})");
    if (in_a_scene) {
      // Restart is used here because the scene has to create the managers itself. The queued
      // writes are flushed first so that the new engine finds the sack on disk.
      engine().platform().background_writes().Flush();
      Restart();
      engine().RegisterScene("first", [](engine::Engine& live) {
        CreateManager<KilnApplicationDataProvider>(live);
        CreateManager<StatTracker>(live);
        AddEconomyManagers(live, *ShippedEconomy());
      });
      engine().LoadSceneNow("first");
    } else {
      StartAgain();
    }
    // Nothing was in the wallet or the stock before, so these values can only come from the
    // journal.
    EXPECT_EQ(gold().GetAmount(), 700);
    EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 2);
    EXPECT_TRUE(skins().GetActionSkinData(ActionSkinType::Tumblebullet)->IsUnlocked());
    EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 3) << "the claim's record as the deal stored it";
    EXPECT_EQ(LootSerializer::Load(engine()).bags.size(), 1u) << "a deal leaves the sacks";
    // The journal goes once it is completed; one left behind would be taken up again at the next
    // start.
    EXPECT_FALSE(std::filesystem::exists(StorePath(engine(), LootGrantJournal::kStoreKey)));
  }
}

TEST_F(ShopDealTest, ARefusedDealChangesNothing) {
  gold().Add(100);
  struct Refused {
    const char* why;
    LootGrantJournal::ShopDeal deal;
  };
  // The first deal asks 300 of a wallet holding 100 and offers both boosters and a skin, so any
  // part given out too early would show. Taken as it stands, a price of -50 would pay the player
  // 50 gold.
  for (const Refused& refused : {Refused{"the gold is short", Deal(300, 0, 2, ActionSkinType::Tumblebullet, false)},
                                 Refused{"a negative price", Deal(-50, 0, 0, ActionSkinType::None, false)}}) {
    EXPECT_FALSE(LootGrantJournal::Settle(engine(), refused.deal)) << refused.why;
    EXPECT_EQ(gold().GetAmount(), 100) << refused.why;
    EXPECT_EQ(stock().GetBoosterCount(BoosterType::QuickDraw), 0) << refused.why;
    EXPECT_FALSE(skins().GetActionSkinData(ActionSkinType::Tumblebullet)->IsUnlocked());
  }
  const LootGrantJournal::ShopDeal gift = Deal(0, 1700, 0, ActionSkinType::None, true);
  ASSERT_TRUE(LootGrantJournal::Settle(engine(), gift));
  EXPECT_FALSE(LootGrantJournal::Settle(engine(), gift)) << "today's gift was claimed";
  // The gift was paid once: 100 + 1700 = 1800. A second payment would have made it 3500.
  EXPECT_EQ(gold().GetAmount(), 1800);
  EXPECT_FALSE(std::filesystem::exists(StorePath(engine(), LootGrantJournal::kStoreKey)));
}

}  // namespace
}  // namespace corvane::testing
