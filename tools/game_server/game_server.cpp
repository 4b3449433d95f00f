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

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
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
constexpr auto kTick = std::chrono::milliseconds(250);

bool IsLoopback(const std::string& host) {
  boost::system::error_code error;
  const net::ip::address address = net::ip::make_address(host, error);
  return !error && address.is_loopback();
}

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
      beast::error_code ignored;
      // Each frame is one small write that waits for its answer: nothing to gain from holding
      // it back for more.
      socket.set_option(tcp::no_delay(true), ignored);
      if (!hub.Admit()) {
        socket.close(ignored);
      } else {
        std::erase_if(sessions, [](const std::weak_ptr<Peer>& session) { return session.expired(); });
        if (tls) {
          Begin(std::make_shared<PeerSession<true>>(std::move(socket), &*tls, hub));
        } else {
          Begin(std::make_shared<PeerSession<false>>(std::move(socket), nullptr, hub));
        }
      }
      Accept();
    });
  }

  template <typename Session>
  void Begin(std::shared_ptr<Session> session) {
    sessions.push_back(session);
    session->Run();
  }

  void DropSessions() {
    for (const std::weak_ptr<Peer>& weak : sessions) {
      if (const std::shared_ptr<Peer> session = weak.lock()) session->Drop();
    }
    sessions.clear();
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
  // Every socket from its accept on, so a stop also ends those still in their handshakes, which
  // the hub does not know yet; the io_context thread alone touches it.
  std::vector<std::weak_ptr<Peer>> sessions;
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
    state.DropSessions();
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
