// A whole frame of the duel scene, game logic plus drawing with the software renderer at the
// window's default 540x960: in the middle of turns, and waiting for a press (the steady frame,
// which should allocate nothing). Both count the heap allocations per frame. On a first start the
// duel is the tutorial's, whose lesson dialog stays up over it until its button is pressed; the
// third plays turns in the first wanted's duel of a player past the tutorial.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scenes.h"
#include "bench/allocation_counter.h"
#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/onboarding_controller.h"
#include "campaign/play_button.h"
#include "campaign/wanted_data_provider.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/offscreen_backend.h"
#include "foundation/managers.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/scene_names.h"

namespace {

engine::sdl::OffscreenSettings GameShot() {
  engine::sdl::OffscreenSettings shot;
  shot.render.sorting_layers = corvane::SortingLayerOrder();
  shot.render.looks_path = std::string(CORVANE_ASSETS_DIR) + "/looks.json";
  return shot;
}

engine::PlatformSettings GamePlatform(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  engine::PlatformSettings settings;
  settings.data_folder = folder.string();
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.random_seed = 1;
  return settings;
}

// The game as the executable starts it, in its duel.
struct GameScene {
  engine::sdl::OffscreenBackend backend{GameShot()};
  engine::Engine engine;

  explicit GameScene(const char* folder, bool past_tutorial = false)
      : engine(backend, GamePlatform(std::filesystem::temp_directory_path() / folder)) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    corvane::RegisterScenes(engine, corvane::LoadGameContent(CORVANE_ASSETS_DIR));
    engine.LoadSceneNow(corvane::kIntroScene);
    if (past_tutorial) {
      StartFirstWanted();
    } else {
      engine.LoadSceneNow(corvane::kGameScene);
    }
  }

  // As a player past the tutorial starts it from the map.
  void StartFirstWanted() {
    using corvane::WantedType;
    engine.RunFrames(1);
    corvane::Find<corvane::WantedDataProvider>(engine)
        ->GetWantedConfig(WantedType::TutorialThree)
        ->SetCompleteState(engine, true);
    corvane::Find<corvane::OnboardingController>(engine)->SetStage(corvane::OnboardingStage::Done);
    engine.RunUntil([this] { return engine.active_scene() == corvane::kMapScene; }, 200);
    const corvane::ChapterType chapter =
        corvane::Find<corvane::ChapterDataProvider>(engine)->FindChapterOfWanted(
            WantedType::BanjoOne);
    corvane::Find<corvane::ChapterController>(engine)->SetActiveChapter(chapter);
    corvane::PlayButton::StartWanted(engine, corvane::ChapterType::None, WantedType::BanjoOne);
    engine.RunUntil(
        [this] {
          const auto* duel = corvane::Find<corvane::EncounterController>(engine);
          return duel != nullptr && duel->IsWaitingForPress();
        },
        4000);
  }

  // Runs one frame; returns the allocations it made.
  std::uint64_t CountedFrame() {
    const std::uint64_t before = bench::AllocationCount();
    engine.RunFrame();
    return bench::AllocationCount() - before;
  }
};

void ReportAllocations(benchmark::State& state, std::uint64_t allocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Load and shield keep the duel going for as long as the benchmark runs; a duel that ends is
// started again.
void PlayTurns(benchmark::State& state, GameScene& game) {
  game.engine.RunFrames(120);  // past the first frames' one-off work (the looks file, the fonts)
  const char* const presses[] = {"LoadButton", "ShieldButton"};
  int next_press = 0;
  corvane::EncounterController* duel = corvane::Find<corvane::EncounterController>(game.engine);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    if (duel == nullptr || duel->IsEncounterEnded()) {
      state.PauseTiming();
      game.engine.LoadSceneNow(corvane::kGameScene);
      duel = corvane::Find<corvane::EncounterController>(game.engine);
      state.ResumeTiming();
    }
    if (duel != nullptr && duel->IsWaitingForPress()) {
      state.PauseTiming();
      if (engine::GameObject* button = game.engine.Find(presses[next_press++ % 2])) {
        if (auto* action = button->GetComponent<corvane::EncounterActionButton>()) {
          corvane::PressActionButton(*action);
        }
      }
      state.ResumeTiming();
    }
    allocations += game.CountedFrame();
  }
  ReportAllocations(state, allocations);
}

void BM_GameSceneFrameMidTurn(benchmark::State& state) {
  GameScene game("corvane-bench-game-frame");
  PlayTurns(state, game);
}
BENCHMARK(BM_GameSceneFrameMidTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameSceneFrameMidTurnPastTutorial(benchmark::State& state) {
  GameScene game("corvane-bench-game-duel", true);
  PlayTurns(state, game);
}
BENCHMARK(BM_GameSceneFrameMidTurnPastTutorial)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameSceneSteadyFrame(benchmark::State& state) {
  GameScene game("corvane-bench-game-steady");
  const bool waiting = game.engine.RunUntil(
      [&game] {
        const corvane::EncounterController* duel =
            corvane::Find<corvane::EncounterController>(game.engine);
        return duel != nullptr && duel->IsWaitingForPress();
      },
      60 * 20);
  if (!waiting) state.SkipWithError("the duel never waited for a press");
  game.engine.RunFrames(120);  // past the first frames' one-off work
  std::uint64_t allocations = 0;
  for (auto _ : state) allocations += game.CountedFrame();
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_GameSceneSteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
