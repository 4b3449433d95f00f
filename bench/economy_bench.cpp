// The economy's hot spots: rolling loot sacks (with the distribution the default chances give),
// re-checking the 29 unlock rules, and granting a run's sacks including the flush to disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "economy/economy_scenes.h"
#include "economy/gold_controller.h"
#include "economy/loot_grant.h"
#include "economy/reward_controller.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/unlock_tracker.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/trackers/stat_tracker.h"

namespace {

using corvane::ActionSkinType;
using corvane::LootRarity;

void LootRoll(benchmark::State& state) {
  const corvane::LootTunables tunables;
  const corvane::LootRoller roller(tunables);
  engine::Random random(2024);
  for (auto _ : state) {
    benchmark::DoNotOptimize(roller.GetLootBag(ActionSkinType::None, random));
  }
  state.SetItemsProcessed(state.iterations());
}

// One million sacks with the default chances, shown beside what the chances give: 90 % Uncommon,
// 8 % Rare, 2 % Legendary; a booster in 31 %, 71 % and 100 % of them; mean gold 5, 12 and 25.
void LootRollDistribution(benchmark::State& state) {
  constexpr int kRolls = 1000000;
  const corvane::LootTunables tunables;
  const corvane::LootRoller roller(tunables);
  std::array<double, 4> count{};
  std::array<double, 4> gold{};
  std::array<double, 4> boosters{};
  for (auto _ : state) {
    engine::Random random(7);
    count = {};
    gold = {};
    boosters = {};
    for (int i = 0; i < kRolls; ++i) {
      const corvane::LootBag bag = roller.GetLootBag(ActionSkinType::None, random);
      const auto r = static_cast<std::size_t>(bag.rarity);
      count[r] += 1;
      gold[r] += bag.gold;
      boosters[r] += static_cast<double>(bag.boosters.size());
    }
  }
  const char* names[] = {"", "uncommon", "rare", "legendary"};
  for (std::size_t r = 1; r <= 3; ++r) {
    state.counters[std::string(names[r]) + "_pct"] = 100.0 * count[r] / kRolls;
    state.counters[std::string(names[r]) + "_booster_pct"] = 100.0 * boosters[r] / count[r];
    state.counters[std::string(names[r]) + "_mean_gold"] = gold[r] / count[r];
  }
  state.SetItemsProcessed(state.iterations() * kRolls);
}

// A headless game with the first scene's managers on a data folder of its own.
class Game {
 public:
  Game() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    engine::PlatformSettings settings;
    settings.data_folder = folder_;
    settings.assets_folder = CORVANE_ASSETS_DIR;
    settings.random_seed = 1;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine_ = std::make_unique<engine::Engine>(backend_, settings);
    corvane::CreateManager<corvane::KilnApplicationDataProvider>(*engine_);
    corvane::CreateManager<corvane::StatTracker>(*engine_);
    static const corvane::EconomyContent content = corvane::LoadEconomyContent(
        CORVANE_ASSETS_DIR, corvane::LoadEnemyContent(std::string(CORVANE_ASSETS_DIR) + "/" +
                                                      corvane::EnemyContent::kFileName));
    corvane::AddEconomyManagers(*engine_, content);
  }
  ~Game() {
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }
  engine::Engine& engine() { return *engine_; }

 private:
  std::string folder_;
  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::Engine> engine_;
};

// Every rule's counter at its amount (all 29 skins unlocked), or one short of it (none unlocks).
void EvaluateAll(benchmark::State& state) {
  const bool reached = state.range(0) == 1;
  Game game;
  corvane::StatTracker& stats = *corvane::Find<corvane::StatTracker>(game.engine());
  for (const corvane::UnlockData& rule : corvane::UnlockTracker::unlock_list()) {
    stats.SetMax(rule.stat_type, static_cast<float>(rule.amount_to_unlock - (reached ? 0 : 1)));
  }
  corvane::UnlockTracker& tracker = *corvane::Find<corvane::UnlockTracker>(game.engine());
  tracker.EvaluateAll();
  for (auto _ : state) tracker.EvaluateAll();
}

// A run of ten sacks: the journal written and flushed, wallet and stock written, the sack list
// gone, wallet and stock flushed, the journal gone.
void GrantTenSacks(benchmark::State& state) {
  Game game;
  std::vector<corvane::LootBag> bags;
  for (int i = 0; i < 10; ++i) {
    bags.emplace_back(LootRarity::Rare,
                      corvane::BoosterEntries{corvane::MakeBoosterEntry(corvane::BoosterType::QuickDraw, 1)},
                      10 + i, ActionSkinType::None);
  }
  for (auto _ : state) {
    state.PauseTiming();
    corvane::LootSerializer::Save(game.engine(), bags);
    state.ResumeTiming();
    corvane::LootGrantJournal::Grant(game.engine(), bags, true);
  }
}

}  // namespace

BENCHMARK(LootRoll);
BENCHMARK(LootRollDistribution)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EvaluateAll)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(GrantTenSacks)->Unit(benchmark::kMillisecond);
