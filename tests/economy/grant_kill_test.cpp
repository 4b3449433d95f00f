#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "economy/loot_grant.h"
#include "foundation/managers.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

constexpr int kStartGold = 100;
constexpr int kSacks = 10;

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

// One start of the game on `folder`: the first scene's managers, then `work`.
template <class Work>
void RunGame(const std::string& folder, Work work) {
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, TestPlatformSettings(folder));
  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<StatTracker>(engine);
  AddEconomyManagers(engine, *ShippedEconomy());
  work(engine);
}

// A child killed at any moment of the grant leaves the sacks with the old wallet, or the wallet
// with the grant and no sacks; the next start sees one of the two, and opening the sacks left
// then ends in the same wallet.
TEST(LootGrantKill, AKilledGrantNeverGrantsTwiceAndNeverLosesASack) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::mt19937 delays(1234);
  // The kills are spread over how long one whole grant takes on this machine.
  long long window_us = 1;
  for (int round = -1; round < 40; ++round) {
    TempDir dir;
    const std::string folder = dir.str();
    RunGame(folder, [](engine::Engine& engine) {
      Find<GoldController>(engine)->Add(kStartGold);
      LootSerializer::Save(engine, TenSacks());
      engine.platform().background_writes().Flush();
    });

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      RunGame(folder, [&](engine::Engine& engine) {
        const char go = 1;
        (void)!::write(ready[1], &go, 1);
        LootGrantJournal::Grant(engine, LootSerializer::Load(engine).bags, true);
      });
      ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    const auto started = std::chrono::steady_clock::now();
    if (round >= 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delays() % (window_us + window_us / 5)));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (round < 0) {
      window_us = std::max<long long>(
          1, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                   started)
                 .count());
      continue;
    }

    RunGame(folder, [&](engine::Engine& engine) {
      const int gold = Find<GoldController>(engine)->GetAmount();
      const int quick = Find<PlayerBoosterInventory>(engine)->GetBoosterCount(BoosterType::QuickDraw);
      const std::vector<LootBag> left = LootSerializer::Load(engine).bags;
      if (left.empty()) {
        EXPECT_EQ(gold, kStartGold + SackGold()) << "round " << round;
        EXPECT_EQ(quick, kSacks) << "round " << round;
      } else {
        EXPECT_EQ(left.size(), static_cast<std::size_t>(kSacks)) << "round " << round;
        EXPECT_EQ(gold, kStartGold) << "round " << round;
        EXPECT_EQ(quick, 0) << "round " << round;
        LootGrantJournal::Grant(engine, left, true);
      }
      EXPECT_FALSE(std::filesystem::exists(StorePath(engine, LootGrantJournal::kStoreKey)));
    });
    RunGame(folder, [&](engine::Engine& engine) {
      EXPECT_EQ(Find<GoldController>(engine)->GetAmount(), kStartGold + SackGold()) << round;
      EXPECT_EQ(Find<PlayerBoosterInventory>(engine)->GetBoosterCount(BoosterType::QuickDraw), kSacks);
      EXPECT_FALSE(LootSerializer::HasPendingSacks(engine));
    });
  }
}

}  // namespace
}  // namespace corvane::testing
