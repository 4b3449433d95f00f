/*
 * Keeps the connection state in step with socket events and turns the game's commands into frames.
 * Init numbers each socket, whose sink fills the shared inbox from the socket's thread; Update
 * takes the waiting batch, Handle applies the current socket's events and DispatchFrame runs the
 * handlers. Replaced and finished sockets wait in closing_ until a late Close event or the grace
 * time frees them. The verify frame needs both an open socket and the player's id, which may come
 * in either order, so verify_pending_ links OnOpen with TakePlayerId. Other sends are discarded,
 * not queued, when either is missing.
 */
#include "multiplayer/connection/multiplayer_connection_controller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "multiplayer/protocol/frame.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "services/parvex_analytics.h"

namespace corvane {

MultiplayerConnectionController::MultiplayerConnectionController(MultiplayerSettings settings)
    : settings_(std::move(settings)) {}

MultiplayerConnectionController::~MultiplayerConnectionController() = default;

void MultiplayerConnectionController::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  TakePlayerId();
}

void MultiplayerConnectionController::Init() {
  if (!settings_.endpoint) {
    engine::Log::Info("Online play is not set up: the settings name no game server");
    return;
  }
  if (websocket_) {
    websocket_->Close();
    // Filed before generation_ goes up, so the entry carries the old socket's number: if that is
    // 3, the entry keeps 3 and the new socket gets 4.
    closing_.push_back({std::move(websocket_), generation_, Now()});
  }
  // Replacing a socket does not invoke on_disconnect_event: the old one's Close arrives under a
  // number that is no longer current.
  connected = false;
  verify_pending_ = false;
  const std::uint64_t generation = ++generation_;
  // The sink holds the inbox weakly and does not capture the controller, so an event that comes
  // after the controller is gone finds no inbox and is discarded.
  const std::weak_ptr<Inbox> inbox = inbox_;
  websocket_ = std::make_unique<WebSocketClient>(*settings_.endpoint, [inbox, generation](SocketEvent event) {
    const auto shared = inbox.lock();
    if (!shared) return true;
    std::lock_guard lock(shared->mutex);
    shared->events.emplace_back(generation, std::move(event));
    // The event is kept either way; the answer only says whether to read on. With 255 events
    // waiting, this one makes 256, so it is stored and reading stops until Update resumes it.
    const bool room = shared->events.size() < kInboxEvents;
    if (!room) shared->paused = true;
    return room;
  });
  websocket_->Connect();
}

void MultiplayerConnectionController::CloseWebsocket() {
  // Only asks for the close. `connected` and websocket_ stay as they are until Update handles the
  // Close event.
  if (websocket_) websocket_->Close();
}

void MultiplayerConnectionController::Update() {
  bool resume = false;
  bool arrived = false;
  {
    // The pause flag is taken and cleared under the lock. A pause set after this point, even
    // before the events are swapped out, stays for the next frame to resume.
    std::lock_guard lock(inbox_->mutex);
    arrived = !inbox_->events.empty();
    resume = std::exchange(inbox_->paused, false);
  }
  // Even an empty deque allocates: one is made only on a frame that has events.
  if (arrived) HandleArrived();
  const double now = Now();
  // A socket filed at 10.0 s is still kept at 12.0 s and freed on the first frame after that.
  // Freeing it aborts whatever is left and joins its thread.
  std::erase_if(closing_, [now](const Closing& old) { return now - old.since > kCloseGraceSeconds; });
  // Resuming waits until the inbox has been emptied. If a handler replaced the socket meanwhile,
  // the call reaches the new one, which ignores it unless it is paused.
  if (resume && websocket_) websocket_->ResumeReading();
}

void MultiplayerConnectionController::HandleArrived() {
  std::deque<std::pair<std::uint64_t, SocketEvent>> events;
  {
    // The lock covers just the swap. Handlers then run without it, so the socket's thread is not
    // held up, and events it adds meanwhile wait for the next frame.
    std::lock_guard lock(inbox_->mutex);
    events.swap(inbox_->events);
  }
  for (auto& [generation, event] : events) {
    // Compared for each event, not once for the batch: a handler may call Init, and the rest of
    // the old socket's events in this batch must then be passed over.
    if (generation == generation_) {
      Handle(event);
      continue;
    }
    // An earlier socket's last word frees it; nothing it says reaches the state.
    if (event.kind == SocketEvent::Kind::Close) {
      std::erase_if(closing_, [g = generation](const Closing& old) { return old.generation == g; });
    }
  }
}

void MultiplayerConnectionController::FixedUpdate() {
  // Polled until an id is taken, since the analytics client may become ready after Awake.
  if (!HasPlayerId()) TakePlayerId();
}

void MultiplayerConnectionController::OnDestroy() {
  // Dropping the sockets closes them; their events stop with them.
  websocket_.reset();
  closing_.clear();
}

void MultiplayerConnectionController::TakePlayerId() {
  const ParvexAnalytics* analytics = Find<ParvexAnalytics>(engine());
  if (analytics == nullptr || !analytics->initialized()) return;
  const std::string& id = analytics->GetClientId();
  if (!IsValidUserId(id)) {
    engine::Log::Error("The install's id \"" + engine::Excerpt(id) +
                       "\" cannot serve as a user id; online play waits for a sound one");
    return;
  }
  player_id = id;
  // Completes an Open that came before the id: SendVerifyClientCommand set verify_pending_ then,
  // and the frame goes out now.
  if (verify_pending_ && connected) SendVerifyClientCommand();
}

void MultiplayerConnectionController::Handle(const SocketEvent& event) {
  switch (event.kind) {
    case SocketEvent::Kind::Open:
      OnOpen();
      break;
    case SocketEvent::Kind::Message:
      // The check sits here and not in DispatchFrame, so the mock answers work without a
      // connection.
      if (connected) DispatchFrame(event.text);
      break;
    case SocketEvent::Kind::Dropped:
      ReportBadFrame("A frame from the server was dropped: " + event.text);
      break;
    case SocketEvent::Kind::Error:
      engine::Log::Warning("ON ERROR ROUTINE MESSAGE - " + event.text);
      break;
    case SocketEvent::Kind::Close:
      OnClose();
      break;
  }
}

void MultiplayerConnectionController::OnOpen() {
  // Set before the listeners run, because Send discards frames while it is false.
  connected = true;
  on_connect_event.Invoke();
  engine::Log::Info("Connected");
  SendVerifyClientCommand();
}

void MultiplayerConnectionController::OnClose() {
  connected = false;
  // A verify still waiting for the id belongs to the lost connection; the next Open asks for its
  // own.
  verify_pending_ = false;
  on_disconnect_event.Invoke();
  // Detached: the socket has said its last word.
  if (websocket_) closing_.push_back({std::move(websocket_), generation_, Now()});
}

void MultiplayerConnectionController::RegisterEventHandler(std::string event_name,
                                                           EventHandler handler) {
  event_handlers_[std::move(event_name)].push_back(std::move(handler));
}

void MultiplayerConnectionController::UnregisterEventHandler(std::string_view event_name,
                                                             const void* owner,
                                                             std::string_view operation) {
  // The map's transparent comparison finds a string_view without building a string.
  const auto list = event_handlers_.find(event_name);
  if (list == event_handlers_.end()) return;
  auto& handlers = list->second;
  const auto found = std::find_if(handlers.begin(), handlers.end(), [&](const EventHandler& each) {
    return each.owner == owner && each.operation == operation;
  });
  // An emptied list stays in the map, which HandlerCount and DispatchFrame treat the same as no
  // list.
  if (found != handlers.end()) handlers.erase(found);
}

std::size_t MultiplayerConnectionController::HandlerCount(std::string_view event_name) const {
  const auto list = event_handlers_.find(event_name);
  return list == event_handlers_.end() ? 0 : list->second.size();
}

void MultiplayerConnectionController::DispatchFrame(std::string text) {
  // Optional so that the frame can be made inside the try and still be used after it.
  std::optional<ParsedFrame> frame;
  try {
    frame = ParseFrame(std::move(text), "a frame from the server");
  } catch (const engine::ContentError& error) {
    ReportBadFrame(error.what());
    return;
  }
  const auto list = event_handlers_.find(frame->command);
  if (list == event_handlers_.end()) return;
  // Handlers added or removed by a handler count from the next frame on.
  const std::vector<EventHandler> handlers = list->second;
  // Runs over the copy, so a handler may register or unregister without upsetting the loop. One
  // that an earlier handler unregistered still runs for this frame, so what it refers to must live
  // until the loop ends.
  for (const EventHandler& handler : handlers) {
    try {
      handler.action_trigger(frame->node);
    } catch (const std::exception& error) {
      // The rest of this frame's handlers are skipped; the next frame is handled as usual.
      ReportBadFrame("The " + frame->command + " handler " + handler.operation +
                     " failed: " + error.what());
      return;
    }
  }
}

void MultiplayerConnectionController::ReportBadFrame(const std::string& why) {
  bad_frames_.Report(why, Now());
}

// One clock for both filing and expiring closing sockets; the two times must stay comparable.
double MultiplayerConnectionController::Now() const { return engine().time().unscaled_time(); }

bool MultiplayerConnectionController::CanSend(std::string_view command) {
  if (HasPlayerId()) return true;
  engine::Log::Warning(std::string(command) + " is not sent: the player's id is not known yet");
  return false;
}

void MultiplayerConnectionController::Send(const nlohmann::ordered_json& frame) {
  if (connected && websocket_) websocket_->Send(frame.dump());
}

void MultiplayerConnectionController::SendVerifyClientCommand() {
  // Does not go through CanSend: a missing id here means waiting, not a refusal with a warning.
  if (!HasPlayerId()) {
    // Sent as soon as the id is known.
    verify_pending_ = true;
    return;
  }
  verify_pending_ = false;
  Send(command::VerifyClient(player_id, client_version));
}

bool MultiplayerConnectionController::SendHostRoomCommand(const MultiplayerPlayerConfig& player_config) {
  if (!CanSend(command::kHostRoom)) return false;
  Send(command::HostRoom(player_config));
  return true;
}

bool MultiplayerConnectionController::SendJoinRoomCommand(const std::string& room,
                                                          const MultiplayerPlayerConfig& player_config) {
  if (!CanSend(command::kJoinRoom)) return false;
  Send(command::JoinRoom(room, player_config));
  return true;
}

void MultiplayerConnectionController::SendLeaveRoomCommand(const MultiplayerPlayerConfig& player_config) {
  if (CanSend(command::kLeaveRoom)) Send(command::LeaveRoom(player_config));
}

void MultiplayerConnectionController::SendPublishToDiscordCommand() {
  if (CanSend(command::kPublishRoomDiscord)) Send(command::PublishRoomDiscord(player_id));
}

void MultiplayerConnectionController::GetRoomList() {
  if (CanSend(command::kGetRoomList)) Send(command::GetRoomList(player_id));
}

void MultiplayerConnectionController::AskForTurnActions(int turn) {
  if (CanSend(command::kGetGameActions)) Send(command::GetGameActions(player_id, turn));
}

void MultiplayerConnectionController::SendPlayerAction(EncounterAction action, int turn) {
  if (CanSend(command::kGameAction)) Send(command::GameAction(player_id, action, turn));
}

void MultiplayerConnectionController::SendTimeoutOpponent() {
  if (CanSend(command::kOpponentTimeout)) Send(command::OpponentTimeout(player_id));
}

void MultiplayerConnectionController::SendPlayerDisconnectFromMatch() {
  if (CanSend(command::kUserDisconnect)) Send(command::UserDisconnect(player_id));
}

void MultiplayerConnectionController::SendRoomJoinNotFoundResponseMock() {
  // The handlers run before this returns, on the caller's stack, not on a later Update.
  DispatchFrame(R"({"joined":false,"response_type":0,"command":"join_room_response"})");
}

void MultiplayerConnectionController::SendRoomJoinInProgressResponseMock() {
  // Differs from the not-found answer just in response_type, 1 instead of 0, so one
  // join_room_response handler can serve both.
  DispatchFrame(R"({"joined":false,"response_type":1,"command":"join_room_response"})");
}

}  // namespace corvane
