// The duel's speed: turns resolved by the rules alone (both sides' dispatch and adversary
// processing), and a whole ten-turn duel through the real turn routine, headless and
// fast-forwarded.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "duel/game_scene.h"
#include "duel/rules/encounter_entity.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/health_points_controller.h"
#include "duel/stand_ins.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace {

using corvane::EncounterAction;

engine::PlatformSettings BenchPlatform(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(folder);
  engine::PlatformSettings settings;
  settings.data_folder = folder.string();
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.random_seed = 1;
  settings.worker_threads = 1;
  return settings;
}

corvane::EncounterEntity& MakeSide(engine::Engine& engine, const std::string& name) {
  engine::GameObject& object = engine.CreateObject(name);
  auto& side = object.AddComponent<corvane::EncounterEntity>();
  side.ammo = &engine.CreateObject(name + "Ammo", &object).AddComponent<corvane::AmmoController>();
  auto& shield = engine.CreateObject(name + "Shield", &object).AddComponent<corvane::ShieldController>();
  shield.max_amount = 3;
  side.shield = &shield;
  side.health.set(
      &engine.CreateObject(name + "Hearts", &object).AddComponent<corvane::HealthPointsController>());
  return side;
}

void BM_RuleResolution(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, BenchPlatform("corvane-bench-duel-rules"));
  engine.CreateObject("KilnApplicationDataProvider")
      .AddComponent<corvane::KilnApplicationDataProvider>();
  corvane::EncounterEntity& a = MakeSide(engine, "A");
  corvane::EncounterEntity& b = MakeSide(engine, "B");
  const std::vector<std::pair<EncounterAction, EncounterAction>> pairs{
      {EncounterAction::Load, EncounterAction::Load},
      {EncounterAction::Shoot, EncounterAction::Shield},
      {EncounterAction::BoosterQuickDraw, EncounterAction::Load},
      {EncounterAction::Shield, EncounterAction::DoubleDamage},
      {EncounterAction::BoosterDeflect, EncounterAction::Shoot},
      {EncounterAction::HealandShield, EncounterAction::ExtraTwoBullets},
      {EncounterAction::BoosterFullClip, EncounterAction::BoosterEmergencyReload},
      {EncounterAction::Shoot, EncounterAction::Load},
  };
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [a_action, b_action] = pairs[next];
    next = (next + 1) % pairs.size();
    a.DispatchAction(a_action);
    b.DispatchAction(b_action);
    a.ProcessAdversaryAction(b_action);
    b.ProcessAdversaryAction(a_action);
    if (a.GetHearts() == 0 || b.GetHearts() == 0) {
      a.health->SetMaxHealth(3);
      b.health->SetMaxHealth(3);
    }
    a.shielded = b.shielded = false;
    a.booster_uses = b.booster_uses = 3;
    benchmark::DoNotOptimize(a.shield_uses);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RuleResolution);

void BM_TenTurnDuel(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::HeadlessBackend backend;
  backend.set_frame_delta(0.25);
  engine::Engine engine(backend, BenchPlatform("corvane-bench-duel-turns"));
  engine.CreateObject("KilnApplicationDataProvider")
      .AddComponent<corvane::KilnApplicationDataProvider>();
  corvane::GameSceneSettings settings;
  settings.run.enemy_hearts = 1;
  settings.scripted_enemy_actions = std::vector<EncounterAction>(10, EncounterAction::Load);
  corvane::RegisterGameScene(engine, settings);
  const std::vector<const char*> presses{"LoadButton", "ShieldButton", "LoadButton",
                                         "ShieldButton", "LoadButton", "ShieldButton",
                                         "LoadButton", "ShieldButton", "LoadButton",
                                         "ShootButton"};
  const auto waiting = [] {
    const corvane::EncounterController* live = corvane::EncounterController::GetInstance();
    return live != nullptr && (live->IsWaitingForPress() || live->IsEncounterEnded());
  };
  for (auto _ : state) {
    engine.LoadSceneNow(corvane::kGameScene);
    auto& run = *engine.Find("WantedController")->GetComponent<corvane::FixedWantedRun>();
    const int ends = run.encounter_ends();
    for (const char* name : presses) {
      engine.RunUntil(waiting, 1000);
      corvane::PressActionButton(*engine.Find(name)->GetComponent<corvane::EncounterActionButton>());
    }
    engine.RunUntil([&run, ends] { return run.encounter_ends() > ends; }, 1000);
    if (run.encounter_ends() == ends) state.SkipWithError("the duel did not end");
  }
}
BENCHMARK(BM_TenTurnDuel)->Unit(benchmark::kMillisecond);

}  // namespace
