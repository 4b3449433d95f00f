/*
 * Runs a second, headless game client on its own thread: it hosts a room, waits for the player to
 * join and plays the online duel to its end. Start launches Run, which keeps the text of an
 * exception from Play as the failure and sets finished_ last. Play owns the engine and all that
 * lives in it, so the other thread sees nothing but atomics and strings copied under the mutex.
 * The waits in Play go through run_until, which draws a frame only within the allowance given by
 * AllowFrames; if that stops growing, the rival stands still until it is stopped or times out.
 */
#include "tools/journey/rival.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "campaign/campaign_scenes.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/game_scene.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/headless.h"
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

namespace corvane::journey {
namespace {

// Thrown inside a wait to unwind Play when the destructor asks for the end. Run catches it like
// any other failure.
class Stopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The process id keeps journeys running side by side apart, and the counter does so for rivals
// within one process: the second rival of process 4711 gets a name ending in 4711-1. A folder left
// by an earlier process with the same id is cleared first, so the rival starts as a new player.
std::filesystem::path NewDataFolder() {
  static std::atomic<int> counter{0};
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
      ("corvane-journey-rival-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

Rival::Rival(std::uint16_t port, std::string assets_folder, double timeout_seconds)
    : port_(port), assets_folder_(std::move(assets_folder)), timeout_seconds_(timeout_seconds),
      data_folder_(NewDataFolder()) {}

Rival::~Rival() {
  // The flag must be set before the join, or the join would last until the duel ended or timed
  // out. run_until sees it between frames.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  std::error_code ignored;
  // The folder goes after the join, because until then the rival's engine may still use it. The
  // error code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(data_folder_, ignored);
}

// To be called once per rival: assigning to a thread that is still joinable ends the program.
void Rival::Start() { thread_ = std::thread([this] { Run(); }); }

std::optional<std::string> Rival::room() const {
  std::lock_guard lock(mutex_);
  return room_;
}

std::string Rival::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::string Rival::outcome() const {
  std::lock_guard lock(mutex_);
  return outcome_;
}

// An exception that left the thread's function would end the whole process, so it becomes failure_
// here.
void Rival::Run() {
  try {
    Play();
  } catch (const std::exception& error) {
    std::lock_guard lock(mutex_);
    failure_ = error.what();
  }
  // Set last, on success and on failure, so a reader that sees true finds the outcome and the
  // failure in their final state.
  finished_ = true;
}

void Rival::Play() {
  engine::HeadlessBackend backend;
  backend.set_frame_delta(kFrameSeconds);
  engine::PlatformSettings platform;
  platform.data_folder = data_folder_.string();
  platform.assets_folder = assets_folder_;
  platform.worker_threads = 1;
  engine::Engine engine(backend, platform);
  // Taken once, so timeout_seconds_ bounds the whole of Play and not each wait.
  const auto started = std::chrono::steady_clock::now();
  // The condition is tested before a frame is drawn, so a wait that is already met costs none. The
  // stop and the time-out are checked ahead of the allowance, which lets a rival without frames to
  // draw still end.
  const auto run_until = [&](const std::function<bool()>& condition, const char* what) {
    while (!condition()) {
      if (stop_) throw Stopped("stopped");
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
          timeout_seconds_) {
        throw std::runtime_error(std::string("the rival timed out waiting for ") + what);
      }
      // With 40 frames allowed and 40 drawn, the rival sleeps and looks again until the player's
      // side allows more. The nap is a tenth of kFrameWall, so a new allowance is picked up soon.
      if (engine.time().frame_count() >= allowed_frames_) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      engine.RunFrames(1);
    }
  };

  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<ParvexAnalytics>(engine);
  CreateManager<MultiplayerAvatarDataProvider>(engine);
  MultiplayerSettings online;
  WebSocketEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = port_;
  endpoint.secure = false;
  online.endpoint = endpoint;
  MultiplayerConnectionController& connection = CreateManager<MultiplayerConnectionController>(engine, online);
  const auto on = [&](const std::string& command, std::function<void(const engine::ContentNode&)> handler) {
    connection.RegisterEventHandler(command, {this, command, std::move(handler)});
  };

  run_until([&] { return connection.HasPlayerId(); }, "its install id");
  bool verified = false;
  // Two flags, since a refusal is an answer too: answered ends the wait and verified says how it
  // went. With one flag a refusal would look like a time-out.
  bool answered = false;
  on("verify_client_response", [&](const engine::ContentNode& frame) {
    answered = true;
    verified = ReadClientVerifiedResponse(frame).verified;
  });
  // The handler is registered before the connection starts, so the answer can't come in unheard.
  connection.Init();
  run_until([&] { return answered; }, "verify_client's answer");
  if (!verified) throw std::runtime_error("the server did not verify the rival");

  std::optional<std::string> start;
  // Registered before the room is hosted, as the match can start as soon as someone joins. The
  // frame is kept as text and parsed after the wait.
  on("start_game", [&](const engine::ContentNode& frame) { start = frame.json().dump(); });
  MultiplayerPlayerConfig me;
  me.user_id = connection.GetPlayerId();
  me.name = "Rival";
  me.skin_config = {{EncounterAction::Load, 0}, {EncounterAction::Shield, 0}, {EncounterAction::Shoot, 0}};
  me.character_skin = MultiplayerAvatarDataProvider::kFallbackAvatar;
  std::string room;
  on("host_game_response", [&](const engine::ContentNode& frame) { room = ReadHostGameResponse(frame).room_id; });
  connection.SendHostRoomCommand(me);
  run_until([&] { return !room.empty(); }, "a room");
  {
    // From here the player's thread can read the code and join.
    std::lock_guard lock(mutex_);
    room_ = room;
  }
  run_until([&] { return start.has_value(); }, "the player to join");

  const MultiplayerGameStartData data = ReadGameStartData(engine::ParseContent(*start, "start_game"));
  std::optional<MultiplayerPlayerConfig> opponent;
  for (const MultiplayerPlayerConfig& user : data.users) {
    // The start lists both players, and the opponent is the one whose id isn't the rival's own.
    if (user.user_id != me.user_id) opponent = user;
  }
  if (!opponent) throw std::runtime_error("the match's start names no opponent");
  // The two players, the managers, the wanted type and the scenes all have to be in place before
  // the game scene is loaded, since the duel is built during that load.
  MultiplayerEncounterController::SetupForMultiplayerMatch(engine, me, *opponent);

  const auto assets = std::make_shared<const CampaignAssets>(LoadCampaignAssets(assets_folder_));
  AddCampaignManagers(engine, *assets);
  WantedTypeSaveController::SetType(engine, WantedType::Multiplayer);
  CampaignSceneSettings settings;
  AddOnlineDuel(settings.duel);
  RegisterCampaignScenes(engine, assets, std::make_shared<const DuelContent>(LoadDuelContent(assets_folder_)),
                         settings);
  engine.LoadSceneNow(kGameScene);
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine));
  if (duel == nullptr) throw std::runtime_error("the rival's online duel did not start");
  const engine::Ref<MultiplayerEncounterController> live(duel);
  using Ending = MultiplayerEncounterController::Ending;
  // A duel that is gone counts as ended, which also keeps the waits below from reaching through an
  // empty reference.
  const auto ended = [&] { return !live || live->ending_started(); };
  while (true) {
    run_until([&] { return ended() || live->IsWaitingForPress(); }, "its turn");
    if (ended()) break;
    // Loads while it may; a full chamber shields, and shoots only when nothing else is open.
    bool pressed = false;
    for (const char* name : {"LoadButton", "ShieldButton", "ShootButton"}) {
      engine::GameObject* object = engine.Find(name);
      auto* button = object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
      // A button that is missing, locked or refuses the press passes the turn to the next name in
      // the list.
      if (button != nullptr && !button->IsLocked() && PressActionButton(*button)) {
        pressed = true;
        break;
      }
    }
    if (!pressed) throw std::runtime_error("the rival could press no button");
    const int turn = live->turn_count;
    // Waits until this turn's number is in turn_to_data, so the loop doesn't come round and press
    // again for the same turn.
    run_until([&] { return ended() || live->turn_to_data.contains(turn); }, "the turn's dispatch");
  }
  // The ending's popup and panel are closed as a player would.
  run_until([&] {
    // If the duel goes before its panel is closed, the wait ends here and outcome_ stays
    // "unfinished".
    if (!live) return true;
    if (MultiplayerErrorPopup* popup = live->error_popup.get(); popup && popup->IsShowing()) {
      if (popup->one_button) popup->one_button->OnClickWrapper();
    }
    if (MultiplayerGameOverController* panel = live->multiplayer_gameover.get(); panel && panel->IsActive()) {
      if (panel->backhome_btn) panel->backhome_btn->OnClickWrapper();
      // An active panel isn't enough: the wait goes on until the ending is known, because the
      // outcome is read from it next.
      return live->ending() != Ending::None;
    }
    return false;
  }, "the match's end");
  std::lock_guard lock(mutex_);
  // Any ending other than these two leaves "unfinished" in place, which the player's side doesn't
  // accept as a lost match.
  if (live && live->ending() == Ending::Won) outcome_ = "won";
  if (live && live->ending() == Ending::Lost) outcome_ = "lost";
}

}  // namespace corvane::journey
