// Frames from the game server as the client handles them: each goes through the connection's
// command bus to the lobby, its searching screen and the online duel's reading of a turn's
// dispatch, with a few frames of the game between them, on a lobby built afresh for each input. The input's first byte puts the lobby in
// one of its waiting states; the frames follow, separated by NUL bytes. A logged refusal is the
// client doing its job; an exception escaping or a sanitizer report is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "fuzz/fuzz_support.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/pvp/turn_dispatch.h"
#include "multiplayer/screens/lobby_scene.h"
#include "multiplayer/screens/multiplayer_button.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/multiplayer_searching.h"

namespace {

constexpr const char* kPlayerId = "player-1";
constexpr const char* kOpponentId = "peer-1";
constexpr int kFramesBetween = 3;
// Enough half-second frames for a match's ten-second countdown to end.
constexpr int kFramesAfter = 30;

engine::PlatformSettings Settings() {
  engine::PlatformSettings settings;
  settings.data_folder = corvane::fuzz::ScratchFolder();
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.worker_threads = 1;
  settings.random_seed = 1;
  return settings;
}

enum class Waiting { None, RoomCreation, Join, Search };

void PutInState(corvane::MultiplayerScreenController& lobby, Waiting waiting) {
  using State = corvane::MultiplayerButtonState;
  switch (waiting) {
    case Waiting::None:
      break;
    case Waiting::RoomCreation:
      lobby.multiplayer_button->SetButtonState(State::WaitingForRoomCreation, false);
      break;
    case Waiting::Join:
      lobby.multiplayer_button->SetButtonState(State::WaitingForJoin, false);
      lobby.multiplayer_searching_screen->game_object().SetActive(true);
      break;
    case Waiting::Search:
      lobby.ActivateMultiplayerSearchingScreen(State::HostDuel);
      break;
  }
}

constexpr const char* kScene = "lobby";

// The lobby's scene, built afresh for every input on an engine made once (the content files are
// read once per engine); the managers of the first scene live across inputs, as in the game.
struct Lobby {
  Lobby() {
    backend.set_frame_delta(0.5);
    Keep(corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine).game_object());
    Keep(corvane::CreateManager<corvane::InputController>(engine).game_object());
    Keep(corvane::CreateManager<corvane::MultiplayerAvatarDataProvider>(engine).game_object());
    connection = &corvane::CreateManager<corvane::MultiplayerConnectionController>(engine);
    Keep(connection->game_object());
    // No socket: the frames come from the input, and what the client sends goes nowhere.
    connection->player_id = kPlayerId;
    connection->connected = true;
    // The online duel's side of a dispatch, as it reads one.
    connection->RegisterEventHandler(
        std::string(corvane::command::kGameActionDispatch),
        {nullptr, "ReadTurnDispatch", [](const engine::ContentNode& frame) {
           std::string problem;
           corvane::ReadTurnDispatch(frame, kPlayerId, kOpponentId, problem);
         }});
    engine.RegisterScene(kScene, [this](engine::Engine& each) { Build(each); });
  }

  void Keep(engine::GameObject& object) { engine.DontDestroyOnLoad(object); }

  void Build(engine::Engine& each) {
    connection->UnsetRoom();
    engine::GameObject& root = each.CreateObject("Screens");
    screen = &corvane::BuildLobby(each, root);
    screen->multiplayer_searching_screen->start_duel = [](engine::Engine&) {};
    screen->multiplayer_searching_screen->share_sheet = [](const std::string&, const std::string&) {
      return true;
    };
    screen->game_object().SetActive(true);
  }

  engine::HeadlessBackend backend;
  engine::Engine engine{backend, Settings()};
  corvane::MultiplayerConnectionController* connection = nullptr;
  corvane::MultiplayerScreenController* screen = nullptr;
};

Lobby& Shared() {
  static Lobby lobby;
  return lobby;
}

void Play(std::string_view input) {
  Lobby& lobby = Shared();
  lobby.engine.LoadSceneNow(kScene);
  lobby.engine.RunFrames(1);
  PutInState(*lobby.screen, static_cast<Waiting>(static_cast<unsigned char>(input.front()) % 4));
  input.remove_prefix(1);
  while (!input.empty()) {
    const std::size_t end = input.find('\0');
    lobby.connection->DispatchFrame(std::string(input.substr(0, end)));
    lobby.engine.RunFrames(kFramesBetween);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  lobby.engine.RunFrames(kFramesAfter);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  Shared();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Play(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
