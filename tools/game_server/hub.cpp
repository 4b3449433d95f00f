/*
 * Keeps the seats, rooms and turns of the game server and answers the clients' commands. A socket
 * enters through Opened; each of its text frames is parsed by Read, then passed to Received, which
 * sends it by way of Handle to the method for its command. Two maps settle who speaks for a user
 * id: users_ holds the socket that has the seat, claims_ a newcomer waiting while that socket is
 * pinged. Ponged, Closed and Tick resolve such claims, and Tick also ends turns that ran out. The
 * methods share these maps without locking, so the caller must let one thread in at a time; Read
 * alone runs outside that lock.
 */
#include "tools/game_server/hub.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log.h"
#include "multiplayer/protocol/multiplayer_commands.h"

namespace corvane::game_server {
namespace {

using Frame = nlohmann::ordered_json;

// The lowest version verify_client may state; higher ones pass too.
constexpr int kClientVersion = 1;
constexpr std::size_t kRoomCodeLength = 6;
// Counted in bytes of the string, so a name outside ASCII reaches it with fewer characters.
constexpr std::size_t kMaxNameBytes = 256;

std::string Dump(const Frame& frame) { return frame.dump(); }

Frame Command(std::string_view name) {
  Frame frame = Frame::object();
  // An ordered_json keeps the order of insertion, so the command stays the first member whatever
  // the caller adds after it.
  frame[command::kCommandMember] = name;
  return frame;
}

// Whether the window holds `limit` failures; one that has run out starts over.
bool IsFull(FailureWindow& window, std::size_t limit, double now, double length) {
  // With a window opened at 100 and a length of 60, ten failures against a limit of 10 bar until
  // 159.9; at 160 the window is emptied and the answer is false. A length of 0 empties it at the
  // next look, so nothing is ever barred.
  if (window.count > 0 && now >= window.opened_at + length) window = {};
  return window.count >= limit;
}

// Counts one failure; true when it is the one that fills the window.
bool CountFailure(FailureWindow& window, std::size_t limit, double now) {
  // Expiry is not looked at here: IsFull must have run first, as JoinsBarred does for every join,
  // or a failure would be added to a window that is already over.
  if (window.count == 0) window.opened_at = now;
  // Equality rather than "at least", so the caller's warning comes once per window.
  return ++window.count == limit;
}

}  // namespace

// Unmoved by changes to the wall clock. The starting point is arbitrary, so only differences
// between two readings mean anything.
double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Hub::Hub(const Options& options, Counters& counters, Clock now, std::uint32_t seed)
    : options_(options), counters_(counters), now_(std::move(now)), random_(seed) {}

void Hub::Opened(const std::shared_ptr<Peer>& peer) {
  peer->id = ++next_peer_id_;
  // The bucket starts full: at 50 frames a second a new socket may send 100 at once.
  peer->tokens = options_.frames_per_second * 2;
  peer->tokens_at = now_();
  peers_.insert(peer);
  counters_.sockets = peers_.size();
}

// The room goes first, while the socket still has the user id that the opponent is told. A socket
// may end while waiting for a seat, while holding one, or with neither, and each case is undone
// separately.
void Hub::Closed(const std::shared_ptr<Peer>& peer) {
  LeaveRoom(*peer, "disconnected");
  if (!peer->claimed_user_id.empty()) {
    const auto claim = claims_.find(peer->claimed_user_id);
    // Erased only if the claim is this socket's own; another newcomer's claim on the same id must
    // survive.
    if (claim != claims_.end() && claim->second.claimant.lock() == peer) claims_.erase(claim);
  }
  if (!peer->user_id.empty()) {
    const auto found = users_.find(peer->user_id);
    if (found != users_.end() && found->second.lock() == peer) {
      users_.erase(found);
      // A socket waiting for this seat need not wait for the ping any more.
      const auto claim = claims_.find(peer->user_id);
      if (claim != claims_.end()) {
        // Locked before the erase, which destroys the claim and the weak pointer in it.
        const std::shared_ptr<Peer> claimant = claim->second.claimant.lock();
        claims_.erase(claim);
        if (claimant) TakeSeat(claimant, peer->user_id);
      }
    }
  }
  peers_.erase(peer);
  counters_.sockets = peers_.size();
}

// Parses before the hub is locked, so a large frame does not hold up the other sockets. Nothing is
// counted or logged here: the outcome travels in Incoming, and Received reports it under the lock.
// A frame over the rate is not parsed at all.
Hub::Incoming Hub::Read(Peer& peer, std::string text) const {
  if (!TakeToken(peer)) return {true, std::nullopt, {}};
  try {
    return {false, ParseFrame(std::move(text), "frame"), {}};
  } catch (const engine::ContentError& error) {
    return {false, std::nullopt, error.what()};
  } catch (const std::exception& error) {
    return {false, std::nullopt, std::string("a frame could not be handled: ") + error.what()};
  }
}

void Hub::Received(const std::shared_ptr<Peer>& peer, Incoming incoming) {
  ++counters_.frames;
  if (incoming.over_rate) {
    return Bad(*peer, "more frames than " + std::to_string(options_.frames_per_second) + " a second");
  }
  if (!incoming.frame) return Bad(*peer, incoming.error);
  // Whatever a handler throws becomes a bad frame, and the socket stays open. Handlers therefore
  // read and check their members before they change a room or a seat.
  try {
    Handle(peer, *incoming.frame);
  } catch (const engine::ContentError& error) {
    Bad(*peer, error.what());
  } catch (const std::exception& error) {
    Bad(*peer, std::string("a frame could not be handled: ") + error.what());
  }
}

void Hub::Ponged(const std::shared_ptr<Peer>& peer) {
  // Pongs also arrive when nobody claims the id, and then change nothing.
  if (peer->user_id.empty()) return;
  const auto claim = claims_.find(peer->user_id);
  if (claim == claims_.end() || Holder(peer->user_id) != peer) return;
  const std::shared_ptr<Peer> claimant = claim->second.claimant.lock();
  // The holder has proved to be alive: the claim ends and the newcomer, if it is still there, is
  // turned away.
  claims_.erase(claim);
  if (claimant) RefuseSeat(*claimant, peer->user_id);
}

void Hub::Tick() {
  const double now = now_();
  // The ids are copied out first, because HandOver erases from claims_, which must not happen
  // during the loop over it.
  std::vector<std::string> silent;
  for (const auto& [user_id, claim] : claims_) {
    if (now >= claim.since + options_.seat_probe_seconds) silent.push_back(user_id);
  }
  for (const std::string& user_id : silent) HandOver(user_id);
  for (auto entry = address_failed_joins_.begin(); entry != address_failed_joins_.end();) {
    // A limit of 1 asks whether the window still holds any failure. IsFull empties one that ran
    // out, and the entry is then removed, so the map does not keep old addresses.
    const bool counting = IsFull(entry->second, 1, now, options_.failed_join_window_seconds);
    entry = counting ? std::next(entry) : address_failed_joins_.erase(entry);
  }
  // Shared pointers, since EndRoom takes the room out of rooms_ while TimeOut is still using it.
  std::vector<std::shared_ptr<Room>> overdue;
  for (const auto& [code, room] : rooms_) {
    // With the default times, a turn dispatched at 100 opens the next at 108; the opponent may
    // claim it from 138, and the server ends it by itself from 153. A room still waiting for a
    // guest has no turn and is passed over.
    if (room->playing &&
        now >= room->turn_opens_at + options_.turn_seconds + options_.unclaimed_timeout_seconds) {
      overdue.push_back(room);
    }
  }
  for (const auto& room : overdue) TimeOut(*room, "nobody claimed the turn");
}

// A token bucket, filled by the time passed since the last frame. At 50 a second, an emptied
// bucket has one token again after 0.02 seconds and is full at 100 after two. Called from Read
// without the hub's lock, so the clock must bear calls from several threads at once.
bool Hub::TakeToken(Peer& peer) const {
  const double now = now_();
  const double burst = options_.frames_per_second * 2;
  peer.tokens = std::min(burst, peer.tokens + (now - peer.tokens_at) * options_.frames_per_second);
  // Moved on even when the frame is refused; otherwise the same stretch of time would be credited
  // twice.
  peer.tokens_at = now;
  if (peer.tokens < 1) return false;
  peer.tokens -= 1;
  return true;
}

// The sender gets no answer and is not closed; the frame is counted and reported.
void Hub::Bad(Peer& peer, const std::string& why) {
  ++counters_.bad_frames;
  bad_log_.Report("Game server: socket " + std::to_string(peer.id) + " (" +
                      (peer.user_id.empty() ? std::string("unverified") : peer.user_id) +
                      "): " + why,
                  now_());
}

void Hub::Handle(const std::shared_ptr<Peer>& peer, const ParsedFrame& frame) {
  const std::string& name = frame.command;
  if (name == command::kVerifyClient) return Verify(peer, frame.node);
  // Up to here verify_client is the one command that works; the handlers below rely on a user id
  // that is not empty.
  if (peer->user_id.empty()) return Bad(*peer, name + " before verify_client");
  // The fallback is the empty string, which cannot match, since the socket's own id is known to be
  // set.
  const std::string stated = frame.node.GetOr<std::string>("user_id", std::string());
  if (stated != peer->user_id) {
    return Bad(*peer, name + " for the user id \"" + engine::Excerpt(stated, 64) +
                          "\", not the socket's own");
  }
  if (name == command::kHostRoom) return HostRoom(*peer, frame.node);
  if (name == command::kJoinRoom) return JoinRoom(*peer, frame.node);
  if (name == command::kLeaveRoom) return LeaveRoom(*peer, "left");
  // Ends the room just as leaving does; the two differ in the reason logged.
  if (name == command::kUserDisconnect) return LeaveRoom(*peer, "forfeited");
  if (name == command::kPublishRoomDiscord) return Publish(*peer);
  if (name == command::kGameAction) return GameAction(*peer, frame.node);
  if (name == command::kGetGameActions) return GetGameActions(*peer, frame.node);
  if (name == command::kOpponentTimeout) return OpponentTimeout(*peer);
  // Room codes are never listed: a code is the only key to a room.
  if (name == command::kGetRoomList) return;
  Bad(*peer, "an unknown command \"" + engine::Excerpt(name, 64) + "\"");
}

// Ends in one of three ways: an answer at once, a refusal, or silence while a claim is open. In
// the last case the newcomer hears nothing until Ponged refuses it, or until Closed or Tick gives
// it the seat.
void Hub::Verify(const std::shared_ptr<Peer>& peer, const engine::ContentNode& node) {
  const std::string user_id = node.Get<std::string>("user_id");
  const int version = node.Get<int>("version");
  if (!IsValidUserId(user_id)) return Bad(*peer, "verify_client with a malformed user id");
  if (!peer->user_id.empty() && peer->user_id != user_id) {
    return Bad(*peer, "verify_client with a second user id");
  }
  if (!peer->claimed_user_id.empty()) {
    return Bad(*peer, "verify_client while the first one waits for its seat");
  }
  const bool verified = version >= kClientVersion;
  // A version that is too old gets verified = false and no seat, so the socket may try again. A
  // socket that already has its id is answered once more without touching its seat.
  if (!verified || !peer->user_id.empty()) return AnswerVerify(*peer, verified);
  // This id may be held by many sockets at once, so it is kept out of users_ and claims_.
  if (user_id == kNoIdentity) {
    peer->user_id = user_id;
    return AnswerVerify(*peer, true);
  }
  const std::shared_ptr<Peer> holder = Holder(user_id);
  // Also taken when users_ still has an entry but its socket object is gone.
  if (!holder) return TakeSeat(peer, user_id);
  // User ids are no secret (every opponent sees them): a newcomer takes a seat only from a
  // socket that has gone quiet, such as one the player's game has already given up.
  if (claims_.contains(user_id)) return RefuseSeat(*peer, user_id);
  claims_[user_id] = {peer, now_()};
  // Marks the socket as waiting, so that a second verify_client is refused and Closed can find the
  // claim.
  peer->claimed_user_id = user_id;
  holder->Ping();
}

void Hub::AnswerVerify(Peer& peer, bool verified) {
  Frame answer = Command(command::kVerifyClientResponse);
  answer["verified"] = verified;
  peer.Send(Dump(answer));
}

// The caller must have ended the claim and made sure that no live socket holds the id, since the
// entry in users_ is overwritten. user_id must not refer to the peer's own claimed_user_id, which
// is cleared before it is read.
void Hub::TakeSeat(const std::shared_ptr<Peer>& peer, const std::string& user_id) {
  peer->claimed_user_id.clear();
  peer->user_id = user_id;
  users_[user_id] = peer;
  AnswerVerify(*peer, true);
}

void Hub::RefuseSeat(Peer& peer, const std::string& user_id) {
  ++counters_.refused_seats;
  engine::Log::Info("Game server: socket " + std::to_string(peer.id) + " asked for " + user_id +
                    ", which a live socket holds; it is refused");
  // user_id stays empty, so commands that arrive before the socket closes are still refused as
  // unverified.
  peer.claimed_user_id.clear();
  peer.Refuse("user id in use on another socket");
}

// user_id must not refer to the key of the claim, which is erased while the id is still needed.
void Hub::HandOver(const std::string& user_id) {
  const auto claim = claims_.find(user_id);
  if (claim == claims_.end()) return;
  const std::shared_ptr<Peer> claimant = claim->second.claimant.lock();
  claims_.erase(claim);
  if (const std::shared_ptr<Peer> holder = Holder(user_id)) {
    engine::Log::Info("Game server: " + user_id +
                      " did not answer on its socket; a newer one takes over");
    // Before the id is cleared, because the opponent's frame and the log both name it.
    LeaveRoom(*holder, "stopped answering");
    // Whatever it still says until its closing arrives speaks for nobody.
    holder->user_id.clear();
    // Closed follows later for this socket. It finds no user id there and so leaves the newcomer's
    // seat alone.
    holder->Drop();
  }
  // Done even if the newcomer has gone too; the id is then free for the next socket.
  users_.erase(user_id);
  if (claimant) TakeSeat(claimant, user_id);
}

std::shared_ptr<Peer> Hub::Holder(const std::string& user_id) const {
  const auto found = users_.find(user_id);
  return found == users_.end() ? nullptr : found->second.lock();
}

MultiplayerPlayerConfig Hub::ReadPlayer(const Peer& peer, const engine::ContentNode& node) {
  MultiplayerPlayerConfig player = ReadPlayerConfig(node);
  if (player.name.size() > kMaxNameBytes) node["name"].Fail("is longer than a name can be");
  // Both members are set by the server, whatever the frame says: a client can neither pass as a
  // bot nor play under another id.
  player.is_bot = false;
  player.user_id = peer.user_id;
  return player;
}

void Hub::HostRoom(Peer& peer, const engine::ContentNode& node) {
  // Read before the old room is left, so a malformed frame costs the player nothing.
  MultiplayerPlayerConfig player = ReadPlayer(peer, node);
  LeaveRoom(peer, "hosted again");
  std::optional<std::string> code = NewRoomCode();
  if (!code) {
    engine::Log::Warning("Game server: every room code is taken");
    return;
  }
  auto room = std::make_shared<Room>();
  room->code = *code;
  room->host.peer = peer.Self();
  room->host.config = std::move(player);
  // rooms_ is what keeps a room alive; the peers hold weak links to it.
  rooms_[*code] = room;
  counters_.rooms = rooms_.size();
  peer.room = room;
  Frame answer = Command(command::kHostGameResponse);
  answer["room_id"] = *code;
  answer["discord_publish_cooldown"] = PublishCooldownLeft(peer.user_id);
  peer.Send(Dump(answer));
}

void Hub::JoinRoom(Peer& peer, const engine::ContentNode& node) {
  MultiplayerPlayerConfig player = ReadPlayer(peer, node);
  const std::string code = node.GetOr<std::string>("room", std::string());
  // Unread, so that a guesser learns nothing more.
  if (JoinsBarred(peer)) {
    ++counters_.refused_joins;
    return AnswerJoin(peer, MultiplayerJoinRoomResponseType::NotFound);
  }
  const auto found = rooms_.find(code);
  // A room is never joined by its own host, on this socket or on another of the same player.
  const bool joinable =
      found != rooms_.end() && found->second->host.config.user_id != peer.user_id;
  // The player's own room gets the same answer as a code that does not exist.
  if (!joinable) return FailedJoin(peer, MultiplayerJoinRoomResponseType::NotFound);
  const std::shared_ptr<Room> room = found->second;
  if (room->playing || !room->guest.peer.expired()) {
    return FailedJoin(peer, MultiplayerJoinRoomResponseType::InProgress);
  }
  // Left only now, so that a join refused above does not close the room the player is hosting.
  LeaveRoom(peer, "joined another room");
  const std::shared_ptr<Peer> host = room->host.peer.lock();
  if (!host) return FailedJoin(peer, MultiplayerJoinRoomResponseType::NotFound);
  room->guest.peer = peer.Self();
  room->guest.config = std::move(player);
  // From here on further guests are told InProgress, and Tick watches the turn's time.
  room->playing = true;
  room->turn_opens_at = now_() + options_.first_turn_grace_seconds;
  peer.room = room;
  ++counters_.matches_started;

  MultiplayerGameStartData start;
  start.users = {room->host.config, room->guest.config};
  Frame frame = Command(command::kStartGame);
  frame["users"] = GameStartDataJson(start)["users"];
  // Written once, so both players get the same list, with the host first.
  const std::string text = Dump(frame);
  host->Send(text);
  peer.Send(text);
  // After start_game: the lobby stops listening for it at the first join answer.
  AnswerJoin(peer, MultiplayerJoinRoomResponseType::Success);
}

void Hub::AnswerJoin(Peer& peer, MultiplayerJoinRoomResponseType type) {
  Frame answer = Command(command::kJoinRoomResponse);
  answer["joined"] = type == MultiplayerJoinRoomResponseType::Success;
  // The enum's numbers go over the wire, so renumbering it would change the protocol.
  answer["response_type"] = static_cast<int>(type);
  peer.Send(Dump(answer));
}

bool Hub::JoinsBarred(Peer& peer) {
  const double now = now_();
  const double window = options_.failed_join_window_seconds;
  // Both windows are looked at, so that each one that ran out starts over.
  const bool socket_full = IsFull(peer.failed_joins, options_.failed_joins_per_socket, now, window);
  // Looked up with find, so that merely asking does not create an entry for the address.
  const auto address = address_failed_joins_.find(peer.address);
  const bool address_full = address != address_failed_joins_.end() &&
                            IsFull(address->second, options_.failed_joins_per_address, now, window);
  return socket_full || address_full;
}

// The failure that fills a window still gets its true answer. With a limit of 10, the tenth failed
// join is answered as it is, and the eleventh join is barred.
void Hub::FailedJoin(Peer& peer, MultiplayerJoinRoomResponseType type) {
  const double now = now_();
  const std::string who = "Game server: socket " + std::to_string(peer.id) + " (" + peer.user_id +
                          ", " + peer.address + ")";
  const std::string until = " failed joins; its joins are refused for the rest of " +
                            std::to_string(static_cast<int>(options_.failed_join_window_seconds)) +
                            " seconds";
  if (CountFailure(peer.failed_joins, options_.failed_joins_per_socket, now)) {
    engine::Log::Warning(who + " had " + std::to_string(options_.failed_joins_per_socket) + until);
  }
  if (CountFailure(address_failed_joins_[peer.address], options_.failed_joins_per_address, now)) {
    engine::Log::Warning(who + ": its address had " +
                         std::to_string(options_.failed_joins_per_address) + until);
  }
  AnswerJoin(peer, type);
}

// Does nothing for a peer without a room. Otherwise the room ends for both players: a match does
// not go on with one of them, and a room still waiting gives up its code.
void Hub::LeaveRoom(Peer& peer, const std::string& why) {
  const std::shared_ptr<Room> room = peer.room.lock();
  if (!room) return;
  if (room->playing) {
    Seat& other = IsHost(*room, peer) ? room->guest : room->host;
    if (const auto opponent = other.peer.lock()) {
      Frame frame = Command(command::kOpponentDisconnected);
      frame["user_id"] = peer.user_id;
      opponent->Send(Dump(frame));
    }
    engine::Log::Info("Game server: room " + room->code + " ended: " + peer.user_id + " " + why);
  }
  EndRoom(*room);
}

void Hub::Publish(Peer& peer) {
  const std::shared_ptr<Room> room = peer.room.lock();
  const bool hosting = room && !room->playing && IsHost(*room, peer);
  const double left = PublishCooldownLeft(peer.user_id);
  const bool published = hosting && left <= 0;
  if (published) {
    last_publish_[peer.user_id] = now_();
    engine::Log::Info("Game server: room " + room->code + " published by " + peer.user_id);
  }
  Frame answer = Command(command::kPublishRoomDiscordResponse);
  answer["published"] = published;
  // Asked again, since publishing has just started the cooldown: with the default of 60 seconds, a
  // success answers 60, while a refusal 18 seconds later answers 42.
  answer["discord_publish_cooldown"] = PublishCooldownLeft(peer.user_id);
  peer.Send(Dump(answer));
}

void Hub::GameAction(Peer& peer, const engine::ContentNode& node) {
  const std::shared_ptr<Room> room = peer.room.lock();
  if (!room || !room->playing) return Bad(peer, "game_action outside a match");
  const engine::ContentNode action_node = node["action"];
  const auto action = ParseEncounterAction(action_node.As<std::string>());
  if (!action) action_node.Fail("is not an action: " + action_node.Quoted());
  const int turn = node.GetBetween<int>("turn", 0, std::numeric_limits<int>::max());
  // A late action is dropped silently, as it can cross with the dispatch on its way; one for a
  // future turn counts as a bad frame.
  if (turn != room->turn) {
    // A turn already dispatched is settled; one ahead has not opened.
    if (turn > room->turn) Bad(peer, "game_action for turn " + std::to_string(turn) +
                                         " while turn " + std::to_string(room->turn) + " is open");
    return;
  }
  Seat& seat = IsHost(*room, peer) ? room->host : room->guest;
  // The first action stands; a duellist cannot change it by sending another.
  if (seat.action) return;
  seat.action = *action;
  // Until both have chosen, neither is sent anything, so nobody learns the other's action early.
  if (room->host.action && room->guest.action) Dispatch(*room);
}

// Both seats must hold an action. The two ids used as member names differ, because JoinRoom keeps
// a host out of its own room.
void Hub::Dispatch(Room& room) {
  Frame frame = Command(command::kGameActionDispatch);
  frame[room.host.config.user_id] = EncounterActionName(*room.host.action);
  frame[room.guest.config.user_id] = EncounterActionName(*room.guest.action);
  frame["turn"] = room.turn;
  const std::string text = Dump(frame);
  // GetGameActions uses the turn as an index into this list, so each turn must add exactly one
  // entry, in order.
  room.dispatches.push_back(text);
  room.host.action.reset();
  room.guest.action.reset();
  ++room.turn;
  room.turn_opens_at = now_() + options_.turn_grace_seconds;
  ++counters_.dispatches;
  for (Seat* seat : {&room.host, &room.guest}) {
    if (const auto peer = seat->peer.lock()) peer->Send(text);
  }
}

void Hub::GetGameActions(Peer& peer, const engine::ContentNode& node) {
  const int turn = node.GetBetween<int>("turn", 0, std::numeric_limits<int>::max());
  const std::shared_ptr<Room> room = peer.room.lock();
  if (!room || !room->playing) return;
  // A turn not yet dispatched gets no answer. A settled one is sent again in the very text of its
  // dispatch.
  if (static_cast<std::size_t>(turn) < room->dispatches.size()) {
    peer.Send(room->dispatches[static_cast<std::size_t>(turn)]);
  }
}

void Hub::OpponentTimeout(Peer& peer) {
  const std::shared_ptr<Room> room = peer.room.lock();
  if (!room || !room->playing) return;
  const Seat& other = IsHost(*room, peer) ? room->guest : room->host;
  // A claim is ignored while the opponent still has time or once it has acted. Whether the
  // claimant has acted is not asked: TimeOut tells each player what applies.
  if (other.action || now_() < room->turn_opens_at + options_.turn_seconds) return;
  TimeOut(*room, peer.user_id + " claimed it");
}

void Hub::TimeOut(Room& room, const std::string& why) {
  for (Seat* seat : {&room.host, &room.guest}) {
    const Seat& other = seat == &room.host ? room.guest : room.host;
    const auto peer = seat->peer.lock();
    if (!peer) continue;
    // A player who chose nothing is told that its own time ran out; one who did choose is told
    // that the opponent is gone. If neither chose, both get the time-out. Both having chosen
    // cannot occur here, as Dispatch clears the actions at once.
    if (!seat->action) {
      peer->Send(Dump(Command(command::kActionTimeout)));
    } else {
      Frame frame = Command(command::kOpponentDisconnected);
      frame["user_id"] = other.config.user_id;
      peer->Send(Dump(frame));
    }
  }
  engine::Log::Info("Game server: room " + room.code + " timed out on turn " +
                    std::to_string(room.turn) + " (" + why + ")");
  EndRoom(room);
}

// The caller must hold a shared pointer to the room: the erase can drop the last other owner while
// room.code is in use.
void Hub::EndRoom(Room& room) {
  for (Seat* seat : {&room.host, &room.guest}) {
    if (const auto peer = seat->peer.lock()) peer->room.reset();
  }
  rooms_.erase(room.code);
  counters_.rooms = rooms_.size();
}

bool Hub::IsHost(const Room& room, const Peer& peer) {
  // Compares the objects themselves, not user ids. If the host's socket is gone, lock() gives null
  // and the answer is false.
  return room.host.peer.lock().get() == &peer;
}

// Six digits from 1 to 5 give 15,625 codes. With 4,096 of them taken, a draw is free about three
// times in four, so the loop normally ends after a few tries; the bound of 1000 keeps it from
// running on while the hub is locked.
std::optional<std::string> Hub::NewRoomCode() {
  std::uniform_int_distribution<int> digit(1, 5);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string code;
    for (std::size_t i = 0; i < kRoomCodeLength; ++i) code += static_cast<char>('0' + digit(random_));
    if (!rooms_.contains(code)) return code;
  }
  return std::nullopt;
}

// Never negative. It also forgets a cooldown that has run out, so the next call for that id finds
// no entry.
double Hub::PublishCooldownLeft(const std::string& user_id) {
  const auto found = last_publish_.find(user_id);
  if (found == last_publish_.end()) return 0;
  const double left = found->second + options_.publish_cooldown_seconds - now_();
  if (left > 0) return left;
  last_publish_.erase(found);
  return 0;
}

}  // namespace corvane::game_server
