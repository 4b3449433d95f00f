// The campaign's start and its completion rule: reading and checking every campaign content file,
// and the main thread's share of a first completion that opens the next chapter, with progress
// stored for every wanted.

#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "campaign/campaign_scenes.h"
#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/wanted_data_provider.h"
#include "campaign/wanted_progression.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/stat_tracker.h"
#include "services/parvex_analytics.h"

namespace {

using corvane::WantedType;

void BM_LoadCampaignContent(benchmark::State& state) {
  for (auto _ : state) {
    // Keeps the compiler from dropping a load whose result is not used. Each pass reads the files
    // anew, and destroying the loaded assets is timed as well.
    benchmark::DoNotOptimize(corvane::LoadCampaignAssets(CORVANE_ASSETS_DIR));
  }
}
BENCHMARK(BM_LoadCampaignContent)->Unit(benchmark::kMillisecond);

void BM_FirstCompletionOpeningTheNextChapter(benchmark::State& state) {
  // Keeps routine log lines off the console, where writing them would add to the measured time.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const auto folder = std::filesystem::temp_directory_path() / "corvane-bench-completion";
  // Progress left by an earlier run would change the starting state, so the folder is emptied
  // before the engine opens it.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::HeadlessBackend backend;
  engine::PlatformSettings platform;
  platform.data_folder = folder.string();
  platform.assets_folder = CORVANE_ASSETS_DIR;
  // A fixed seed gives each run the same random choices.
  platform.random_seed = 1;
  engine::Engine engine(backend, platform);
  const auto assets = std::make_shared<const corvane::CampaignAssets>(
      corvane::LoadCampaignAssets(CORVANE_ASSETS_DIR));
  // The builder holds the assets by shared pointer, so reading them stays outside the measured
  // loop.
  engine.RegisterScene("intro", [assets](engine::Engine& live) {
    corvane::CreateManager<corvane::KilnApplicationDataProvider>(live);
    corvane::CreateManager<corvane::StatTracker>(live);
    // The real client, refused before any connection: its main-thread side counts.
    corvane::AnalyticsSettings settings;
    settings.url = "http://bench.invalid/";
    settings.credential = "bench:bench";
    settings.max_in_flight = INT_MAX;
    live.CreateObject(std::string(corvane::ParvexAnalytics::kObjectName))
        .AddComponent<corvane::ParvexAnalytics>(settings);
    corvane::AddCampaignManagers(live, *assets);
  });
  engine.LoadSceneNow("intro");
  // Lets the managers wake and start before their data is replaced and looked up below.
  engine.RunFrames(2);

  // Progress stored for every wanted of the game: all open, all but the last of Banjo complete.
  nlohmann::json progress = nlohmann::json::object();
  for (const auto& entry : corvane::EnumNames<WantedType>::table) {
    // BanjoFive is the one wanted left incomplete, so completing it finishes its chapter and can
    // open the next.
    progress[corvane::WantedKey(entry.value)] = {
        {"unlocked", true}, {"complete", entry.value != WantedType::BanjoFive}};
  }
  corvane::WantedConfig::GetWantedDataSerializer(engine).Save(progress);
  // These references are taken once, so the lookups are not part of the measured time.
  auto& chapters = *corvane::Find<corvane::ChapterDataProvider>(engine);
  auto& wanteds = *corvane::Find<corvane::WantedDataProvider>(engine);
  corvane::Find<corvane::ChapterController>(engine)->SetActiveChapter(corvane::ChapterType::Banjo);
  corvane::WantedConfig& banjo_five = *wanteds.GetWantedConfig(WantedType::BanjoFive);
  corvane::ChapterConfig& robots = *chapters.GetChapterConfig(corvane::ChapterType::Robots);

  for (auto _ : state) {
    // The first pass would otherwise leave the wanted complete and the chapter open, and later
    // passes would measure a repeated completion. Resetting the two flags is not timed.
    state.PauseTiming();
    banjo_five.complete = false;
    robots.unlocked = false;
    state.ResumeTiming();
    corvane::WantedProgression(engine, WantedType::BanjoFive).OnWantedDonePreReward();
  }
  // Looks at the state after the last pass: if the chapter stayed locked, the benchmark measured
  // something else and reports an error in place of a time.
  if (!robots.unlocked) state.SkipWithError("the next chapter did not open");
  // Work handed to other threads is finished here, outside the loop, while the engine and its
  // folder still exist.
  engine.platform().background_writes().Flush();
  engine.platform().workers().WaitIdle();
}
BENCHMARK(BM_FirstCompletionOpeningTheNextChapter)->Unit(benchmark::kMicrosecond);

}  // namespace
