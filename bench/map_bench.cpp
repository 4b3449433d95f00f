// The map scene: a frame with the poster list of the longest chapter (logic plus drawing with the
// software renderer at the window's default 540x960), and building the scene with all its screens.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "campaign/campaign_scenes.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/sdl/offscreen_backend.h"
#include "foundation/scene_names.h"
#include "front/map_scene.h"

namespace {

// A player past the tutorial whose active chapter is the one with the most posters.
std::string PreparedDataFolder(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const corvane::CampaignAssets assets = corvane::LoadCampaignAssets(CORVANE_ASSETS_DIR);
  const corvane::ChapterConfig* longest = nullptr;
  for (const corvane::ChapterConfig& chapter : assets.campaign.chapters) {
    if (chapter.chapter_type == corvane::ChapterType::Tutorial) continue;
    if (longest == nullptr || chapter.wanted_config.size() > longest->wanted_config.size()) {
      longest = &chapter;
    }
  }
  engine::WriteFileAtomic((folder / "onboarding_stage").string(), "8");
  if (longest != nullptr) {
    engine::WriteFileAtomic((folder / "last_played_chapter").string(),
                                std::to_string(static_cast<int>(longest->chapter_type)));
  }
  return folder.string();
}

engine::PlatformSettings Settings(const std::string& folder) {
  engine::PlatformSettings settings;
  settings.data_folder = folder;
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.random_seed = 1;
  return settings;
}

engine::sdl::OffscreenSettings Shot() {
  engine::sdl::OffscreenSettings shot;
  shot.render.sorting_layers = {"Hide", "Default", "Highlight"};
  shot.render.looks_path = std::string(CORVANE_ASSETS_DIR) + "/looks.json";
  return shot;
}

void BM_MapSceneFrameLongestChapter(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::sdl::OffscreenBackend backend(Shot());
  engine::Engine engine(backend, Settings(PreparedDataFolder("corvane-bench-map-frame")));
  corvane::RegisterScenes(engine, corvane::LoadGameContent(CORVANE_ASSETS_DIR));
  engine.LoadSceneNow(corvane::kIntroScene);
  engine.LoadSceneNow("map");
  engine.RunFrames(120);  // past the start-up sequence and the opening reveal
  for (auto _ : state) engine.RunFrame();
  state.counters["objects"] = static_cast<double>(engine.object_count());
}
BENCHMARK(BM_MapSceneFrameLongestChapter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The scene load as the game does it: the content was read once at start.
void BM_MapSceneBuild(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::sdl::OffscreenBackend backend(Shot());
  engine::Engine engine(backend, Settings(PreparedDataFolder("corvane-bench-map-build")));
  corvane::RegisterScenes(engine, corvane::LoadGameContent(CORVANE_ASSETS_DIR));
  engine.LoadSceneNow(corvane::kIntroScene);
  for (auto _ : state) {
    engine.LoadSceneNow("map");
    // One frame between loads, as in play, so the ended routines are cleared away.
    state.PauseTiming();
    engine.RunFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MapSceneBuild)->Unit(benchmark::kMillisecond);

}  // namespace
