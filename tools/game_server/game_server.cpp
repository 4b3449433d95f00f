#include "tools/game_server/game_server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content.h"
#include "engine/log.h"
#include "multiplayer/protocol/bad_frame_log.h"
#include "multiplayer/protocol/frame.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/protocol/multiplayer_records.h"

namespace corvane::game_server {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Frame = nlohmann::ordered_json;

namespace {

constexpr int kClientVersion = 1;
constexpr std::size_t kRoomCodeLength = 6;
constexpr std::size_t kMaxNameBytes = 256;
// A client that stops reading is dropped before its frames pile up.
constexpr std::size_t kMaxQueuedFrames = 256;
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;
constexpr auto kTlsHandshakeTimeout = std::chrono::seconds(10);
constexpr auto kTick = std::chrono::milliseconds(250);

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsLoopback(const std::string& host) {
  boost::system::error_code error;
  const net::ip::address address = net::ip::make_address(host, error);
  return !error && address.is_loopback();
}

class Hub;
struct Room;

// One client socket, as the hub sees it.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Send(std::string text) = 0;
  virtual void Drop() = 0;
  virtual std::shared_ptr<Peer> Self() = 0;

  std::uint64_t id = 0;
  // Empty until a verify_client stated it.
  std::string user_id;
  std::weak_ptr<Room> room;
  double tokens = 0;
  double tokens_at = 0;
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
};

std::string Dump(const Frame& frame) { return frame.dump(); }

Frame Command(std::string_view name) {
  Frame frame = Frame::object();
  frame[command::kCommandMember] = name;
  return frame;
}

// Every room and player, touched only on the server's one thread.
class Hub {
 public:
  Hub(const Options& options, Counters& counters)
      : options_(options), counters_(counters), random_(std::random_device{}()) {}

  bool Admit() const { return peers_.size() < options_.max_sockets; }

  void Opened(const std::shared_ptr<Peer>& peer) {
    peer->id = ++next_peer_id_;
    peer->tokens = options_.frames_per_second * 2;
    peer->tokens_at = Now();
    peers_.insert(peer);
    counters_.sockets = peers_.size();
  }

  void Closed(const std::shared_ptr<Peer>& peer) {
    LeaveRoom(*peer, "disconnected");
    if (!peer->user_id.empty()) {
      const auto found = users_.find(peer->user_id);
      if (found != users_.end() && found->second.lock() == peer) users_.erase(found);
    }
    peers_.erase(peer);
    counters_.sockets = peers_.size();
  }

  void Dropped(Peer& peer, const std::string& why) { Bad(peer, why); }

  void Received(const std::shared_ptr<Peer>& peer, std::string text) {
    ++counters_.frames;
    if (!TakeToken(*peer)) {
      Bad(*peer, "more frames than " + std::to_string(options_.frames_per_second) + " a second");
      return;
    }
    try {
      ParsedFrame frame = ParseFrame(std::move(text), "frame");
      Handle(peer, frame);
    } catch (const engine::ContentError& error) {
      Bad(*peer, error.what());
    } catch (const std::exception& error) {
      Bad(*peer, std::string("a frame could not be handled: ") + error.what());
    }
  }

  // Ends turns nobody claimed, long after their time.
  void Tick() {
    const double now = Now();
    std::vector<std::shared_ptr<Room>> overdue;
    for (const auto& [code, room] : rooms_) {
      if (room->playing &&
          now >= room->turn_opens_at + options_.turn_seconds + options_.unclaimed_timeout_seconds) {
        overdue.push_back(room);
      }
    }
    for (const auto& room : overdue) TimeOut(*room, "nobody claimed the turn");
  }

  void DropAll() {
    const auto live = peers_;
    for (const auto& peer : live) peer->Drop();
  }

 private:
  bool TakeToken(Peer& peer) {
    const double now = Now();
    const double burst = options_.frames_per_second * 2;
    peer.tokens = std::min(burst, peer.tokens + (now - peer.tokens_at) * options_.frames_per_second);
    peer.tokens_at = now;
    if (peer.tokens < 1) return false;
    peer.tokens -= 1;
    return true;
  }

  void Bad(Peer& peer, const std::string& why) {
    ++counters_.bad_frames;
    bad_log_.Report("Game server: socket " + std::to_string(peer.id) + " (" +
                        (peer.user_id.empty() ? std::string("unverified") : peer.user_id) +
                        "): " + why,
                    Now());
  }

  void Handle(const std::shared_ptr<Peer>& peer, const ParsedFrame& frame) {
    const std::string& name = frame.command;
    if (name == command::kVerifyClient) return Verify(peer, frame.node);
    if (peer->user_id.empty()) return Bad(*peer, name + " before verify_client");
    const std::string stated = frame.node.GetOr<std::string>("user_id", std::string());
    if (stated != peer->user_id) {
      return Bad(*peer, name + " for the user id \"" + engine::Excerpt(stated, 64) +
                            "\", not the socket's own");
    }
    if (name == command::kHostRoom) return HostRoom(*peer, frame.node);
    if (name == command::kJoinRoom) return JoinRoom(*peer, frame.node);
    if (name == command::kLeaveRoom) return LeaveRoom(*peer, "left");
    if (name == command::kUserDisconnect) return LeaveRoom(*peer, "forfeited");
    if (name == command::kPublishRoomDiscord) return Publish(*peer);
    if (name == command::kGameAction) return GameAction(*peer, frame.node);
    if (name == command::kGetGameActions) return GetGameActions(*peer, frame.node);
    if (name == command::kOpponentTimeout) return OpponentTimeout(*peer);
    // Room codes are never listed: a code is the only key to a room.
    if (name == command::kGetRoomList) return;
    Bad(*peer, "an unknown command \"" + engine::Excerpt(name, 64) + "\"");
  }

  void Verify(const std::shared_ptr<Peer>& peer, const engine::ContentNode& node) {
    const std::string user_id = node.Get<std::string>("user_id");
    const int version = node.Get<int>("version");
    if (!IsValidUserId(user_id)) return Bad(*peer, "verify_client with a malformed user id");
    if (!peer->user_id.empty() && peer->user_id != user_id) {
      return Bad(*peer, "verify_client with a second user id");
    }
    const bool verified = version >= kClientVersion;
    if (verified && peer->user_id.empty()) {
      // The newest socket of a player is the player: an older one (a connection the client
      // already gave up) goes.
      if (const auto older = users_[user_id].lock(); older && older != peer) {
        engine::Log::Info("Game server: " + user_id + " connected again; the older socket goes");
        users_.erase(user_id);
        older->Drop();
      }
      peer->user_id = user_id;
      users_[user_id] = peer;
    }
    Frame answer = Command(command::kVerifyClientResponse);
    answer["verified"] = verified;
    peer->Send(Dump(answer));
  }

  MultiplayerPlayerConfig ReadPlayer(const Peer& peer, const engine::ContentNode& node) {
    MultiplayerPlayerConfig player = ReadPlayerConfig(node);
    if (player.name.size() > kMaxNameBytes) node["name"].Fail("is longer than a name can be");
    player.is_bot = false;
    player.user_id = peer.user_id;
    return player;
  }

  void HostRoom(Peer& peer, const engine::ContentNode& node) {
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
    rooms_[*code] = room;
    counters_.rooms = rooms_.size();
    peer.room = room;
    Frame answer = Command(command::kHostGameResponse);
    answer["room_id"] = *code;
    answer["discord_publish_cooldown"] = PublishCooldownLeft(peer.user_id);
    peer.Send(Dump(answer));
  }

  void JoinRoom(Peer& peer, const engine::ContentNode& node) {
    MultiplayerPlayerConfig player = ReadPlayer(peer, node);
    const std::string code = node.GetOr<std::string>("room", std::string());
    const auto found = rooms_.find(code);
    // A room is never joined by its own host, on this socket or on another of the same player.
    const bool joinable =
        found != rooms_.end() && found->second->host.config.user_id != peer.user_id;
    if (!joinable) return AnswerJoin(peer, MultiplayerJoinRoomResponseType::NotFound);
    const std::shared_ptr<Room> room = found->second;
    if (room->playing || !room->guest.peer.expired()) {
      return AnswerJoin(peer, MultiplayerJoinRoomResponseType::InProgress);
    }
    LeaveRoom(peer, "joined another room");
    const std::shared_ptr<Peer> host = room->host.peer.lock();
    if (!host) return AnswerJoin(peer, MultiplayerJoinRoomResponseType::NotFound);
    room->guest.peer = peer.Self();
    room->guest.config = std::move(player);
    room->playing = true;
    room->turn_opens_at = Now() + options_.first_turn_grace_seconds;
    peer.room = room;
    ++counters_.matches_started;

    MultiplayerGameStartData start;
    start.users = {room->host.config, room->guest.config};
    Frame frame = Command(command::kStartGame);
    frame["users"] = GameStartDataJson(start)["users"];
    const std::string text = Dump(frame);
    host->Send(text);
    peer.Send(text);
    // After start_game: the lobby stops listening for it at the first join answer.
    AnswerJoin(peer, MultiplayerJoinRoomResponseType::Success);
  }

  void AnswerJoin(Peer& peer, MultiplayerJoinRoomResponseType type) {
    Frame answer = Command(command::kJoinRoomResponse);
    answer["joined"] = type == MultiplayerJoinRoomResponseType::Success;
    answer["response_type"] = static_cast<int>(type);
    peer.Send(Dump(answer));
  }

  // The player leaves its room: a room still waiting closes, a match in play is the opponent's.
  void LeaveRoom(Peer& peer, const std::string& why) {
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

  void Publish(Peer& peer) {
    const std::shared_ptr<Room> room = peer.room.lock();
    const bool hosting = room && !room->playing && IsHost(*room, peer);
    const double left = PublishCooldownLeft(peer.user_id);
    const bool published = hosting && left <= 0;
    if (published) {
      last_publish_[peer.user_id] = Now();
      engine::Log::Info("Game server: room " + room->code + " published by " + peer.user_id);
    }
    Frame answer = Command(command::kPublishRoomDiscordResponse);
    answer["published"] = published;
    answer["discord_publish_cooldown"] = PublishCooldownLeft(peer.user_id);
    peer.Send(Dump(answer));
  }

  void GameAction(Peer& peer, const engine::ContentNode& node) {
    const std::shared_ptr<Room> room = peer.room.lock();
    if (!room || !room->playing) return Bad(peer, "game_action outside a match");
    const engine::ContentNode action_node = node["action"];
    const auto action = ParseEncounterAction(action_node.As<std::string>());
    if (!action) action_node.Fail("is not an action: " + action_node.Quoted());
    const int turn = node.GetBetween<int>("turn", 0, std::numeric_limits<int>::max());
    if (turn != room->turn) {
      // A turn already dispatched is settled; one ahead has not opened.
      if (turn > room->turn) Bad(peer, "game_action for turn " + std::to_string(turn) +
                                           " while turn " + std::to_string(room->turn) + " is open");
      return;
    }
    Seat& seat = IsHost(*room, peer) ? room->host : room->guest;
    if (seat.action) return;
    seat.action = *action;
    if (room->host.action && room->guest.action) Dispatch(*room);
  }

  void Dispatch(Room& room) {
    Frame frame = Command(command::kGameActionDispatch);
    frame[room.host.config.user_id] = EncounterActionName(*room.host.action);
    frame[room.guest.config.user_id] = EncounterActionName(*room.guest.action);
    frame["turn"] = room.turn;
    const std::string text = Dump(frame);
    room.dispatches.push_back(text);
    room.host.action.reset();
    room.guest.action.reset();
    ++room.turn;
    room.turn_opens_at = Now() + options_.turn_grace_seconds;
    ++counters_.dispatches;
    for (Seat* seat : {&room.host, &room.guest}) {
      if (const auto peer = seat->peer.lock()) peer->Send(text);
    }
  }

  void GetGameActions(Peer& peer, const engine::ContentNode& node) {
    const int turn = node.GetBetween<int>("turn", 0, std::numeric_limits<int>::max());
    const std::shared_ptr<Room> room = peer.room.lock();
    if (!room || !room->playing) return;
    if (static_cast<std::size_t>(turn) < room->dispatches.size()) {
      peer.Send(room->dispatches[static_cast<std::size_t>(turn)]);
    }
  }

  // A claim is only taken once the opponent's time is really over on the server's own clock.
  void OpponentTimeout(Peer& peer) {
    const std::shared_ptr<Room> room = peer.room.lock();
    if (!room || !room->playing) return;
    const Seat& other = IsHost(*room, peer) ? room->guest : room->host;
    if (other.action || Now() < room->turn_opens_at + options_.turn_seconds) return;
    TimeOut(*room, peer.user_id + " claimed it");
  }

  // Whoever has not acted on the open turn loses; when neither has, both do.
  void TimeOut(Room& room, const std::string& why) {
    for (Seat* seat : {&room.host, &room.guest}) {
      const Seat& other = seat == &room.host ? room.guest : room.host;
      const auto peer = seat->peer.lock();
      if (!peer) continue;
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

  void EndRoom(Room& room) {
    for (Seat* seat : {&room.host, &room.guest}) {
      if (const auto peer = seat->peer.lock()) peer->room.reset();
    }
    rooms_.erase(room.code);
    counters_.rooms = rooms_.size();
  }

  static bool IsHost(const Room& room, const Peer& peer) {
    return room.host.peer.lock().get() == &peer;
  }

  std::optional<std::string> NewRoomCode() {
    std::uniform_int_distribution<int> digit(1, 5);
    for (int attempt = 0; attempt < 1000; ++attempt) {
      std::string code;
      for (std::size_t i = 0; i < kRoomCodeLength; ++i) code += static_cast<char>('0' + digit(random_));
      if (!rooms_.contains(code)) return code;
    }
    return std::nullopt;
  }

  double PublishCooldownLeft(const std::string& user_id) {
    const auto found = last_publish_.find(user_id);
    if (found == last_publish_.end()) return 0;
    const double left = found->second + options_.publish_cooldown_seconds - Now();
    if (left > 0) return left;
    last_publish_.erase(found);
    return 0;
  }

  const Options& options_;
  Counters& counters_;
  std::mt19937 random_;
  std::uint64_t next_peer_id_ = 0;
  std::unordered_set<std::shared_ptr<Peer>> peers_;
  std::unordered_map<std::string, std::weak_ptr<Peer>> users_;
  std::unordered_map<std::string, std::shared_ptr<Room>> rooms_;
  std::unordered_map<std::string, double> last_publish_;
  BadFrameLog bad_log_;
};

// One socket: the TLS and WebSocket handshakes, then frames in (each checked for size and kind)
// and frames out, one write at a time, until either side ends it.
template <bool kSecure>
class PeerSession final : public Peer, public std::enable_shared_from_this<PeerSession<kSecure>> {
 public:
  using Stream = std::conditional_t<kSecure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                    websocket::stream<beast::tcp_stream>>;

  PeerSession(tcp::socket&& socket, ssl::context* tls, Hub& hub)
      : ws_(MakeStream(std::move(socket), tls)), hub_(hub) {}

  void Run() {
    if constexpr (kSecure) {
      beast::get_lowest_layer(ws_).expires_after(kTlsHandshakeTimeout);
      ws_.next_layer().async_handshake(
          ssl::stream_base::server,
          beast::bind_front_handler(&PeerSession::OnTlsHandshake, this->shared_from_this()));
    } else {
      Accept();
    }
  }

  void Send(std::string text) override {
    if (!accepted_ || ended_) return;
    if (writes_.size() >= kMaxQueuedFrames) {
      engine::Log::Warning("Game server: socket " + std::to_string(id) +
                           " does not read its frames; it is dropped");
      Drop();
      return;
    }
    writes_.push_back(std::move(text));
    if (writes_.size() == 1) Write();
  }

  std::shared_ptr<Peer> Self() override { return this->shared_from_this(); }

  void Drop() override {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  static Stream MakeStream(tcp::socket&& socket, ssl::context* tls) {
    if constexpr (kSecure) {
      return Stream(std::move(socket), *tls);
    } else {
      (void)tls;
      return Stream(std::move(socket));
    }
  }

  void OnTlsHandshake(beast::error_code error) {
    if (error) return Finish();
    Accept();
  }

  void Accept() {
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxMessageBytes);
    ws_.async_accept(beast::bind_front_handler(&PeerSession::OnAccept, this->shared_from_this()));
  }

  void OnAccept(beast::error_code error) {
    if (error) return Finish();
    accepted_ = true;
    hub_.Opened(this->shared_from_this());
    ws_.text(true);
    Read();
  }

  void Read() {
    ws_.async_read_some(buffer_, kReadChunk,
                        beast::bind_front_handler(&PeerSession::OnRead, this->shared_from_this()));
  }

  void OnRead(beast::error_code error, std::size_t) {
    if (error) return Finish();
    if (!oversized_ && buffer_.size() > kMaxFrameBytes) oversized_ = true;
    if (oversized_) {
      dropped_bytes_ += buffer_.size();
      buffer_.consume(buffer_.size());
    }
    if (!ws_.is_message_done()) return Read();
    if (oversized_) {
      hub_.Dropped(*this, "a frame of " + std::to_string(dropped_bytes_) + " bytes, over the cap");
    } else if (!ws_.got_text()) {
      hub_.Dropped(*this, "a binary frame");
    } else {
      hub_.Received(this->shared_from_this(), beast::buffers_to_string(buffer_.data()));
    }
    buffer_.consume(buffer_.size());
    oversized_ = false;
    dropped_bytes_ = 0;
    if (!ended_) Read();
  }

  void Write() {
    ws_.async_write(net::buffer(writes_.front()),
                    beast::bind_front_handler(&PeerSession::OnWrite, this->shared_from_this()));
  }

  void OnWrite(beast::error_code error, std::size_t) {
    if (error) {
      Drop();
      return;
    }
    writes_.pop_front();
    if (!writes_.empty()) Write();
  }

  void Finish() {
    if (ended_) return;
    ended_ = true;
    Drop();
    if (accepted_) hub_.Closed(this->shared_from_this());
  }

  Stream ws_;
  Hub& hub_;
  beast::flat_buffer buffer_;
  std::deque<std::string> writes_;
  bool oversized_ = false;
  std::size_t dropped_bytes_ = 0;
  bool accepted_ = false;
  bool ended_ = false;
};

}  // namespace

struct Server::State {
  explicit State(Options given)
      : options(std::move(given)), context(1), acceptor(context), ticker(context),
        hub(options, counters) {}

  void Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      if (error) {
        if (acceptor.is_open()) Accept();
        return;
      }
      if (!hub.Admit()) {
        beast::error_code ignored;
        socket.close(ignored);
      } else if (tls) {
        std::make_shared<PeerSession<true>>(std::move(socket), &*tls, hub)->Run();
      } else {
        std::make_shared<PeerSession<false>>(std::move(socket), nullptr, hub)->Run();
      }
      Accept();
    });
  }

  void Tick() {
    ticker.expires_after(kTick);
    ticker.async_wait([this](beast::error_code error) {
      if (error) return;
      hub.Tick();
      Tick();
    });
  }

  Options options;
  Counters counters;
  net::io_context context;
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor;
  net::steady_timer ticker;
  Hub hub;
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread thread;
  std::uint16_t port = 0;
  std::mutex stop_mutex;
  bool started = false;
};

Server::Server(Options options) : state_(std::make_shared<State>(std::move(options))) {}

Server::~Server() { Stop(); }

void Server::Start() {
  State& state = *state_;
  const Options& options = state.options;
  const bool secure = !options.cert_file.empty() || !options.key_file.empty();
  if (secure) {
    if (options.cert_file.empty() || options.key_file.empty()) {
      throw std::runtime_error("wss needs both a certificate and a key");
    }
    try {
      state.tls.emplace(ssl::context::tls_server);
      SSL_CTX_set_min_proto_version(state.tls->native_handle(), TLS1_2_VERSION);
      state.tls->use_certificate_chain_file(options.cert_file);
      state.tls->use_private_key_file(options.key_file, ssl::context::pem);
    } catch (const std::exception& error) {
      throw std::runtime_error("the certificate or key does not load: " + std::string(error.what()));
    }
  } else if (!IsLoopback(options.host)) {
    throw std::runtime_error("plain ws is served on a loopback address only; give a certificate "
                             "and key for " + options.host);
  }
  beast::error_code error;
  const net::ip::address address = net::ip::make_address(options.host, error);
  if (error) throw std::runtime_error("\"" + options.host + "\" is not an IP address");
  const tcp::endpoint endpoint(address, options.port);
  state.acceptor.open(endpoint.protocol());
  state.acceptor.set_option(net::socket_base::reuse_address(true));
  state.acceptor.bind(endpoint, error);
  if (error) {
    throw std::runtime_error("cannot listen on " + options.host + ":" +
                             std::to_string(options.port) + ": " + error.message());
  }
  state.acceptor.listen(net::socket_base::max_listen_connections);
  state.port = state.acceptor.local_endpoint().port();
  state.work.emplace(state.context.get_executor());
  state.Accept();
  state.Tick();
  state.started = true;
  state.thread = std::thread([&state] {
    try {
      state.context.run();
    } catch (const std::exception& failure) {
      engine::Log::Error(std::string("Game server stopped: ") + failure.what());
    }
  });
}

void Server::Stop() {
  State& state = *state_;
  std::lock_guard lock(state.stop_mutex);
  if (!state.started) return;
  state.started = false;
  net::post(state.context, [&state] {
    beast::error_code ignored;
    state.acceptor.close(ignored);
    state.ticker.cancel();
    state.hub.DropAll();
  });
  state.work.reset();
  if (state.thread.joinable()) state.thread.join();
}

std::uint16_t Server::port() const { return state_->port; }

bool Server::secure() const { return state_->tls.has_value(); }

Stats Server::stats() const {
  const Counters& counters = state_->counters;
  return {counters.sockets.load(),  counters.rooms.load(),      counters.frames.load(),
          counters.bad_frames.load(), counters.dispatches.load(), counters.matches_started.load()};
}

}  // namespace corvane::game_server
