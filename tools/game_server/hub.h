#pragma once

// The game server's rooms and players, apart from the sockets: the hub is handed each socket's
// opening, frames and closing, and answers through the socket's Send. One thread at a time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content.h"
#include "foundation/encounter/encounter_action.h"
#include "multiplayer/protocol/bad_frame_log.h"
#include "multiplayer/protocol/frame.h"
#include "multiplayer/protocol/multiplayer_records.h"
#include "tools/game_server/game_server.h"

namespace corvane::game_server {

struct Room;

// Failures counted in a window of time that opens at the first of them.
struct FailureWindow {
  double opened_at = 0;
  std::size_t count = 0;
};

// One client socket, as the hub sees it. Drop and Refuse end the socket; its closing reaches the
// hub later, through Closed, never from inside them. Ping's pong reaches it through Ponged.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Send(std::string text) = 0;
  virtual void Drop() = 0;
  // Ends the socket with a close frame that says why (try again later).
  virtual void Refuse(std::string why) = 0;
  // A WebSocket ping.
  virtual void Ping() = 0;
  virtual std::shared_ptr<Peer> Self() = 0;

  std::uint64_t id = 0;
  // What the per-address limits count by; set before Opened.
  std::string address;
  // Empty until a verify_client stated it (and, for an id another socket holds, until the seat
  // is handed over).
  std::string user_id;
  // The id a verify_client asked for while another socket holds it.
  std::string claimed_user_id;
  std::weak_ptr<Room> room;
  double tokens = 0;
  double tokens_at = 0;
  FailureWindow failed_joins;
};

struct Seat {
  std::weak_ptr<Peer> peer;
  MultiplayerPlayerConfig config;
  std::optional<EncounterAction> action;  // this turn's
};

struct Room {
  std::string code;
  Seat host;
  Seat guest;
  bool playing = false;
  int turn = 0;
  std::vector<std::string> dispatches;  // by turn
  double turn_opens_at = 0;
};

struct Counters {
  std::atomic<std::size_t> sockets{0};
  std::atomic<std::size_t> rooms{0};
  std::atomic<std::uint64_t> frames{0};
  std::atomic<std::uint64_t> bad_frames{0};
  std::atomic<std::uint64_t> dispatches{0};
  std::atomic<std::uint64_t> matches_started{0};
  std::atomic<std::uint64_t> refused_sockets{0};
  std::atomic<std::uint64_t> accept_failures{0};
  std::atomic<std::uint64_t> refused_joins{0};
  std::atomic<std::uint64_t> refused_seats{0};
};

// The user id a game sends before it knows its own: nobody's. Any number of sockets may verify
// with it; it never takes a seat and never costs one.
inline constexpr std::string_view kNoIdentity = "dummy";

double SteadyNow();

// Every room and player, touched by one thread at a time (the server holds a lock around it).
class Hub {
 public:
  Hub(const Options& options, Counters& counters, Clock now = SteadyNow,
      std::uint32_t seed = std::random_device{}());

  bool Admit() const { return peers_.size() < options_.max_sockets; }
  void Opened(const std::shared_ptr<Peer>& peer);
  void Closed(const std::shared_ptr<Peer>& peer);
  // A frame the socket refused before reading it (too large, binary).
  void Dropped(Peer& peer, const std::string& why) { Bad(peer, why); }
  // The first half of a frame's handling, which touches only the frame and its own socket's
  // rate: the server makes it on the socket's own strand before it takes the hub's lock.
  struct Incoming {
    bool over_rate = false;  // the frame was not even parsed
    std::optional<ParsedFrame> frame;
    std::string error;  // why there is no frame
  };
  Incoming Read(Peer& peer, std::string text) const;
  void Received(const std::shared_ptr<Peer>& peer, Incoming incoming);
  void Received(const std::shared_ptr<Peer>& peer, std::string text) {
    Received(peer, Read(*peer, std::move(text)));
  }
  // A pong from the socket: it is alive.
  void Ponged(const std::shared_ptr<Peer>& peer);
  // Ends turns nobody claimed, long after their time, and hands over the seats whose holders did
  // not answer their ping.
  void Tick();

  std::size_t room_count() const { return rooms_.size(); }

 private:
  bool TakeToken(Peer& peer) const;
  void Bad(Peer& peer, const std::string& why);
  void Handle(const std::shared_ptr<Peer>& peer, const ParsedFrame& frame);
  void Verify(const std::shared_ptr<Peer>& peer, const engine::ContentNode& node);
  void AnswerVerify(Peer& peer, bool verified);
  void TakeSeat(const std::shared_ptr<Peer>& peer, const std::string& user_id);
  void RefuseSeat(Peer& peer, const std::string& user_id);
  // The holder of a claimed id never answered: it goes, and the socket that asked takes its seat.
  void HandOver(const std::string& user_id);
  std::shared_ptr<Peer> Holder(const std::string& user_id) const;
  MultiplayerPlayerConfig ReadPlayer(const Peer& peer, const engine::ContentNode& node);
  void HostRoom(Peer& peer, const engine::ContentNode& node);
  void JoinRoom(Peer& peer, const engine::ContentNode& node);
  void AnswerJoin(Peer& peer, MultiplayerJoinRoomResponseType type);
  // Room codes are few: a socket or an address that failed too many joins lately is not heard.
  bool JoinsBarred(Peer& peer);
  void FailedJoin(Peer& peer, MultiplayerJoinRoomResponseType type);
  // The player leaves its room: a room still waiting closes, a match in play is the opponent's.
  void LeaveRoom(Peer& peer, const std::string& why);
  void Publish(Peer& peer);
  void GameAction(Peer& peer, const engine::ContentNode& node);
  void Dispatch(Room& room);
  void GetGameActions(Peer& peer, const engine::ContentNode& node);
  // A claim is only taken once the opponent's time is really over on the server's own clock.
  void OpponentTimeout(Peer& peer);
  // Whoever has not acted on the open turn loses; when neither has, both do.
  void TimeOut(Room& room, const std::string& why);
  void EndRoom(Room& room);
  static bool IsHost(const Room& room, const Peer& peer);
  std::optional<std::string> NewRoomCode();
  double PublishCooldownLeft(const std::string& user_id);

  const Options& options_;
  Counters& counters_;
  Clock now_;
  std::mt19937 random_;
  std::uint64_t next_peer_id_ = 0;
  std::unordered_set<std::shared_ptr<Peer>> peers_;
  std::unordered_map<std::string, std::weak_ptr<Peer>> users_;
  // A socket that asked for a held id, and since when, by that id.
  struct Claim {
    std::weak_ptr<Peer> claimant;
    double since = 0;
  };
  std::unordered_map<std::string, Claim> claims_;
  std::unordered_map<std::string, FailureWindow> address_failed_joins_;
  std::unordered_map<std::string, std::shared_ptr<Room>> rooms_;
  std::unordered_map<std::string, double> last_publish_;
  BadFrameLog bad_log_;
};

}  // namespace corvane::game_server
