/*
 * Plays a duel from a JSON scenario without a display and reports each turn as a line of JSON. The
 * text is first turned into a checked Scenario. Play then starts a headless engine on a throwaway
 * data folder, stores the player's state, loads the scene, and alternates between running frames
 * until the controller waits for a press and pressing the button of the next scripted action. What
 * the scene reads while it starts must be stored before it loads, while bullets are set on the
 * live player afterwards. Input errors travel as exceptions to RunDuelReplay, which turns them
 * into a message and a status.
 */
#include "duel/duel_replay.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "duel/enemy/encounter_enemy.h"
#include "duel/fixed_stage.h"
#include "duel/game_scene.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/enum_text.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace corvane {
namespace {

// Game time per headless frame: a wait of one second passes in about four frames.
constexpr double kReplayFrameSeconds = 0.25;
// A cap on one run of frames: 10000 frames of 0.25 seconds are 2500 game seconds. A duel that asks
// for no press by then is reported as unfinished instead of hanging the replay.
constexpr int kMaxFramesPerTurn = 10000;

class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Scenario {
  std::uint64_t seed = 0;
  int player_hearts = 3;
  int player_bullets = 0;
  BoosterType booster = BoosterType::None;
  int booster_uses = 0;
  EnemyConfig enemy;
  int enemy_hearts = 3;
  float favor_the_player_pct = 0;
  // Absent, the enemy picks by its behaviour; a list that is present, even an empty one, makes
  // Play create a ScriptedOnboarding with it.
  std::optional<std::vector<EncounterAction>> enemy_actions;
  std::vector<EncounterAction> player_actions;
};

// Fail leaves by exception, so a Scenario is returned only once its fields have passed their
// checks. The assets folder is used only when the enemy is named by template.
Scenario ReadScenario(const std::string& text, const std::string& assets_folder) {
  const engine::ContentNode root = engine::ParseContent(text, "scenario");
  if (!root.is_object()) root.Fail("is not an object");
  Scenario scenario;
  scenario.seed = root.Get<std::uint64_t>("seed");

  const engine::ContentNode player = root["player"];
  scenario.player_hearts = player.GetBetween("hearts", 1, kReplayMaxPlayerHearts);
  scenario.player_bullets = player.GetOrBetween("bullets", 0, 0, kReplayMaxBullets);
  if (const auto booster = player.Optional("booster")) {
    const auto type = ParseBoosterType(booster->As<std::string>());
    if (!type) booster->Fail("is not a booster name: " + booster->Quoted());
    scenario.booster = *type;
  }
  // Read and checked even without a booster, but Play stores the uses only together with one.
  scenario.booster_uses = player.GetOrBetween("booster_uses", 0, 0, kReplayMaxBoosterUses);

  const engine::ContentNode enemy = root["enemy"];
  // An inline config wins when a template is given as well.
  if (const auto config = enemy.Optional("config")) {
    scenario.enemy = ParseEnemyConfig(*config);
  } else if (const auto id = enemy.Optional("template")) {
    const EnemyContent content = LoadEnemyContent(assets_folder + "/" + EnemyContent::kFileName);
    const EnemyConfig* found = content.FindTemplate(id->As<std::string>());
    if (found == nullptr) id->Fail("names no enemy template");
    // Copied, since content and what it owns end with this branch.
    scenario.enemy = *found;
  } else {
    enemy.Fail("has neither a template nor a config");
  }
  // Applied after the config or template, so it overrides the behaviour that came with either.
  if (const auto behavior = enemy.Optional("behavior")) {
    const auto name = behavior->As<std::string>();
    const auto value = EnumFromText<EnemyBehaviorName>(name);
    // None passes too: EncounterEnemy then draws a behaviour at random when it starts.
    if (!value || !(IsLiveBehavior(*value) || *value == EnemyBehaviorName::None)) {
      behavior->Fail("is not a behaviour that drives an enemy: " + behavior->Quoted());
    }
    scenario.enemy.enemy_behavior_name = *value;
  }
  scenario.enemy_hearts = enemy.GetBetween("hearts", 1, kReplayMaxEnemyHearts);
  scenario.favor_the_player_pct = enemy.GetOrBetween("favor_the_player_pct", 0.0f, 0.0f, 100.0f);

  if (const auto scripted = root.Optional("enemy_actions")) {
    scenario.enemy_actions = ReadReplayActions(*scripted);
  }
  scenario.player_actions = ReadReplayActions(root["player_actions"]);
  return scenario;
}

// An error is one line, whatever text from outside it quotes.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

// Ordered JSON keeps the keys in the order written here instead of sorting them.
nlohmann::ordered_json SideState(const EncounterEntity& side) {
  return nlohmann::ordered_json{{"hearts", side.GetHearts()},
                        {"bullets", side.GetBullets()},
                        {"shield_uses", side.GetShieldUses()},
                        {"booster_uses", side.GetBoosterUses()}};
}

// A refused action ends the replay with kReplayBadInput and no outcome line; the turns already
// written to `out` stay there.
int Play(const Scenario& scenario, const std::string& assets_folder, std::ostream& out,
         std::ostream& err) {
  // Declared before the engine, so it is destroyed after it and the folder outlasts whatever the
  // engine still holds open.
  const ReplayDataFolder data;
  engine::HeadlessBackend backend;
  backend.set_frame_delta(kReplayFrameSeconds);
  engine::PlatformSettings platform;
  platform.data_folder = data.str();
  platform.assets_folder = assets_folder;
  // Seed 0 is played as 1, so those two seeds give the same random sequence.
  platform.random_seed = scenario.seed == 0 ? 1 : scenario.seed;
  platform.worker_threads = 1;
  engine::Engine engine(backend, platform);

  CreateManager<KilnApplicationDataProvider>(engine);
  // The booster and the hearts are handed over as stored data, which must be in place before
  // LoadSceneNow builds the scene.
  if (scenario.booster != BoosterType::None) {
    BoosterDataSerializer(engine).Save(BoosterWantedSave{scenario.booster, scenario.booster_uses});
  }
  engine.platform().preferences().SetInt(kPlayerHealthPref, scenario.player_hearts);

  const DuelContent content = LoadDuelContent(assets_folder);
  // The callback refers to scenario and content, so this scene may be loaded only while Play is
  // running.
  engine.RegisterScene(kGameScene, [&scenario, &content](engine::Engine& live) {
    // One stage that is not the boss, against the scenario's enemy.
    CreateManager<FixedStage>(live, FixedStage::Settings{
                                        .wanted = "Replay",
                                        .enemies = {scenario.enemy},
                                        .boss = scenario.enemy,
                                        .enemy_hearts = scenario.enemy_hearts,
                                        .player_hearts = scenario.player_hearts,
                                        .favor_the_player_pct = scenario.favor_the_player_pct,
                                        .encounters = {EncounterType::Fight, EncounterType::Fight},
                                    });
    // Created before the scene is built, so it exists when EncounterEnemy::Start looks for an
    // onboarding.
    if (scenario.enemy_actions) {
      CreateManager<ScriptedOnboarding>(live, *scenario.enemy_actions);
    }
    BuildGameScene(live, content);
  });
  engine.LoadSceneNow(kGameScene);

  EncounterController* controller = Find<EncounterController>(engine);
  if (controller == nullptr || !controller->player || !controller->enemy) {
    err << "error: the duel scene did not start\n";
    return kReplayUnfinished;
  }
  controller->player->ammo->SetCount(scenario.player_bullets);

  // Runs frames until a press is awaited, the encounter has ended or the controller is gone; false
  // when the frame cap comes first.
  const auto settled = [&engine] {
    return engine.RunUntil(
        [&engine] {
          // Looked up on each check, because a frame may have replaced or removed the scene's
          // controller.
          const EncounterController* live = Find<EncounterController>(engine);
          return live == nullptr || live->IsWaitingForPress() || live->IsEncounterEnded();
        },
        kMaxFramesPerTurn);
  };

  // Before its increment this is also the index of the current action: the third one fails as
  // player_actions[2] in turn 3.
  int turns = 0;
  for (const EncounterAction action : scenario.player_actions) {
    if (!settled()) break;
    controller = Find<EncounterController>(engine);
    // Actions left over once the duel has ended are ignored without an error.
    if (controller == nullptr || controller->IsEncounterEnded()) break;
    EncounterActionButton* button = ReplayButtonFor(engine, action);
    const std::string name(EncounterActionName(action));
    // ReplayButtonFor answers with the booster's button for an action that has none of its own, so
    // the button's action must be compared: a booster action other than the equipped one is
    // rejected here.
    if (button == nullptr || button->GetAction() != action) {
      err << "error: player_actions[" << turns << "]: \"" << name
          << "\" is neither Shoot, Load, Shield nor the equipped booster's action\n";
      return kReplayBadInput;
    }
    // Skipping a refused press would shift the remaining actions to other turns, so the replay
    // stops.
    if (!PressActionButton(*button)) {
      err << "error: player_actions[" << turns << "]: \"" << name
          << "\" cannot be taken in turn " << turns + 1 << "\n";
      return kReplayBadInput;
    }
    ++turns;
    // The turn has to play out before its result is read, or the line would show hearts and
    // bullets from the middle of it.
    if (!settled()) break;
    const EncounterPlayer& player = *controller->player;
    const EncounterEnemy& enemy = *controller->enemy;
    nlohmann::ordered_json line{{"turn", turns},
                        {"player_action", name},
                        {"enemy_action", std::string(EncounterActionName(enemy.GetCurrentAction()))},
                        {"player", SideState(player)},
                        {"enemy", SideState(enemy)}};
    out << line.dump() << "\n";
  }

  // More frames have run since the last lookup.
  controller = Find<EncounterController>(engine);
  // This stays when the actions run out before the duel ends, as well as when the frame cap is
  // hit.
  std::string outcome = "unfinished";
  if (controller != nullptr && controller->IsEncounterEnded() && controller->player &&
      controller->enemy) {
    // Only the player's hearts decide: at zero the duel is lost, even if the enemy has none left
    // either.
    outcome = controller->player->GetHearts() == 0 ? "lost" : "won";
  }
  out << nlohmann::ordered_json{{"outcome", outcome}, {"turns", turns}}.dump() << "\n";
  return outcome == "unfinished" ? kReplayUnfinished : kReplayFinished;
}

}  // namespace

// An empty list is accepted and gives no actions.
std::vector<EncounterAction> ReadReplayActions(const engine::ContentNode& node) {
  if (!node.is_array()) node.Fail("is not a list");
  std::vector<EncounterAction> actions;
  for (std::size_t i = 0; i < node.size(); ++i) {
    const engine::ContentNode entry = node.At(i);
    const auto name = entry.As<std::string>();
    const auto action = ParseEncounterAction(name);
    if (!action) entry.Fail("is not an action name: " + entry.Quoted());
    actions.push_back(*action);
  }
  return actions;
}

// The booster's button is the starting choice and the three tests replace it, so an unrelated
// action also gets that button; the caller has to compare actions. Null when the object or its
// component is missing.
EncounterActionButton* ReplayButtonFor(engine::Engine& engine, EncounterAction action) {
  const char* name = "BoosterButton";
  if (action == EncounterAction::Shoot) name = "ShootButton";
  if (action == EncounterAction::Load) name = "LoadButton";
  if (action == EncounterAction::Shield) name = "ShieldButton";
  engine::GameObject* object = engine.Find(name);
  return object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
}

ReplayDataFolder::ReplayDataFolder() {
  // The process id keeps processes apart and the counter keeps folders within one apart, also
  // across threads: the second folder of process 4242 ends in "4242-1".
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("corvane-replay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ReplayDataFolder::~ReplayDataFolder() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program; a folder that cannot be removed stays behind.
  std::filesystem::remove_all(path_, ignored);
}

int RunDuelReplay(const std::string& scenario_text, const std::string& assets_folder,
                  std::ostream& out, std::ostream& err) {
  try {
    const Scenario scenario = ReadScenario(scenario_text, assets_folder);
    return Play(scenario, assets_folder, out, err);
  } catch (const std::bad_alloc&) {
    // A fixed text, because OneLine would have to build a string just when memory has run out.
    err << "error: out of memory\n";
  } catch (const std::exception& error) {
    err << "error: " << OneLine(error.what()) << "\n";
  }
  return kReplayBadInput;
}

}  // namespace corvane
