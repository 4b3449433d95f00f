// The main thread's time for the saves a duel makes while it is played: the enemy recorded for a
// revive at its start, the run's booster and the stat counters at its end, and one run preference
// (the hearts carried to the next stage, the revive marks). The disk's own time is not what is
// asked: these are the stalls a frame would see.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "duel/game_scene.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace {

struct DuelScene {
  engine::HeadlessBackend backend;
  engine::Engine engine;

  explicit DuelScene(const char* name) : engine(backend, Platform(name)) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine);
    corvane::RegisterGameScene(engine,
                               std::make_shared<const corvane::DuelContent>(
                                   corvane::LoadDuelContent(engine.platform().assets_folder())));
    engine.LoadSceneNow(corvane::kGameScene);
    engine.RunFrames(2);
  }

  static engine::PlatformSettings Platform(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::PlatformSettings settings;
    settings.data_folder = folder.string();
    settings.assets_folder = CORVANE_ASSETS_DIR;
    settings.random_seed = 1;
    return settings;
  }
};

void BM_DuelStartSave(benchmark::State& state) {
  DuelScene duel("corvane-bench-duel-start-save");
  int index = 0;
  for (auto _ : state) {
    corvane::SaveEnemyForRevive(
        duel.engine, corvane::EnemySave{++index % 4, corvane::EnemyBehaviorName::Balanced});
  }
}
BENCHMARK(BM_DuelStartSave)->Unit(benchmark::kMicrosecond);

void BM_DuelEndSave(benchmark::State& state) {
  DuelScene duel("corvane-bench-duel-end-save");
  corvane::EncounterController* controller = corvane::Find<corvane::EncounterController>(duel.engine);
  corvane::EncounterPlayer* player = controller != nullptr ? controller->player.get() : nullptr;
  if (player == nullptr) {
    state.SkipWithError("the duel did not start");
    return;
  }
  bool win = false;
  for (auto _ : state) player->OnEncounterEnd(win = !win);
}
BENCHMARK(BM_DuelEndSave)->Unit(benchmark::kMicrosecond);

void BM_RunPreferenceSave(benchmark::State& state) {
  DuelScene duel("corvane-bench-duel-preference");
  engine::Preferences& preferences = duel.engine.platform().preferences();
  int hearts = 0;
  for (auto _ : state) preferences.SetInt(corvane::kPlayerHealthPref, ++hearts % 3 + 1);
}
BENCHMARK(BM_RunPreferenceSave)->Unit(benchmark::kMicrosecond);

}  // namespace
