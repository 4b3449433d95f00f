// The game as a player meets it: the start-up to the first drawn frame of the router and of the map,
// and a frame of every scene (logic plus drawing with the software renderer at 540x960).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "economy/loot_bag.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/sdl/offscreen_backend.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/scene_names.h"

namespace {

constexpr int kOnboardingDone = 8;
constexpr int kFrameLimit = 60 * 30;

engine::sdl::OffscreenSettings Shot() {
  engine::sdl::OffscreenSettings shot;
  shot.render.sorting_layers = corvane::SortingLayerOrder();
  shot.render.looks_path = std::string(CORVANE_ASSETS_DIR) + "/looks.json";
  return shot;
}

// A data folder of a player past the tutorial (a new player's map goes into it at once).
engine::PlatformSettings Returning(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::WriteFileAtomic((folder / "onboarding_stage").string(), std::to_string(kOnboardingDone));
  engine::PlatformSettings settings;
  settings.data_folder = folder.string();
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.random_seed = 1;
  return settings;
}

// As the executable starts: the content read, the scenes registered, the first scene loaded and
// drawn; for the map, on until the router has opened it and it has drawn its first frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const bool to_map = state.range(0) == 1;
  state.SetLabel(to_map ? "map" : "router");
  for (auto _ : state) {
    state.PauseTiming();
    const engine::PlatformSettings settings = Returning("corvane-bench-start-up");
    state.ResumeTiming();
    engine::sdl::OffscreenBackend backend(Shot());
    engine::Engine engine(backend, settings);
    corvane::RegisterScenes(engine, corvane::LoadGameContent(CORVANE_ASSETS_DIR));
    engine.LoadSceneNow(corvane::kIntroScene);
    engine.RunFrame();
    if (to_map) {
      const bool opened = engine.RunUntil(
          [&engine] { return engine.active_scene() == corvane::kMapScene; }, kFrameLimit);
      if (!opened) {
        state.SkipWithError("the router never opened the map");
        break;
      }
      engine.RunFrame();
    }
    state.PauseTiming();
    engine.Quit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct SceneCase {
  const char* label;
  const char* scene;
  const char* screen;  // of the map, or empty
  std::function<void(engine::Engine&)> before;
};

void StoreSacks(engine::Engine& engine) {
  std::vector<corvane::LootBag> bags;
  for (int i = 0; i < 3; ++i) {
    bags.emplace_back(corvane::LootRarity::Rare, corvane::BoosterEntries{}, 10 + i,
                      corvane::ActionSkinType::None);
  }
  corvane::LootSerializer::Save(engine, bags);
}

const std::vector<SceneCase>& Scenes() {
  static const std::vector<SceneCase> scenes = {
      {"intro", corvane::kIntroScene, "", nullptr},
      {"map", corvane::kMapScene, "map", nullptr},
      {"map/shop", corvane::kMapScene, "shop", nullptr},
      {"map/skins", corvane::kMapScene, "skins", nullptr},
      {"map/pvp", corvane::kMapScene, "pvp", nullptr},
      {"LootHorse", corvane::kLootHorseScene, "", StoreSacks},
      {"game_shop_scene", corvane::kGameShopScene, "", nullptr},
  };
  return scenes;
}

// Frames of one scene after its opening; a scene that moves on by itself (the intro's router) is
// opened again, untimed.
void BM_SceneFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const SceneCase& scene = Scenes().at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(scene.label);
  engine::sdl::OffscreenBackend backend(Shot());
  engine::Engine engine(backend, Returning("corvane-bench-scene-frame"));
  corvane::RegisterScenes(engine, corvane::LoadGameContent(CORVANE_ASSETS_DIR));
  engine.LoadSceneNow(corvane::kIntroScene);
  const auto open = [&] {
    if (scene.before) scene.before(engine);
    engine.LoadSceneNow(scene.scene);
    if (*scene.screen != '\0') corvane::ShowMapScreen(engine, scene.screen);
  };
  open();
  if (scene.scene != std::string(corvane::kIntroScene)) engine.RunFrames(120);
  for (auto _ : state) {
    if (engine.active_scene() != scene.scene) {
      state.PauseTiming();
      open();
      state.ResumeTiming();
    }
    engine.RunFrame();
  }
  state.counters["objects"] = static_cast<double>(engine.object_count());
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
