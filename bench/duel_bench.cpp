// The duel's speed: turns resolved by the rules alone (both sides' dispatch and adversary
// processing), a whole ten-turn duel through the real turn routine, headless and fast-forwarded,
// and the replay tool's cost per turn of a long duel with three hearts a side.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/duel_replay.h"
#include "duel/fixed_stage.h"
#include "duel/game_scene.h"
#include "duel/rules/encounter_entity.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/health_points_controller.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace {

using corvane::EncounterAction;

// The folder is made if missing and otherwise used as it is, so files from an earlier run are
// still there. Each benchmark passes its own name, which keeps their data folders apart.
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

// Hangs ammo, shield and hearts on child objects of the side and wires them into the entity by
// hand, since no scene is built here. The reference is to a component inside the engine's object,
// so it must not be used after the engine is gone.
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
  // Declared after the backend it runs on, so it is destroyed first.
  engine::Engine engine(backend, BenchPlatform("corvane-bench-duel-rules"));
  corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine);
  corvane::EncounterEntity& a = MakeSide(engine, "A");
  corvane::EncounterEntity& b = MakeSide(engine, "B");
  // A's action comes first in each pair, B's second.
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
    // Both sides dispatch before either processes the other's action, so each side's own choice is
    // already in place when the adversary's is applied to it.
    a.DispatchAction(a_action);
    b.DispatchAction(b_action);
    a.ProcessAdversaryAction(b_action);
    b.ProcessAdversaryAction(a_action);
    // One side without hearts is enough to set both again, so the next pair never starts with a
    // side at zero.
    if (a.GetHearts() == 0 || b.GetHearts() == 0) {
      a.health->SetMaxHealth(3);
      b.health->SetMaxHealth(3);
    }
    // No turn routine runs here to clear these between turns. Without this a shield raised in one
    // pair would still stand in the next, and booster uses would carry over: one pass of the eight
    // pairs has three boosters for A and one for B.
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
  // Each frame moves game time by a quarter of a second, so a wait of one second passes in four
  // frames.
  backend.set_frame_delta(0.25);
  engine::Engine engine(backend, BenchPlatform("corvane-bench-duel-turns"));
  corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine);
  const corvane::DuelContent content = corvane::LoadDuelContent(engine.platform().assets_folder());
  const corvane::EnemyContent enemies = corvane::LoadEnemyContent(
      engine.platform().assets_folder() + "/" + corvane::EnemyContent::kFileName);
  const corvane::EnemyBundle& bundle = *enemies.FindBundle("BanjoOne");
  // One fixed stage against a one-heart enemy that only loads, counting its ends.
  const corvane::FixedStage::Settings stage{.wanted = "BanjoOne",
                                            .enemies = bundle.enemylist,
                                            .boss = bundle.enemy_boss,
                                            .random_order = true,
                                            .enemy_hearts = 1};
  // Runs on every load. The stage is created only when none is found, so its count of ends goes on
  // across duels. Content and stage are captured by reference and must outlive the last load.
  engine.RegisterScene(corvane::kGameScene, [&content, &stage](engine::Engine& live) {
    if (corvane::Find<corvane::FixedStage>(live) == nullptr) {
      corvane::CreateManager<corvane::FixedStage>(live, stage);
    }
    // A new script for each duel, with one Load for each of the ten presses.
    corvane::CreateManager<corvane::ScriptedOnboarding>(
        live, std::vector<EncounterAction>(10, EncounterAction::Load));
    corvane::BuildGameScene(live, content);
  });
  // The only shot is the tenth press, so the one-heart enemy stands until the last turn.
  const std::vector<const char*> presses{"LoadButton", "ShieldButton", "LoadButton",
                                         "ShieldButton", "LoadButton", "ShieldButton",
                                         "LoadButton", "ShieldButton", "LoadButton",
                                         "ShootButton"};
  // An ended encounter counts as well, so a duel that finishes early does not use up the whole
  // limit of RunUntil.
  const auto waiting = [&engine] {
    const corvane::EncounterController* live = corvane::Find<corvane::EncounterController>(engine);
    return live != nullptr && (live->IsWaitingForPress() || live->IsEncounterEnded());
  };
  for (auto _ : state) {
    engine.LoadSceneNow(corvane::kGameScene);
    auto& run = *corvane::Find<corvane::FixedStage>(engine);
    // The count is not reset between duels, so the end is seen as a rise: a duel that starts at 2
    // is over at 3.
    const int ends = run.ends();
    for (const char* name : presses) {
      engine.RunUntil(waiting, 1000);
      corvane::PressActionButton(*engine.Find(name)->GetComponent<corvane::EncounterActionButton>());
    }
    engine.RunUntil([&run, ends] { return run.ends() > ends; }, 1000);
    if (run.ends() == ends) state.SkipWithError("the duel did not end");
  }
}
BENCHMARK(BM_TenTurnDuel)->Unit(benchmark::kMillisecond);

// Four turns that leave both sides as they were, so the duel goes on as long as asked: each side
// loads, shields, then shoots into the other's shield.
std::string EndlessScenario(int cycles) {
  nlohmann::json player_actions = nlohmann::json::array();
  nlohmann::json enemy_actions = nlohmann::json::array();
  for (int i = 0; i < cycles; ++i) {
    // The two lists are read turn by turn: Load meets Shield, Shield meets Load, Shoot meets
    // Shield, Shield meets Shoot. Shifting one list against the other would let a shot land and
    // end the duel early.
    for (const char* action : {"Load", "Shield", "Shoot", "Shield"}) player_actions.push_back(action);
    for (const char* action : {"Shield", "Load", "Shield", "Shoot"}) enemy_actions.push_back(action);
  }
  // The doubled braces matter: with a single pair, "hearts" and 3 would become a two-element array
  // instead of an object.
  return nlohmann::json{{"seed", 3},
                        {"player", {{"hearts", 3}}},
                        {"enemy", {{"template", "worm_kid"}, {"hearts", 3}}},
                        {"enemy_actions", enemy_actions},
                        {"player_actions", player_actions}}
      .dump();
}

// The whole replay (engine, scene and every turn) divided by its turns; the scene's set-up is
// spread over the 400 turns.
void BM_ReplayPerTurn(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const int turns = static_cast<int>(state.range(0));
  // The turn count must be a multiple of four: 400 gives 100 cycles, but 402 would also give 100
  // and the time per turn would be divided by two turns never played.
  const std::string scenario = EndlessScenario(turns / 4);
  for (auto _ : state) {
    // New streams for each run, so the check below sees only this run's errors.
    std::ostringstream out;
    std::ostringstream err;
    corvane::RunDuelReplay(scenario, CORVANE_ASSETS_DIR, out, err);
    if (!err.str().empty()) state.SkipWithError(err.str().c_str());
  }
  // The rate is turns per second over all iterations, and inverting it gives seconds per turn: 400
  // turns in 0.8 s are 500 a second, shown as 0.002 s.
  state.counters["per_turn"] = benchmark::Counter(
      static_cast<double>(turns), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayPerTurn)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
