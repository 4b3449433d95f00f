// pvp_replay: one side of an online duel, headless, through the real connection and the real
// online duel controller. It connects to a game server, verifies, hosts a room (printing its
// code) or joins one by code, presses its list of actions turn by turn, and prints one JSON line
// per turn and the outcome. The format is in README.md beside this file.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "campaign/campaign_scenes.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/game_scene.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "economy/skins/action_skin_data.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/protocol/multiplayer_records.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/pvp/online_duel_scene.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "services/parvex_analytics.h"

namespace corvane {
namespace {

// Plays one side of a duel from the command line. ReadOptions turns the arguments into Options,
// main builds a Replay from them, and its Run() goes through connection, verification, room and
// start data before Duel() loads the scene and presses the actions. Server answers arrive through
// handlers added with On(), which leave their results in locals that RunUntil() polls between
// frames. RunFrames is called only there, so the waits share one pace and one time limit. Results
// go to standard output, errors to standard error, and what Run() returns becomes the exit code.
constexpr int kFinished = 0;
// Covers a duel without a winner and each step that ends through Fail(), such as a refused room or
// a wait that ran out of time.
constexpr int kUnfinished = 1;
// Bad options, an action that cannot be taken in its turn and an exception that reaches main end
// with this code.
constexpr int kBadInput = 2;
// The duel runs four times faster than the wall clock: the server's clock stays the judge of
// time-outs, and the one-second polls stay well inside its frame budget.
constexpr double kFrameSeconds = 0.05;
constexpr auto kFrameWall = std::chrono::microseconds(12500);

struct Options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 5000;
  bool secure = false;
  std::string ca_bundle;
  std::optional<std::string> join;
  std::vector<EncounterAction> actions;
  std::string name = "Replay";
  // The skins the record sends, at most one a slot; an unnamed slot sends its default skin.
  std::vector<ActionSkinType> skins;
  double timeout_seconds = 120;
};

const char* kUsage =
    "usage: pvp_replay (--host | --join CODE) --actions A,B,... [--server HOST:PORT] [--secure "
    "[--ca-bundle FILE]] [--name NAME] [--skins NAME,...] [--timeout-seconds N]";

std::optional<Options> ReadOptions(int argc, char** argv, std::string& error) {
  Options options;
  bool hosting = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--host") {
      hosting = true;
    } else if (arg == "--secure") {
      options.secure = true;
    } else if (arg == "--join" || arg == "--actions" || arg == "--server" || arg == "--name" ||
               arg == "--ca-bundle" || arg == "--timeout-seconds" || arg == "--skins") {
      const std::optional<std::string> text = value();
      if (!text) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      if (arg == "--join") {
        options.join = *text;
      } else if (arg == "--name") {
        options.name = *text;
      } else if (arg == "--ca-bundle") {
        options.ca_bundle = *text;
      } else if (arg == "--skins") {
        std::stringstream list(*text);
        std::string name;
        while (std::getline(list, name, ',')) {
          const std::optional<ActionSkinType> skin = ParseActionSkinType(name);
          if (!skin || *skin == ActionSkinType::None) {
            error = "--skins: \"" + name + "\" is not a skin";
            return std::nullopt;
          }
          options.skins.push_back(*skin);
        }
      } else if (arg == "--timeout-seconds") {
        char* end = nullptr;
        options.timeout_seconds = std::strtod(text->c_str(), &end);
        if (end == text->c_str() || *end != '\0' || !(options.timeout_seconds > 0) ||
            options.timeout_seconds > 3600) {
          error = "--timeout-seconds must be a number above 0 and at most 3600";
          return std::nullopt;
        }
      } else if (arg == "--server") {
        const auto colon = text->rfind(':');
        if (colon == std::string::npos || colon == 0) {
          error = "--server must be HOST:PORT";
          return std::nullopt;
        }
        options.host = text->substr(0, colon);
        const std::string port = text->substr(colon + 1);
        char* end = nullptr;
        const long number = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end != '\0' || number < 1 || number > 65535) {
          error = "--server's port must be a whole number from 1 to 65535";
          return std::nullopt;
        }
        options.port = static_cast<std::uint16_t>(number);
      } else {
        std::stringstream list(*text);
        std::string name;
        while (std::getline(list, name, ',')) {
          const std::optional<EncounterAction> action = ParseEncounterAction(name);
          if (!action || *action == EncounterAction::None) {
            error = "--actions: \"" + name + "\" is not an action";
            return std::nullopt;
          }
          options.actions.push_back(*action);
        }
      }
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (hosting == options.join.has_value()) {
    error = "give --host or --join CODE";
    return std::nullopt;
  }
  if (options.actions.empty()) {
    error = "--actions names no action";
    return std::nullopt;
  }
  return options;
}

// The record's skins in the order Load, Shield, Shoot: the named ones in their slots (the
// catalogue says which), the others the slots' defaults. Empty, with the reason in `error`, for a
// skin the catalogue lacks or two skins of one slot.
std::vector<SkinSlot> SkinConfig(const std::vector<ActionSkinType>& named,
                                 const std::string& assets_folder, std::string& error) {
  const std::vector<ActionSkinData> catalogue =
      LoadActionSkinContent(assets_folder + "/" + ActionSkinContent::kFileName).skins;
  std::vector<SkinSlot> slots;
  for (const EncounterAction slot :
       {EncounterAction::Load, EncounterAction::Shield, EncounterAction::Shoot}) {
    slots.push_back({slot, static_cast<int>(GetDefaultActionSkinForAction(slot))});
  }
  std::vector<EncounterAction> taken;
  for (const ActionSkinType skin : named) {
    const auto record =
        std::find_if(catalogue.begin(), catalogue.end(),
                     [skin](const ActionSkinData& each) { return each.action_skin_type == skin; });
    if (record == catalogue.end()) {
      error = "--skins: the catalogue has no skin " + std::string(ActionSkinTypeName(skin));
      return {};
    }
    if (std::find(taken.begin(), taken.end(), record->action_type) != taken.end()) {
      error = "--skins: two skins for the " +
              std::string(EncounterActionName(record->action_type)) + " slot";
      return {};
    }
    taken.push_back(record->action_type);
    for (SkinSlot& slot : slots) {
      if (slot.action == record->action_type) slot.skin = static_cast<int>(skin);
    }
  }
  return slots;
}

// Owns the engine's data folder for one run. The process id in its name keeps two sides that run
// at once on one machine from sharing stored data.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("corvane-pvp-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The overload with an error code reports a failed removal without throwing; an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The ordered type writes the members as listed here; the plain json type would sort them by name.
nlohmann::ordered_json SideState(const EncounterEntity& side) {
  return {{"hearts", side.GetHearts()}, {"bullets", side.GetBullets()}, {"shields", side.GetShieldUses()}};
}

// Actions other than shoot, load and shield all map to the booster button, so the button found
// need not carry the action asked for. Duel() therefore compares GetAction() before it presses.
// The result is null when the object or its component is not there.
EncounterActionButton* ButtonFor(engine::Engine& engine, EncounterAction action) {
  const char* name = action == EncounterAction::Shoot    ? "ShootButton"
                     : action == EncounterAction::Load   ? "LoadButton"
                     : action == EncounterAction::Shield ? "ShieldButton"
                                                         : "BoosterButton";
  engine::GameObject* object = engine.Find(name);
  return object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
}

class Replay {
 public:
  // The fixed frame delta moves game time by the same step however long a frame really takes. The
  // engine is emplaced here, not in the initialiser list, because its settings have to be filled
  // in first.
  explicit Replay(const Options& options) : options_(options) {
    backend_.set_frame_delta(kFrameSeconds);
    engine::PlatformSettings platform;
    platform.data_folder = data_.str();
    platform.assets_folder = AssetsFolder();
    platform.worker_threads = 1;
    engine_.emplace(backend_, platform);
  }

  int Run() {
    engine::Engine& engine = *engine_;
    std::string skins_error;
    skin_config_ = SkinConfig(options_.skins, engine.platform().assets_folder(), skins_error);
    if (skin_config_.empty()) {
      std::cerr << "error: " << skins_error << "\n";
      return kBadInput;
    }
    CreateManager<KilnApplicationDataProvider>(engine);
    CreateManager<ParvexAnalytics>(engine);
    CreateManager<MultiplayerAvatarDataProvider>(engine);
    MultiplayerSettings online;
    WebSocketEndpoint endpoint;
    endpoint.host = options_.host;
    endpoint.port = options_.port;
    endpoint.secure = options_.secure;
    endpoint.ca_bundle = options_.ca_bundle;
    online.endpoint = endpoint;
    connection_ = &CreateManager<MultiplayerConnectionController>(engine, online);

    if (!RunUntil([&] { return connection_->HasPlayerId(); })) return Fail("the install has no id");
    bool verified = false;
    bool answered = false;
    On("verify_client_response", [&](const engine::ContentNode& frame) {
      answered = true;
      verified = ReadClientVerifiedResponse(frame).verified;
    });
    connection_->Init();
    if (!RunUntil([&] { return answered || (!connection_->IsConnected() && Elapsed() > 10); })) {
      return Fail("the server did not answer verify_client");
    }
    if (!verified) return Fail("the server did not verify this client");

    std::optional<std::string> start;
    On("start_game", [&](const engine::ContentNode& frame) { start = frame.json().dump(); });
    const MultiplayerPlayerConfig me = PlayerRecord();
    if (options_.join) {
      std::optional<int> refused;
      On("join_room_response", [&](const engine::ContentNode& frame) {
        const auto response = ReadJoinRoomResponse(frame).response_type;
        if (response != MultiplayerJoinRoomResponseType::Success) refused = static_cast<int>(response);
      });
      connection_->SendJoinRoomCommand(*options_.join, me);
      if (!RunUntil([&] { return start.has_value() || refused.has_value(); })) {
        return Fail("no answer to join_room");
      }
      if (!start) return Fail("the room was not joined (" + std::to_string(*refused) + ")");
    } else {
      std::string room;
      On("host_game_response", [&](const engine::ContentNode& frame) {
        room = ReadHostGameResponse(frame).room_id;
      });
      connection_->SendHostRoomCommand(me);
      if (!RunUntil([&] { return !room.empty(); })) return Fail("no answer to host_room");
      std::cout << nlohmann::ordered_json{{"room", room}}.dump() << std::endl;
      if (!RunUntil([&] { return start.has_value(); })) return Fail("nobody joined the room");
    }

    const MultiplayerGameStartData data =
        ReadGameStartData(engine::ParseContent(*start, "start_game"));
    std::optional<MultiplayerPlayerConfig> opponent;
    for (const MultiplayerPlayerConfig& user : data.users) {
      if (user.user_id != me.user_id) opponent = user;
    }
    if (!opponent) return Fail("the start names no opponent");
    MultiplayerEncounterController::SetupForMultiplayerMatch(engine, me, *opponent);
    return Duel();
  }

 private:
  // The environment variable wins over the folder set at build time, so the same binary can be
  // pointed at other assets.
  static std::string AssetsFolder() {
    if (const char* folder = std::getenv("CORVANE_ASSETS")) return folder;
    return CORVANE_ASSETS_DIR;
  }

  MultiplayerPlayerConfig PlayerRecord() const {
    MultiplayerPlayerConfig me;
    me.user_id = connection_->GetPlayerId();
    me.name = options_.name;
    me.skin_config = skin_config_;
    me.character_skin = MultiplayerAvatarDataProvider::kFallbackAvatar;
    return me;
  }

  void On(const std::string& command, std::function<void(const engine::ContentNode&)> handler) {
    connection_->RegisterEventHandler(command, {this, command, std::move(handler)});
  }

  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

  // The condition is tested before the clock, so one that already holds succeeds without running a
  // frame, even past the limit. False means only that time ran out. The limit covers the whole
  // run: if connecting took 50 of 120 seconds, the later waits have 70 left between them.
  bool RunUntil(const std::function<bool()>& condition) {
    while (!condition()) {
      if (Elapsed() > options_.timeout_seconds) return false;
      engine_->RunFrames(1);
      std::this_thread::sleep_for(kFrameWall);
    }
    return true;
  }

  int Fail(const std::string& why) {
    std::cerr << "error: " << why << "\n";
    return kUnfinished;
  }

  // Null both when there is no encounter controller and when it is of another kind, so the caller
  // needs one check for either case.
  MultiplayerEncounterController* Duel(engine::Engine& engine) {
    return dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine));
  }

  // Managers, wanted type and scene settings are in place before the scene is loaded, and the
  // controller is looked up only afterwards. Each action is then one turn: wait until a press is
  // possible, press, wait for the turn's record, let the turn settle and print it.
  int Duel() {
    engine::Engine& engine = *engine_;
    // The run of the online wanted is the campaign's, as in the game.
    const auto assets = std::make_shared<const CampaignAssets>(
        LoadCampaignAssets(engine.platform().assets_folder()));
    AddCampaignManagers(engine, *assets);
    WantedTypeSaveController::SetType(engine, WantedType::Multiplayer);
    CampaignSceneSettings settings;
    AddOnlineDuel(settings.duel);
    RegisterCampaignScenes(
        engine, assets,
        std::make_shared<const DuelContent>(LoadDuelContent(engine.platform().assets_folder())),
        settings);
    engine.LoadSceneNow(kGameScene);
    MultiplayerEncounterController* duel = Duel(engine);
    if (duel == nullptr) return Fail("the online duel did not start");
    const engine::Ref<MultiplayerEncounterController> live(duel);
    using Ending = MultiplayerEncounterController::Ending;
    // A controller that is gone counts as an ending, which keeps the waits from running on to the
    // time limit once the scene has been left.
    const auto ended = [&] { return !live || live->ending_started(); };
    const auto settled = [&] { return ended() || live->IsWaitingForPress(); };

    int turns = 0;
    for (const EncounterAction action : options_.actions) {
      // Stops pressing when time runs out or the duel is decided before the list is used up; the
      // remaining actions are dropped and the outcome is still printed.
      if (!RunUntil(settled) || ended()) break;
      EncounterActionButton* button = ButtonFor(engine, action);
      // A button can exist and still be wrong for this turn, as the booster button may hold
      // another action. As turns counts the finished ones, it is also the index of the current
      // action: after two turns the message names actions[2] and turn 3.
      if (button == nullptr || button->GetAction() != action || !PressActionButton(*button)) {
        std::cerr << "error: actions[" << turns << "]: \"" << EncounterActionName(action)
                  << "\" cannot be taken in turn " << turns + 1 << "\n";
        return kBadInput;
      }
      // Read before another frame runs, while the count still belongs to the turn just pressed; it
      // is the key under which the turn's record is awaited.
      const int turn = live->turn_count;
      if (!RunUntil([&] { return ended() || live->turn_to_data.contains(turn); })) break;
      if (ended() && !live->turn_to_data.contains(turn)) break;
      const TurnData& data = live->turn_to_data.at(turn);
      // Runs on to the next press or the ending, so the hearts, bullets and shields printed are
      // those after the turn and not those at the moment its record appeared. The result is
      // ignored: after a timeout the line shows the state as it stands.
      RunUntil(settled);
      if (!live) break;
      std::cout << nlohmann::ordered_json{{"turn", turn},
                                          {"player_action", EncounterActionName(data.player_action)},
                                          {"enemy_action", EncounterActionName(data.enemy_action)},
                                          {"player", SideState(*live->player)},
                                          {"enemy", SideState(*live->enemy)}}
                       .dump()
                << std::endl;
      ++turns;
    }
    // The ending's popup and panel are closed as a player would.
    RunUntil([&] {
      // Without the controller no ending can be read any more, so the outcome stays "unfinished".
      if (!live) return true;
      if (MultiplayerErrorPopup* popup = live->error_popup.get(); popup && popup->IsShowing()) {
        if (popup->one_button) popup->one_button->OnClickWrapper();
      }
      if (MultiplayerGameOverController* panel = live->multiplayer_gameover.get();
          panel && panel->IsActive()) {
        if (panel->backhome_btn) panel->backhome_btn->OnClickWrapper();
        // Once the ending is known the wait stops right after the click, with no further frame in
        // between, so the controller can still be asked for the ending below. Until then the next
        // frame tries again.
        return live->ending() != Ending::None;
      }
      return false;
    });
    std::string outcome = "unfinished";
    if (live && live->ending() == Ending::Won) outcome = "won";
    if (live && live->ending() == Ending::Lost) outcome = "lost";
    std::cout << nlohmann::ordered_json{{"outcome", outcome}, {"turns", turns}}.dump() << std::endl;
    // A lost duel counts as finished too; the exit code tells whether the duel was decided, and
    // only the printed line tells who won.
    return outcome == "unfinished" ? kUnfinished : kFinished;
  }

  Options options_;
  TempFolder data_;
  engine::HeadlessBackend backend_;
  std::optional<engine::Engine> engine_;
  MultiplayerConnectionController* connection_ = nullptr;
  std::vector<SkinSlot> skin_config_;
  // Set once at construction and never reset, which makes the time limit one budget for the whole
  // run.
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // Only the variable's presence counts, so even an empty value or 0 turns the messages on.
  engine::Log::SetConsoleLevel(std::getenv("PVP_REPLAY_VERBOSE") ? engine::LogLevel::Info
                                                                 : engine::LogLevel::Error);
  std::string error;
  const std::optional<corvane::Options> options = corvane::ReadOptions(argc, argv, error);
  if (!options) {
    std::cerr << "error: " << error << "\n" << corvane::kUsage << "\n";
    return corvane::kBadInput;
  }
  try {
    corvane::Replay replay(*options);
    return replay.Run();
  } catch (const std::exception& failure) {
    // The replay has been unwound by the time this runs, so its data folder is removed after an
    // exception as well.
    std::cerr << "error: " << failure.what() << "\n";
    return corvane::kBadInput;
  }
}
