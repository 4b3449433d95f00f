#include "tools/game_server/game_server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "multiplayer/protocol/frame.h"
#include "tools/game_server/hub.h"

namespace corvane::game_server {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

// A client that stops reading is dropped before its frames pile up.
constexpr std::size_t kMaxQueuedFrames = 256;
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;
constexpr auto kTlsHandshakeTimeout = std::chrono::seconds(10);
constexpr int kMaxThreads = 64;
// A failed accept waits this long before the next, doubling up to the longest.
constexpr auto kFirstAcceptWait = std::chrono::milliseconds(50);
constexpr auto kLongestAcceptWait = std::chrono::seconds(1);

bool IsLoopback(const std::string& host) {
  boost::system::error_code error;
  const net::ip::address address = net::ip::make_address(host, error);
  return !error && address.is_loopback();
}

net::ip::address Unmapped(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  }
  return address;
}

// What the per-address limits count by: an IPv4 address, or the /64 network of an IPv6 one, which
// a home or a phone usually has whole.
std::string AddressKey(const net::ip::address& given) {
  const net::ip::address address = Unmapped(given);
  if (address.is_v4()) return address.to_string();
  net::ip::address_v6::bytes_type bytes = address.to_v6().to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return net::ip::address_v6(bytes).to_string() + "/64";
}

// Sockets held per remote address, from the accept to the session's end. Shared with the
// sessions' slots, which may go after the server's state.
class AddressBook : public std::enable_shared_from_this<AddressBook> {
 public:
  class Slot {
   public:
    Slot(std::shared_ptr<AddressBook> book, std::string key)
        : book_(std::move(book)), key_(std::move(key)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { book_->Release(key_); }

   private:
    std::shared_ptr<AddressBook> book_;
    std::string key_;
  };

  // A slot for one more socket from `key`; none when it holds `limit` already.
  std::unique_ptr<Slot> Take(const std::string& key, std::size_t limit) {
    std::lock_guard lock(mutex_);
    const auto found = held_.find(key);
    if (found != held_.end() && found->second >= limit) return nullptr;
    ++held_[key];
    ++total_;
    return std::make_unique<Slot>(shared_from_this(), key);
  }

  std::size_t total() const {
    std::lock_guard lock(mutex_);
    return total_;
  }

 private:
  void Release(const std::string& key) {
    std::lock_guard lock(mutex_);
    --total_;
    if (const auto found = held_.find(key); found != held_.end() && --found->second == 0) {
      held_.erase(found);
    }
  }

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::size_t> held_;
  std::size_t total_ = 0;
};

// The hub and the one lock that the serving threads take to reach it.
class LockedHub {
 public:
  LockedHub(const Options& options, Counters& counters)
      : hub_(options, counters, options.clock ? options.clock : Clock(SteadyNow)) {}

  // The mutex is not recursive, so the work must not call With again. A session's Send and Drop
  // only post to its strand, which lets the hub call them while the lock is held. The plain auto
  // return type copies a result out rather than letting a reference into the hub escape the lock.
  template <class Work>
  auto With(Work&& work) {
    std::lock_guard lock(mutex_);
    return work(hub_);
  }

  // Without the lock: it touches only the frame and its own socket, on that socket's strand.
  Hub::Incoming Read(Peer& peer, std::string text) const { return hub_.Read(peer, std::move(text)); }

 private:
  std::mutex mutex_;
  Hub hub_;
};

// One socket: the TLS and WebSocket handshakes, then frames in (each checked for size and kind)
// and frames out, one write at a time, until either side ends it. All its work runs on its own
// strand; the hub, which sends and drops from whichever thread holds it, posts to that strand,
// so a socket's frames leave in the order the hub sent them.
template <bool kSecure>
class PeerSession final : public Peer, public std::enable_shared_from_this<PeerSession<kSecure>> {
 public:
  using Stream = std::conditional_t<kSecure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                    websocket::stream<beast::tcp_stream>>;

  PeerSession(tcp::socket&& socket, ssl::context* tls, LockedHub& hub, std::string address_key,
              std::unique_ptr<AddressBook::Slot> slot)
      : ws_(MakeStream(std::move(socket), tls)), hub_(hub), slot_(std::move(slot)) {
    address = std::move(address_key);
  }

  // Called on the acceptor's thread, while the socket may belong to another context, so the first
  // step is posted to the socket's own strand. The captured pointer keeps the session alive; from
  // then on its pending handlers do.
  void Run() {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
  }

  void Send(std::string text) override {
    net::post(ws_.get_executor(), [self = this->shared_from_this(), text = std::move(text)]() mutable {
      self->QueueWrite(std::move(text));
    });
  }

  std::shared_ptr<Peer> Self() override { return this->shared_from_this(); }

  // Closing the socket makes the pending read fail, and that failure leads to Finish, which tells
  // the hub. Nothing here reaches the hub directly.
  void Drop() override {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->Close(); });
  }

  void Refuse(std::string why) override {
    net::post(ws_.get_executor(),
              [self = this->shared_from_this(), why = std::move(why)] { self->CloseWith(why); });
  }

  void Ping() override {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->SendPing(); });
  }

 private:
  // A secure session needs a non-null tls, which is dereferenced here; a plain one ignores it.
  static Stream MakeStream(tcp::socket&& socket, ssl::context* tls) {
    if constexpr (kSecure) {
      return Stream(std::move(socket), *tls);
    } else {
      (void)tls;
      return Stream(std::move(socket));
    }
  }

  void Begin() {
    if constexpr (kSecure) {
      // A client that connects and then stays silent fails the handshake when this runs out.
      beast::get_lowest_layer(ws_).expires_after(kTlsHandshakeTimeout);
      ws_.next_layer().async_handshake(
          ssl::stream_base::server,
          beast::bind_front_handler(&PeerSession::OnTlsHandshake, this->shared_from_this()));
    } else {
      Accept();
    }
  }

  void QueueWrite(std::string text) {
    if (!accepted_ || ended_ || closing_) return;
    if (writes_.size() >= kMaxQueuedFrames) {
      engine::Log::Warning("Game server: socket " + std::to_string(id) +
                           " does not read its frames; it is dropped");
      Close();
      return;
    }
    writes_.push_back(std::move(text));
    if (writes_.size() == 1) Write();
  }

  // Closes the TCP socket outright, with no WebSocket closing handshake. Closing twice does no
  // harm, as the error is ignored.
  void Close() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  // The closing handshake; the read loop then ends as for any close.
  void CloseWith(const std::string& why) {
    if (!accepted_ || ended_ || closing_) return;
    closing_ = true;
    ws_.async_close(websocket::close_reason(websocket::close_code::try_again_later, why),
                    [self = this->shared_from_this()](beast::error_code) { self->Close(); });
  }

  // One ping at a time: a second, while the first is still on its way, would tell nothing more.
  void SendPing() {
    if (!accepted_ || ended_ || closing_ || pinging_) return;
    pinging_ = true;
    ws_.async_ping({}, [self = this->shared_from_this()](beast::error_code error) {
      self->pinging_ = false;
      if (error) self->Close();
    });
  }

  void OnTlsHandshake(beast::error_code error) {
    if (error) return Finish();
    Accept();
  }

  void Accept() {
    // The WebSocket stream has its own timeouts for the handshake and for idle peers, and Beast
    // requires the lower layer's timer to be off while they are in use.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxMessageBytes);
    ws_.async_accept(beast::bind_front_handler(&PeerSession::OnAccept, this->shared_from_this()));
  }

  void OnAccept(beast::error_code error) {
    if (error) return Finish();
    accepted_ = true;
    hub_.With([&](Hub& hub) { hub.Opened(this->shared_from_this()); });
    // Called from inside a read, on this strand.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::pong) return;
      hub_.With([&](Hub& hub) { hub.Ponged(this->shared_from_this()); });
    });
    ws_.text(true);
    Read();
  }

  void Read() {
    ws_.async_read_some(buffer_, kReadChunk,
                        beast::bind_front_handler(&PeerSession::OnRead, this->shared_from_this()));
  }

  void OnRead(beast::error_code error, std::size_t) {
    if (error) return Finish();
    // Once set, the flag holds until the message ends, so the later pieces are thrown away too,
    // even though the buffer is small again.
    if (!oversized_ && buffer_.size() > kMaxFrameBytes) oversized_ = true;
    if (oversized_) {
      // The first time this adds everything buffered so far, then each later piece, so the sum is
      // the length of the whole message.
      dropped_bytes_ += buffer_.size();
      buffer_.consume(buffer_.size());
    }
    // Only a piece of the message has come; keep what is buffered and read on.
    if (!ws_.is_message_done()) return Read();
    if (oversized_) {
      const std::string why = "a frame of " + std::to_string(dropped_bytes_) + " bytes, over the cap";
      hub_.With([&](Hub& hub) { hub.Dropped(*this, why); });
    } else if (!ws_.got_text()) {
      hub_.With([&](Hub& hub) { hub.Dropped(*this, "a binary frame"); });
    } else {
      // Done before the lock is taken, so work on one frame does not hold up the other threads.
      Hub::Incoming incoming = hub_.Read(*this, beast::buffers_to_string(buffer_.data()));
      hub_.With([&](Hub& hub) { hub.Received(this->shared_from_this(), std::move(incoming)); });
    }
    buffer_.consume(buffer_.size());
    oversized_ = false;
    dropped_bytes_ = 0;
    // The next read starts only after the hub has had this frame, which keeps one socket's frames
    // in order.
    if (!ended_) Read();
  }

  void Write() {
    ws_.async_write(net::buffer(writes_.front()),
                    beast::bind_front_handler(&PeerSession::OnWrite, this->shared_from_this()));
  }

  // A failed write only closes the socket; the read side then sees the error and ends the session
  // through Finish.
  void OnWrite(beast::error_code error, std::size_t) {
    if (error) {
      Close();
      return;
    }
    writes_.pop_front();
    if (!writes_.empty()) Write();
  }

  // The hub hears of the end at most once, and not at all for a socket that failed in its
  // handshakes.
  void Finish() {
    if (ended_) return;
    ended_ = true;
    Close();
    if (accepted_) hub_.With([&](Hub& hub) { hub.Closed(this->shared_from_this()); });
  }

  Stream ws_;
  LockedHub& hub_;
  const std::unique_ptr<AddressBook::Slot> slot_;
  beast::flat_buffer buffer_;
  std::deque<std::string> writes_;
  bool oversized_ = false;
  std::size_t dropped_bytes_ = 0;
  bool accepted_ = false;
  bool ended_ = false;
  bool closing_ = false;
  bool pinging_ = false;
};

}  // namespace

struct Server::State {
  explicit State(Options given)
      : options(std::move(given)), contexts(MakeContexts(options.threads)),
        acceptor(*contexts.front()), accept_timer(*contexts.front()), ticker(*contexts.front()),
        hub(options, counters) {}

  // One context for each thread: a socket's work stays on the thread of its context, and the
  // sockets are dealt out over them as they come.
  static std::vector<std::unique_ptr<net::io_context>> MakeContexts(int threads) {
    std::vector<std::unique_ptr<net::io_context>> made;
    for (int i = 0; i < std::clamp(threads, 1, kMaxThreads); ++i) {
      made.push_back(std::make_unique<net::io_context>(1));
      // Its reactor, which holds file descriptors of its own, is made now: made at the first
      // socket the context serves, it could fail for want of them and end the thread.
      net::steady_timer reactor_maker(*made.back());
    }
    return made;
  }

  // Round robin: with three contexts the sockets go to 0, 1, 2, 0 and so on.
  net::io_context& NextContext() { return *contexts[next_context++ % contexts.size()]; }

  // On the first context's thread, as the acceptor is.
  void Accept() {
    acceptor.async_accept(net::make_strand(NextContext()), [this](beast::error_code error,
                                                                   tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (error) return AcceptLater(error);
      accept_wait = kFirstAcceptWait;
      beast::error_code ignored;
      // Each frame is one small write that waits for its answer: nothing to gain from holding
      // it back for more.
      socket.set_option(tcp::no_delay(true), ignored);
      const tcp::endpoint remote = socket.remote_endpoint(error);
      std::string key;
      std::unique_ptr<AddressBook::Slot> slot;
      if (!error) {
        key = AddressKey(remote.address());
        slot = addresses->Take(key, Unmapped(remote.address()).is_loopback()
                                        ? options.max_sockets_per_loopback_address
                                        : options.max_sockets_per_address);
      }
      if (!slot || !hub.With([](Hub& live) { return live.Admit(); })) {
        ++counters.refused_sockets;
        socket.close(ignored);
      } else if (tls) {
        Begin(std::make_shared<PeerSession<true>>(std::move(socket), &*tls, hub, std::move(key),
                                                  std::move(slot)));
      } else {
        Begin(std::make_shared<PeerSession<false>>(std::move(socket), nullptr, hub, std::move(key),
                                                   std::move(slot)));
      }
      Accept();
    });
  }

  // Out of file descriptors the listening socket stays readable and every accept fails at once:
  // the next waits instead of spinning, and the sockets already served go on meanwhile.
  void AcceptLater(const beast::error_code& error) {
    ++counters.accept_failures;
    if (accept_wait == kFirstAcceptWait) {
      engine::Log::Warning("Game server: a socket could not be accepted (" + error.message() +
                           "); accepting waits");
    }
    accept_timer.expires_after(accept_wait);
    accept_wait =
        std::min<std::chrono::steady_clock::duration>(accept_wait * 2, kLongestAcceptWait);
    accept_timer.async_wait([this](beast::error_code waited) {
      if (!waited && acceptor.is_open()) Accept();
    });
  }

  template <typename Session>
  void Begin(std::shared_ptr<Session> session) {
    // The check of stopping and the insertion happen under one lock, so a socket is either in the
    // list when DropSessions walks it or sees stopping here.
    std::lock_guard lock(sessions_mutex);
    // A socket that came in while the server stops is ended before it starts.
    if (stopping) return session->Drop();
    // Clears out ended sessions, so the list does not grow with every socket ever accepted.
    std::erase_if(sessions, [](const std::weak_ptr<Peer>& each) { return each.expired(); });
    sessions.push_back(session);
    // Posted while the lock is held, so a Drop from DropSessions is queued behind Begin on the
    // strand.
    session->Run();
  }

  void DropSessions() {
    std::lock_guard lock(sessions_mutex);
    stopping = true;
    for (const std::weak_ptr<Peer>& weak : sessions) {
      if (const std::shared_ptr<Peer> session = weak.lock()) session->Drop();
    }
    sessions.clear();
  }

  // The next wait is set only after the hub's tick has returned, so ticks never overlap and the
  // interval runs from the end of one to the start of the next.
  void Tick() {
    ticker.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.tick_seconds)));
    ticker.async_wait([this](beast::error_code error) {
      // A tick that was already due when the stop cancelled the timer must not start another.
      if (error || !ticking) return;
      hub.With([](Hub& live) { live.Tick(); });
      Tick();
    });
  }

  Options options;
  Counters counters;
  // Declared before everything that lives on them, so they go last.
  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::size_t next_context = 0;
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor;
  // Touched on the first context's thread only, as the acceptor.
  net::steady_timer accept_timer;
  std::chrono::steady_clock::duration accept_wait = kFirstAcceptWait;
  const std::shared_ptr<AddressBook> addresses = std::make_shared<AddressBook>();
  net::steady_timer ticker;
  // Touched on the first context's thread only, once it serves.
  bool ticking = false;
  LockedHub hub;
  // Every socket from its accept on, so a stop also ends those still in their handshakes, which
  // the hub does not know yet.
  std::mutex sessions_mutex;
  std::vector<std::weak_ptr<Peer>> sessions;
  bool stopping = false;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
  std::mutex stop_mutex;
  bool started = false;
};

Server::Server(Options options) : state_(std::make_shared<State>(std::move(options))) {}

// Destroying a thread that has not been joined would terminate the program. Stop does nothing if
// the server is not serving.
Server::~Server() { Stop(); }

void Server::Start() {
  State& state = *state_;
  std::lock_guard lock(state.stop_mutex);
  if (state.started) throw std::logic_error("the game server is already serving");
  const Options& options = state.options;
  if (options.threads < 1 || options.threads > kMaxThreads) {
    throw std::runtime_error("the game server serves on 1 to " + std::to_string(kMaxThreads) +
                             " threads, not " + std::to_string(options.threads));
  }
  if (!(options.tick_seconds > 0 && options.tick_seconds <= 3600)) {
    throw std::runtime_error("the game server's tick must be more than 0 and at most 3600 seconds");
  }
  if (!(options.seat_probe_seconds > 0 && options.seat_probe_seconds <= 3600)) {
    throw std::runtime_error("the seat's ping must have more than 0 and at most 3600 seconds");
  }
  if (!(options.failed_join_window_seconds >= 0 && options.failed_join_window_seconds <= 86400)) {
    throw std::runtime_error("the window of failed joins must be 0 to 86400 seconds");
  }
  if (options.max_sockets_per_address == 0 || options.max_sockets_per_loopback_address == 0 ||
      options.failed_joins_per_socket == 0 || options.failed_joins_per_address == 0) {
    throw std::runtime_error("the limits per socket and per address must be at least 1");
  }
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
  if (state.acceptor.is_open()) state.acceptor.close(error);
  state.acceptor.open(endpoint.protocol());
  state.acceptor.set_option(net::socket_base::reuse_address(true));
  state.acceptor.bind(endpoint, error);
  if (error) {
    state.acceptor.close(error);
    throw std::runtime_error("cannot listen on " + options.host + ":" +
                             std::to_string(options.port) + ": " + error.message());
  }
  state.acceptor.listen(net::socket_base::max_listen_connections);
  state.port = state.acceptor.local_endpoint().port();
  {
    std::lock_guard sessions_lock(state.sessions_mutex);
    state.stopping = false;
  }
  for (const auto& context : state.contexts) {
    // A context that ran dry at the last stop serves again.
    context->restart();
    state.work.push_back(net::make_work_guard(*context));
  }
  state.accept_wait = kFirstAcceptWait;
  state.Accept();
  state.ticking = true;
  state.Tick();
  state.started = true;
  for (const auto& context : state.contexts) {
    state.threads.emplace_back([context = context.get()] {
      try {
        context->run();
      } catch (const std::exception& failure) {
        engine::Log::Error(std::string("Game server stopped: ") + failure.what());
      }
    });
  }
}

void Server::Stop() {
  State& state = *state_;
  std::lock_guard lock(state.stop_mutex);
  if (!state.started) return;
  state.started = false;
  net::post(*state.contexts.front(), [&state] {
    beast::error_code ignored;
    state.acceptor.close(ignored);
    state.accept_timer.cancel();
    state.ticking = false;
    state.ticker.cancel();
  });
  state.DropSessions();
  state.work.clear();
  for (std::thread& thread : state.threads) thread.join();
  state.threads.clear();
}

std::uint16_t Server::port() const { return state_->port; }

bool Server::secure() const { return state_->tls.has_value(); }

Stats Server::stats() const {
  const Counters& counters = state_->counters;
  Stats stats;
  stats.sockets = counters.sockets.load();
  stats.rooms = counters.rooms.load();
  stats.frames = counters.frames.load();
  stats.bad_frames = counters.bad_frames.load();
  stats.dispatches = counters.dispatches.load();
  stats.matches_started = counters.matches_started.load();
  stats.connections = state_->addresses->total();
  stats.refused_sockets = counters.refused_sockets.load();
  stats.accept_failures = counters.accept_failures.load();
  stats.refused_joins = counters.refused_joins.load();
  stats.refused_seats = counters.refused_seats.load();
  return stats;
}

}  // namespace corvane::game_server
