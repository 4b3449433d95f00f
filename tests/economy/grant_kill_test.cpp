/*
 * Runs a loot grant in a child that is killed at varying moments, then checks that the data folder
 * holds either the state before the grant or the state after it. The three callbacks share that
 * folder: the first prepares it, the second grants in the child, and the third starts the game on
 * it twice, first to inspect and finish, then to confirm the total.
 */
#include <filesystem>

#include "economy/loot_grant.h"
#include "foundation/managers.h"
#include "tests/economy/economy_fixture.h"
#include "tests/support/kill_at_random_moments.h"

namespace corvane::testing {
namespace {

constexpr int kStartGold = 100;
constexpr int kSacks = 10;

// Gold runs from 10 to 19, so the sacks hold 145 and the finished wallet 245; with one QuickDraw
// per sack, the booster count equals kSacks.
std::vector<LootBag> TenSacks() {
  std::vector<LootBag> bags;
  for (int i = 0; i < kSacks; ++i) {
    bags.push_back(Sack(LootRarity::Rare, 10 + i, {MakeBoosterEntry(BoosterType::QuickDraw, 1)}));
  }
  return bags;
}

int SackGold() {
  int sum = 0;
  for (const LootBag& bag : TenSacks()) sum += bag.gold;
  return sum;
}

// A child killed at any moment of the grant leaves the sacks with the old wallet, or the wallet
// with the grant and no sacks; the next start sees one of the two, and opening the sacks left
// then ends in the same wallet.
TEST(LootGrantKill, AKilledGrantNeverGrantsTwiceAndNeverLosesASack) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  KillSchedule schedule;
  schedule.rounds = 40;
  schedule.seed = 1234;
  KillAtRandomMoments(
      schedule,
      [](const std::string& folder) {
        RunGame(folder, [](engine::Engine& engine) {
          Find<GoldController>(engine)->Add(kStartGold);
          LootSerializer::Save(engine, TenSacks());
          // Without the flush a round could start before its 100 gold and ten sacks are on disk.
          engine.platform().background_writes().Flush();
        });
      },
      [](KillChild& child) {
        RunGame(child.folder(), [&](engine::Engine& engine) {
          child.WindowOpens();
          LootGrantJournal::Grant(engine, LootSerializer::Load(engine).bags, true);
        });
        return std::string();
      },
      [](const KillRound& kill) {
        const int round = kill.index;
        RunGame(kill.folder, [&](engine::Engine& engine) {
          const int gold = Find<GoldController>(engine)->GetAmount();
          const int quick = Find<PlayerBoosterInventory>(engine)->GetBoosterCount(BoosterType::QuickDraw);
          const std::vector<LootBag> left = LootSerializer::Load(engine).bags;
          // The start inside RunGame has already completed a journal left by the kill, so only two
          // outcomes remain, and a partly emptied sack list is neither.
          if (left.empty()) {
            EXPECT_EQ(gold, kStartGold + SackGold()) << "round " << round;
            EXPECT_EQ(quick, kSacks) << "round " << round;
          } else {
            EXPECT_EQ(left.size(), static_cast<std::size_t>(kSacks)) << "round " << round;
            EXPECT_EQ(gold, kStartGold) << "round " << round;
            EXPECT_EQ(quick, 0) << "round " << round;
            LootGrantJournal::Grant(engine, left, true);
          }
          // A journal still present would be applied again by the next start.
          EXPECT_FALSE(std::filesystem::exists(StorePath(engine, LootGrantJournal::kStoreKey)));
        });
        // Another start reads the result from disk instead of from the engine that made the grant.
        RunGame(kill.folder, [&](engine::Engine& engine) {
          EXPECT_EQ(Find<GoldController>(engine)->GetAmount(), kStartGold + SackGold()) << round;
          EXPECT_EQ(Find<PlayerBoosterInventory>(engine)->GetBoosterCount(BoosterType::QuickDraw), kSacks);
          EXPECT_FALSE(LootSerializer::HasPendingSacks(engine));
        });
      });
}

}  // namespace
}  // namespace corvane::testing
