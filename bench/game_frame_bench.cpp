// A whole frame of the duel scene in the middle of turns: game logic plus drawing with the software
// renderer at the window's default 540x960.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/scenes.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/offscreen_backend.h"

namespace {

void BM_GameSceneFrameMidTurn(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const auto folder = std::filesystem::temp_directory_path() / "corvane-bench-game-frame";
  std::filesystem::remove_all(folder);
  engine::sdl::OffscreenSettings shot;
  shot.render.sorting_layers = {"Hide", "Default", "Highlight"};
  shot.render.looks_path = std::string(CORVANE_ASSETS_DIR) + "/looks.json";
  engine::sdl::OffscreenBackend backend(shot);
  engine::PlatformSettings settings;
  settings.data_folder = folder.string();
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.random_seed = 1;
  engine::Engine engine(backend, settings);
  corvane::RegisterScenes(engine);
  engine.LoadSceneNow(corvane::kIntroScene);
  engine.LoadSceneNow("game_scene");

  // Load and shield keep the duel going for as long as the benchmark runs.
  const char* const presses[] = {"LoadButton", "ShieldButton"};
  int next_press = 0;
  corvane::EncounterController* duel = corvane::EncounterController::GetInstance();
  for (auto _ : state) {
    if (duel == nullptr || duel->IsEncounterEnded()) {
      state.PauseTiming();
      engine.LoadSceneNow("game_scene");
      duel = corvane::EncounterController::GetInstance();
      state.ResumeTiming();
    }
    if (duel != nullptr && duel->IsWaitingForPress()) {
      state.PauseTiming();
      if (engine::GameObject* button = engine.Find(presses[next_press++ % 2])) {
        if (auto* action = button->GetComponent<corvane::EncounterActionButton>()) {
          corvane::PressActionButton(*action);
        }
      }
      state.ResumeTiming();
    }
    engine.RunFrame();
  }
}
BENCHMARK(BM_GameSceneFrameMidTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
