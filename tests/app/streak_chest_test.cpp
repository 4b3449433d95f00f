// The win streak's chest paid into the real wallet: at a rank-up, at the next start when a stop
// left it owed, and once only, wherever the process is killed.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "app/scenes.h"
#include "economy/loot_grant.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "tests/economy/economy_fixture.h"
#include "tests/support/kill_at_random_moments.h"

namespace corvane::testing {
namespace {

constexpr int kStartGold = 100;

struct Wallet {
  int gold = 0;
  int quick_draw = 0;
  int full_clip = 0;
  int emergency_reload = 0;
  bool operator==(const Wallet&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Wallet& wallet) {
  return out << "gold " << wallet.gold << ", QuickDraw " << wallet.quick_draw << ", FullClip "
             << wallet.full_clip << ", EmergencyReload " << wallet.emergency_reload;
}

Wallet ReadWallet(engine::Engine& engine) {
  const PlayerBoosterInventory& stock = *Find<PlayerBoosterInventory>(engine);
  return {Find<GoldController>(engine)->GetAmount(), stock.GetBoosterCount(BoosterType::QuickDraw),
          stock.GetBoosterCount(BoosterType::FullClip),
          stock.GetBoosterCount(BoosterType::EmergencyReload)};
}

StreakData StoredStreak(engine::Engine& engine) {
  return MultiplayerStreakController::GetStreakDataSerializer(engine).LoadOrDefault();
}

bool Leftover(engine::Engine& engine, const char* key) {
  return std::filesystem::exists(StorePath(engine, key));
}

// The managers of the first scene that the chest touches, in the order the game makes them.
void AddWalletManagers(engine::Engine& engine) {
  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<StatTracker>(engine);
  AddEconomyManagers(engine, *ShippedEconomy());
}

class StreakChestTest : public HeadlessTest {};

TEST_F(StreakChestTest, ARankCompletedPaysItsChestOnce) {
  struct Case {
    int wins;
    int rank;
    Wallet paid;
  };
  // The last win of each shown rank, the rank counted past one wrap, and a win short of a rank.
  const std::vector<Case> cases{
      {0, 0, {3000, 1, 1, 1}},  {2, 1, {4000, 1, 1, 1}},  {4, 2, {5000, 1, 1, 1}},
      {9, 3, {6000, 2, 2, 2}},  {14, 4, {7000, 2, 2, 2}}, {19, 5, {8000, 3, 3, 3}},
      {19, 11, {8000, 3, 3, 3}}, {1, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wins) + " wins at rank " + std::to_string(c.rank));
    Restart();
    for (const auto& entry : std::filesystem::directory_iterator(data_folder())) {
      std::filesystem::remove_all(entry.path());
    }
    AddWalletManagers(engine());
    Find<GoldController>(engine())->Add(kStartGold);
    MultiplayerStreakController::GetStreakDataSerializer(engine()).Save({c.wins, c.rank, false});
    MultiplayerStreakController& streak = CreateManager<MultiplayerStreakController>(engine());

    // What the popup's win path does.
    streak.Add();
    const bool ranked_up = streak.HasJustRankedUp();
    EXPECT_EQ(streak.PayOwedChest(), ranked_up);
    EXPECT_FALSE(streak.PayOwedChest()) << "nothing is owed any more";
    const Wallet expected{kStartGold + c.paid.gold, c.paid.quick_draw, c.paid.full_clip,
                          c.paid.emergency_reload};
    EXPECT_EQ(ReadWallet(engine()), expected);
    EXPECT_FALSE(StoredStreak(engine()).HasJustRankedUp());
    EXPECT_FALSE(Leftover(engine(), LootGrantJournal::kStoreKey));
    EXPECT_FALSE(Leftover(engine(), LootGrantJournal::kStreakChestPaidKey));

    // The wallet as stored, read by the next start.
    engine().platform().background_writes().Flush();
    Restart();
    AddWalletManagers(engine());
    CreateManager<MultiplayerStreakController>(engine());
    EXPECT_EQ(ReadWallet(engine()), expected);
  }
}

TEST_F(StreakChestTest, AnOwedChestIsPaidAtTheNextStartOfTheGameOnce) {
  // A win raised the rank to 3, then the game stopped before the chest of rank 2 was paid.
  AddWalletManagers(engine());
  Find<GoldController>(engine())->Add(kStartGold);
  MultiplayerStreakController::GetStreakDataSerializer(engine()).Save({0, 3, true});
  const Wallet paid{kStartGold + 5000, 1, 1, 1};
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    engine().platform().background_writes().Flush();
    Restart();
    RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
    engine().LoadSceneNow(kIntroScene);
    RunFrames(1);
    EXPECT_EQ(ReadWallet(engine()), paid);
    EXPECT_FALSE(StoredStreak(engine()).HasJustRankedUp());
    EXPECT_EQ(StoredStreak(engine()).GetRank(), 3);
  }
}

// A paid chest whose settling a stop cut short stays paid: the mark is what keeps it from being
// paid again, and the next start that finds nothing owed clears it.
TEST_F(StreakChestTest, AChestPaidBeforeAStopIsNotPaidAgain) {
  AddWalletManagers(engine());
  MultiplayerStreakController::GetStreakDataSerializer(engine()).Save({0, 1, true});
  StreakRewardPayer& payer = *Find<StreakRewardPayer>(engine());
  ASSERT_TRUE(payer.PayStreakChest({3000, 1, 1, 1}));
  const Wallet paid{3000, 1, 1, 1};
  ASSERT_EQ(ReadWallet(engine()), paid);
  ASSERT_TRUE(Leftover(engine(), LootGrantJournal::kStreakChestPaidKey));

  // The stop: the record still owes the chest.
  engine().platform().background_writes().Flush();
  Restart();
  AddWalletManagers(engine());
  CreateManager<MultiplayerStreakController>(engine());
  EXPECT_EQ(ReadWallet(engine()), paid);
  EXPECT_FALSE(StoredStreak(engine()).HasJustRankedUp());
  EXPECT_FALSE(Leftover(engine(), LootGrantJournal::kStreakChestPaidKey));

  // Paid, the record stored, the mark left: the next start clears the mark, and the next chest
  // is paid in full.
  ASSERT_TRUE(Find<StreakRewardPayer>(engine())->PayStreakChest({4000, 1, 1, 1}));
  engine().platform().background_writes().Flush();
  Restart();
  AddWalletManagers(engine());
  MultiplayerStreakController& streak = CreateManager<MultiplayerStreakController>(engine());
  EXPECT_FALSE(Leftover(engine(), LootGrantJournal::kStreakChestPaidKey));
  streak.data = {2, 1, false};
  streak.Add();
  ASSERT_TRUE(streak.PayOwedChest());
  const Wallet twice{3000 + 4000 + 4000, 3, 3, 3};
  EXPECT_EQ(ReadWallet(engine()), twice);
}

// A paid chest whose record could not be stored leaves its mark for the next start; the run's
// next rank-up is a new chest all the same, and is paid.
TEST_F(StreakChestTest, AChestWhoseRecordWasNotStoredDoesNotCostTheRunsNextChest) {
  AddWalletManagers(engine());
  MultiplayerStreakController::GetStreakDataSerializer(engine()).Save({0, 0, false});
  MultiplayerStreakController& streak = CreateManager<MultiplayerStreakController>(engine());
  streak.Add();
  ASSERT_TRUE(streak.HasJustRankedUp());
  const std::string record = MultiplayerStreakController::GetStreakDataSerializer(engine()).path();
  engine::Log::SetConsoleEnabled(false);
  engine::FailNextWrites(record, 1);
  ASSERT_TRUE(streak.PayOwedChest());
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(engine::WriteFailuresLeft(record), 0);
  ASSERT_TRUE(Leftover(engine(), LootGrantJournal::kStreakChestPaidKey));

  streak.data = {2, 1, false};
  streak.Add();
  ASSERT_TRUE(streak.PayOwedChest());
  const Wallet both{3000 + 4000, 2, 2, 2};
  EXPECT_EQ(ReadWallet(engine()), both);
  EXPECT_FALSE(Leftover(engine(), LootGrantJournal::kStreakChestPaidKey));

  engine().platform().background_writes().Flush();
  Restart();
  AddWalletManagers(engine());
  CreateManager<MultiplayerStreakController>(engine());
  EXPECT_EQ(ReadWallet(engine()), both);
  EXPECT_FALSE(StoredStreak(engine()).HasJustRankedUp());
}

// A child killed at any moment of paying an owed chest at its start leaves the chest owed with
// the old wallet, or paid; the next start pays what is owed, and the one after changes nothing.
TEST(StreakChestKill, AKilledPaymentNeverPaysTwiceAndNeverLosesTheChest) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  ShippedEconomy();  // read once here, not in every child
  const auto run_game = [](const std::string& folder, auto work) {
    engine::HeadlessBackend backend;
    engine::Engine engine(backend, TestPlatformSettings(folder));
    AddWalletManagers(engine);
    work(engine);
  };
  const Wallet paid{kStartGold + 5000, 1, 1, 1};
  KillSchedule schedule;
  schedule.rounds = 40;
  schedule.seed = 4321;
  KillAtRandomMoments(
      schedule,
      [&](const std::string& folder) {
        run_game(folder, [](engine::Engine& engine) {
          Find<GoldController>(engine)->Add(kStartGold);
          MultiplayerStreakController::GetStreakDataSerializer(engine).Save({0, 3, true});
          engine.platform().background_writes().Flush();
        });
      },
      [&](KillChild& child) {
        run_game(child.folder(), [&](engine::Engine& engine) {
          child.WindowOpens();
          CreateManager<MultiplayerStreakController>(engine);
        });
        return std::string();
      },
      [&](const KillRound& kill) {
        const int round = kill.index;
        for (int start = 0; start < 2; ++start) {
          run_game(kill.folder, [&](engine::Engine& engine) {
            CreateManager<MultiplayerStreakController>(engine);
            EXPECT_EQ(ReadWallet(engine), paid) << "round " << round << ", start " << start;
            EXPECT_FALSE(StoredStreak(engine).HasJustRankedUp()) << "round " << round;
            EXPECT_FALSE(Leftover(engine, LootGrantJournal::kStoreKey)) << "round " << round;
            EXPECT_FALSE(Leftover(engine, LootGrantJournal::kStreakChestPaidKey)) << "round " << round;
          });
        }
      });
}

}  // namespace
}  // namespace corvane::testing
