#pragma once

// The online connection and its command bus. One WebSocket to the game server at a time: Init
// makes a new one (closing the one before), every frame that comes in is checked and handed to
// the handlers registered for its command, and the sends build the protocol's frames.
//
// The socket runs on a thread of its own; its events wait in an inbox that the connection drains
// on the main thread once a frame, in arrival order, so every state change and every handler runs
// on the main thread. Events of an earlier socket are told apart by the socket's generation and
// never touch the state.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/event.h"
#include "engine/object.h"
#include "foundation/encounter/encounter_action.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "multiplayer/connection/websocket_client.h"
#include "multiplayer/protocol/bad_frame_log.h"
#include "multiplayer/protocol/multiplayer_records.h"

namespace corvane {

class MultiplayerConnectionController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "MultiplayerConnectionController";
  static constexpr int client_version = 1;
  static constexpr const char* kUnsetRoom = "000000";
  // Reading pauses while this many events wait for the main thread.
  static constexpr std::size_t kInboxEvents = 256;
  // An earlier socket is given this long (unscaled) to close cleanly before it is dropped.
  static constexpr double kCloseGraceSeconds = 2;

  // A handler of one command: its owner and operation say which it is, for the unregister.
  struct EventHandler {
    const void* owner = nullptr;
    std::string operation;
    std::function<void(const engine::ContentNode& frame)> action_trigger;
  };

  explicit MultiplayerConnectionController(MultiplayerSettings settings = {});
  ~MultiplayerConnectionController() override;

  // Main thread: `connected` as the last handled open or close event of the current socket left it.
  bool connected = false;
  // The install's id, once the analytics client knows it.
  std::string player_id;
  std::string current_room = kUnsetRoom;
  engine::Event<> on_connect_event;
  engine::Event<> on_disconnect_event;

  // A new socket, connecting at once; the one before is closed and its events are ignored. Without
  // a server in the settings it only logs that online play is not set up.
  void Init();
  bool IsConnected() const { return connected; }
  const std::string& GetPlayerId() const { return player_id; }
  // Host, join and find wait for it, so two early players never share a made-up id.
  bool HasPlayerId() const { return !player_id.empty(); }
  bool IsSetUp() const { return settings_.set_up(); }
  void CloseWebsocket();

  // Registering a handler twice makes it run twice; an unregister removes its first entry.
  void RegisterEventHandler(std::string event_name, EventHandler handler);
  void UnregisterEventHandler(std::string_view event_name, const void* owner,
                              std::string_view operation);
  std::size_t HandlerCount(std::string_view event_name) const;

  // Each sends one frame when the socket is open and the player id is known; otherwise the frame
  // is lost (refused with a warning while the id is unknown). Host and join say whether they went.
  void SendVerifyClientCommand();
  bool SendHostRoomCommand(const MultiplayerPlayerConfig& player_config);
  bool SendJoinRoomCommand(const std::string& room, const MultiplayerPlayerConfig& player_config);
  void SendLeaveRoomCommand(const MultiplayerPlayerConfig& player_config);
  void SendPublishToDiscordCommand();
  void GetRoomList();
  void AskForTurnActions(int turn);
  void SendPlayerAction(EncounterAction action, int turn);
  void SendTimeoutOpponent();
  void SendPlayerDisconnectFromMatch();
  bool HostRoom(const MultiplayerPlayerConfig& player_config) { return SendHostRoomCommand(player_config); }
  bool JoinRoom(const std::string& room, const MultiplayerPlayerConfig& player_config) {
    return SendJoinRoomCommand(room, player_config);
  }

  void SetRoom(std::string room_id) { current_room = std::move(room_id); }
  const std::string& GetCurrentRoom() const { return current_room; }
  void UnsetRoom() { current_room = kUnsetRoom; }

  // Local join answers through the same road as a received frame.
  void SendRoomJoinNotFoundResponseMock();
  void SendRoomJoinInProgressResponseMock();

  // Handles a frame as if the current socket had received it (the mocks, and tests).
  void DispatchFrame(std::string text);

  std::uint64_t socket_generation() const { return generation_; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  struct Inbox {
    std::mutex mutex;
    std::deque<std::pair<std::uint64_t, SocketEvent>> events;
    bool paused = false;
  };
  struct Closing {
    std::unique_ptr<WebSocketClient> socket;
    std::uint64_t generation;
    double since;
  };

  // Takes what the socket threads left in the inbox and handles it in arrival order.
  void HandleArrived();
  void Handle(const SocketEvent& event);
  void OnOpen();
  void OnClose();
  void Send(const nlohmann::ordered_json& frame);
  bool CanSend(std::string_view command);
  void TakePlayerId();
  void ReportBadFrame(const std::string& why);
  double Now() const;

  MultiplayerSettings settings_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  std::unique_ptr<WebSocketClient> websocket_;
  std::vector<Closing> closing_;
  std::uint64_t generation_ = 0;
  bool verify_pending_ = false;
  std::map<std::string, std::vector<EventHandler>, std::less<>> event_handlers_;
  BadFrameLog bad_frames_;
};

}  // namespace corvane
