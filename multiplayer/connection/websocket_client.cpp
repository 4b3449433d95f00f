/*
 * Runs a WebSocket connection on Boost.Beast, plain or over TLS, and hands what happens on it to a
 * sink. The client is a thin handle: its calls post work to the session's strand and return at
 * once, so the session's flags need no lock. Pending operations hold shared pointers that keep the
 * session alive, while the guard lets the client cut off the sink before the session has ended.
 * The handlers run on a thread the client owns or on a context the caller runs, depending on the
 * constructor.
 */
#include "multiplayer/connection/websocket_client.h"

#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "engine/log.h"

namespace corvane {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace detail {

// The sink behind a lock, so that the client's owner can cut it off at any moment.
struct WebSocketGuard {
  std::mutex mutex;
  bool alive = true;
  WebSocketClient::Sink sink;

  // True to go on reading.
  bool Deliver(SocketEvent event) {
    // The sink runs with the mutex held, so Kill waits for a call in progress and none can start
    // after it. For the same reason a sink must not destroy its own client: Kill would lock the
    // mutex a second time on one thread.
    std::lock_guard lock(mutex);
    if (!alive || !sink) return true;
    return sink(std::move(event));
  }
  void Kill() {
    std::lock_guard lock(mutex);
    alive = false;
    // Also releases whatever the sink captured.
    sink = nullptr;
  }
};

namespace {

using Strand = net::strand<net::io_context::executor_type>;
using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

constexpr std::size_t kReadChunk = 16 * 1024;
// With pings every half of it, a server that went away without a word is noticed in this time.
constexpr auto kIdleTimeout = std::chrono::seconds(60);

bool IsIpAddress(const std::string& host) {
  // Parses IPv4 and IPv6 literals without a lookup; a host name gives an error.
  boost::system::error_code error;
  net::ip::make_address(host, error);
  return !error;
}

std::chrono::steady_clock::duration Seconds(double seconds) {
  // Fractions need an explicit cast to the clock's whole ticks: 0.1 becomes 100 ms.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

}  // namespace

// One socket's life, every step on one strand: resolve, connect, TLS, the WebSocket handshake,
// then one read and at most one write at a time until the end, which always delivers Close once.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(net::io_context& context, WebSocketEndpoint endpoint,
                   std::shared_ptr<WebSocketGuard> guard)
      : strand_(net::make_strand(context)),
        endpoint_(std::move(endpoint)),
        guard_(std::move(guard)),
        resolver_(strand_),
        connect_timer_(strand_) {}

  void Connect() {
    // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
    // session.
    net::post(strand_, [self = shared_from_this()] { self->Begin(); });
  }
  void Send(std::string text) {
    net::post(strand_, [self = shared_from_this(), text = std::move(text)]() mutable {
      self->QueueWrite(std::move(text));
    });
  }
  void Close() {
    net::post(strand_, [self = shared_from_this()] { self->BeginClose(); });
  }
  void Resume() {
    // Posted, so it cannot run in the middle of OnRead: when the sink has just answered false,
    // paused_ is set before this looks at it. The check also keeps a stray resume from starting a
    // second read beside a pending one.
    net::post(strand_, [self = shared_from_this()] {
      if (self->paused_ && !self->ended_) {
        self->paused_ = false;
        self->Read();
      }
    });
  }
  void Abort() {
    net::post(strand_, [self = shared_from_this()] {
      // Set before Drop so that the session counts as closed on purpose; a Begin still to come
      // then opens nothing. No closing handshake is attempted.
      self->close_requested_ = true;
      self->Drop();
    });
  }

 private:
  template <class F>
  void WithStream(F&& work) {
    // The two stream types share no base class, so the generic callable is compiled for each.
    // Before Begin has made a stream this does nothing, which lets Drop and Finish run at any
    // stage.
    if (secure_) {
      work(*secure_);
    } else if (plain_) {
      work(*plain_);
    }
  }

  void Begin() {
    // A second Connect is ignored. A close asked for before the start still ends in Finish, so the
    // sink gets its Close event.
    if (started_ || close_requested_) {
      if (!started_) Finish();
      return;
    }
    started_ = true;
    if (endpoint_.secure) {
      try {
        tls_.emplace(ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(tls_->native_handle(), TLS1_2_VERSION);
        tls_->set_default_verify_paths();
        // Adds to the system's default roots, not in place of them. A file that cannot be loaded
        // throws and ends the session as a failed set-up.
        if (!endpoint_.ca_bundle.empty()) tls_->load_verify_file(endpoint_.ca_bundle);
        tls_->set_verify_mode(ssl::verify_peer);
        secure_.emplace(strand_, *tls_);
      } catch (const std::exception& error) {
        Fail(std::string("TLS set-up failed: ") + error.what());
        return;
      }
    } else {
      plain_.emplace(strand_);
    }
    connect_timer_.expires_after(Seconds(endpoint_.connect_timeout_seconds));
    // This one timer spans resolving, connecting, TLS and the WebSocket handshake together. With 5
    // seconds set, steps of 2, 2 and 2 seconds fail although none is too slow alone.
    connect_timer_.async_wait([self = shared_from_this()](beast::error_code error) {
      // A wait that had already expired when it was cancelled can still arrive without an error,
      // hence the two flags.
      if (!error && !self->open_ && !self->ended_) self->Fail("timed out connecting");
    });
    resolver_.async_resolve(endpoint_.host, std::to_string(endpoint_.port),
                            beast::bind_front_handler(&WebSocketSession::OnResolve,
                                                      shared_from_this()));
  }

  void OnResolve(beast::error_code error, const tcp::resolver::results_type& results) {
    // Cancelling does not call back a handler already queued, so each completion looks at ended_
    // first and does not carry on with a closed socket.
    if (ended_) return;
    if (error) return Fail(error);
    WithStream([&](auto& ws) {
      // Stays in force through the TLS handshake as well, until Handshake lifts it.
      beast::get_lowest_layer(ws).expires_after(Seconds(endpoint_.connect_timeout_seconds));
      beast::get_lowest_layer(ws).async_connect(
          results, beast::bind_front_handler(&WebSocketSession::OnConnect, shared_from_this()));
    });
  }

  void OnConnect(beast::error_code error, const tcp::endpoint&) {
    if (ended_) return;
    if (error) return Fail(error);
    // A frame is one small write that waits for its answer: it goes out at once, never held back
    // for an acknowledgement of the one before.
    WithStream([](auto& ws) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
    });
    if (!secure_) return Handshake();
    SSL* const native = secure_->next_layer().native_handle();
    // SNI names a host, never an address.
    if (!IsIpAddress(endpoint_.host) &&
        SSL_set_tlsext_host_name(native, endpoint_.host.c_str()) != 1) {
      return Fail("could not name the host for SNI");
    }
    // verify_peer alone accepts a trusted chain for any name; this also ties the certificate to
    // the host that was asked for.
    secure_->next_layer().set_verify_callback(ssl::host_name_verification(endpoint_.host));
    secure_->next_layer().async_handshake(
        ssl::stream_base::client,
        beast::bind_front_handler(&WebSocketSession::OnTlsHandshake, shared_from_this()));
  }

  void OnTlsHandshake(beast::error_code error) {
    if (ended_) return;
    if (error) return Fail(error);
    Handshake();
  }

  void Handshake() {
    WithStream([&](auto& ws) {
      // The WebSocket stream keeps its own timeouts from here on, and the TCP stream's deadline
      // would otherwise cut an open connection.
      beast::get_lowest_layer(ws).expires_never();
      websocket::stream_base::timeout timeouts{};
      timeouts.handshake_timeout = Seconds(endpoint_.connect_timeout_seconds);
      timeouts.idle_timeout = kIdleTimeout;
      timeouts.keep_alive_pings = true;
      ws.set_option(timeouts);
      // Beast fails the read of a message over this limit, which ends the connection; a frame over
      // kMaxFrameBytes is discarded by OnRead and the connection goes on.
      ws.read_message_max(WebSocketClient::kMaxMessageBytes);
      ws.text(true);
      ws.async_handshake(
          endpoint_.host + ":" + std::to_string(endpoint_.port), "/",
          beast::bind_front_handler(&WebSocketSession::OnHandshake, shared_from_this()));
    });
  }

  void OnHandshake(beast::error_code error) {
    if (ended_) return;
    if (error) return Fail(error);
    connect_timer_.cancel();
    open_ = true;
    // The sink's answer is not used here: reading starts in any case, and a pause can begin only
    // after a whole message.
    guard_->Deliver({SocketEvent::Kind::Open, {}});
    if (close_requested_) return BeginClose();
    Read();
  }

  void Read() {
    WithStream([&](auto& ws) {
      // Reads in pieces, so an oversized frame can be thrown away as it comes instead of being
      // held whole. Beast allows one read at a time, so the next starts only after OnRead or a
      // resume.
      ws.async_read_some(buffer_, kReadChunk,
                         beast::bind_front_handler(&WebSocketSession::OnRead, shared_from_this()));
    });
  }

  void OnRead(beast::error_code error, std::size_t) {
    if (ended_) return;
    if (error) {
      // A close by the server, or an error after a requested close, is a normal end and delivers
      // Close without an Error before it.
      if (error == websocket::error::closed || close_requested_) return Finish();
      return Fail(error);
    }
    bool message_done = false;
    bool text = true;
    WithStream([&](auto& ws) {
      message_done = ws.is_message_done();
      text = ws.got_text();
    });
    // With a cap of 100 and pieces of 80, 40 and 30 bytes, 80 fits, 120 does not: the counter
    // becomes 1 + 120 = 121, then 151, and 150 is reported. The extra 1 marks the frame as over
    // the cap, so its later small pieces are dropped too.
    if (oversized_bytes_ == 0 && buffer_.size() > WebSocketClient::kMaxFrameBytes) {
      oversized_bytes_ = 1;
    }
    if (oversized_bytes_ > 0) {
      oversized_bytes_ += buffer_.size();
      buffer_.consume(buffer_.size());
    }
    if (!message_done) return Read();

    bool go_on = true;
    if (oversized_bytes_ > 0) {
      go_on = guard_->Deliver({SocketEvent::Kind::Dropped,
                               "a frame of " + std::to_string(oversized_bytes_ - 1) +
                                   " bytes, over the cap of " +
                                   std::to_string(WebSocketClient::kMaxFrameBytes)});
    } else if (!text) {
      go_on = guard_->Deliver({SocketEvent::Kind::Dropped, "a binary frame"});
    } else {
      go_on = guard_->Deliver({SocketEvent::Kind::Message, beast::buffers_to_string(buffer_.data())});
    }
    buffer_.consume(buffer_.size());
    oversized_bytes_ = 0;
    if (go_on) {
      Read();
    } else {
      // No read is pending now; what the server sends waits in the socket's buffers until Resume.
      paused_ = true;
    }
  }

  void QueueWrite(std::string text) {
    if (!open_ || ended_ || closing_) return;
    // The frame being written counts too, since it stays at the front until OnWrite.
    if (writes_.size() >= WebSocketClient::kMaxQueuedSends) {
      engine::Log::Warning("WebSocket: " + std::to_string(writes_.size()) +
                           " frames wait to be sent; a frame is dropped");
      return;
    }
    writes_.push_back(std::move(text));
    if (!writing_) Write();
  }

  void Write() {
    writing_ = true;
    WithStream([&](auto& ws) {
      // Beast reads from the string in place. Appending to a deque leaves its front where it is,
      // so more frames may be queued during the write.
      ws.async_write(net::buffer(writes_.front()),
                     beast::bind_front_handler(&WebSocketSession::OnWrite, shared_from_this()));
    });
  }

  void OnWrite(beast::error_code error, std::size_t) {
    writing_ = false;
    if (ended_) return;
    if (error) {
      if (close_requested_) return Finish();
      return Fail(error);
    }
    writes_.pop_front();
    if (!writes_.empty()) return Write();
    // A close asked for during a write waits here until the queue has drained.
    if (close_requested_ && !closing_) SendClose();
  }

  void BeginClose() {
    close_requested_ = true;
    if (ended_) return;
    if (!open_) return Drop();
    // With no write running the queue is empty, since each finished write starts the next; nothing
    // queued is lost by closing now.
    if (!writing_ && !closing_) SendClose();
  }

  void SendClose() {
    // Stops QueueWrite from adding frames, as none may follow the close frame, and keeps a second
    // close from starting.
    closing_ = true;
    WithStream([&](auto& ws) {
      ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
        // The read loop sees the end and finishes; a close that failed drops the socket.
        if (!self->ended_) self->Drop();
      });
    });
  }

  void Fail(beast::error_code error) { Fail(error.message()); }

  void Fail(const std::string& message) {
    if (ended_) return;
    // Once a close was asked for, errors are expected and are not reported.
    if (!close_requested_) guard_->Deliver({SocketEvent::Kind::Error, message});
    Drop();
  }

  // Closes the socket under every operation; each then ends with an error, and this finishes.
  void Drop() {
    if (ended_) return;
    connect_timer_.cancel();
    resolver_.cancel();
    beast::error_code ignored;
    WithStream([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ignored); });
    Finish();
  }

  void Finish() {
    if (ended_) return;
    // Set first, so that handlers ended by the closing socket return early and Close is delivered
    // once, as the last event.
    ended_ = true;
    open_ = false;
    writes_.clear();
    connect_timer_.cancel();
    beast::error_code ignored;
    WithStream([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ignored); });
    guard_->Deliver({SocketEvent::Kind::Close, {}});
  }

  // Declared ahead of the resolver and the timer, which are built from it.
  Strand strand_;
  WebSocketEndpoint endpoint_;
  std::shared_ptr<WebSocketGuard> guard_;
  tcp::resolver resolver_;
  net::steady_timer connect_timer_;
  std::optional<ssl::context> tls_;
  std::optional<PlainStream> plain_;
  std::optional<SecureStream> secure_;
  beast::flat_buffer buffer_;
  // 1 + the bytes dropped of the frame being read, once it is over the cap; 0 otherwise.
  std::size_t oversized_bytes_ = 0;
  std::deque<std::string> writes_;
  bool started_ = false;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool close_requested_ = false;
  bool paused_ = false;
  bool ended_ = false;
};

}  // namespace detail

std::string WebSocketEndpoint::Describe() const {
  return std::string(secure ? "wss://" : "ws://") + host + ":" + std::to_string(port) + "/";
}

WebSocketClient::WebSocketClient(WebSocketEndpoint endpoint, Sink sink)
    : endpoint_(std::move(endpoint)),
      guard_(std::make_shared<detail::WebSocketGuard>()),
      own_context_(std::make_unique<net::io_context>(1)) {
  guard_->sink = std::move(sink);
  session_ = std::make_shared<detail::WebSocketSession>(*own_context_, endpoint_, guard_);
  // Kept busy until the destructor lets it run dry.
  auto work = std::make_shared<net::executor_work_guard<net::io_context::executor_type>>(
      own_context_->get_executor());
  work_ = work;
  // Takes the bare context pointer, which stays valid because the destructor joins the thread
  // before the context is destroyed. An exception leaving a thread would end the process, so it is
  // logged and just this thread stops.
  thread_ = std::thread([context = own_context_.get()] {
    try {
      context->run();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("WebSocket thread stopped: ") + error.what());
    }
  });
}

WebSocketClient::WebSocketClient(net::io_context& context, WebSocketEndpoint endpoint, Sink sink)
    : endpoint_(std::move(endpoint)), guard_(std::make_shared<detail::WebSocketGuard>()) {
  guard_->sink = std::move(sink);
  // No thread and no work guard here: the caller runs the context and must keep it alive while the
  // session has work on it.
  session_ = std::make_shared<detail::WebSocketSession>(context, endpoint_, guard_);
}

WebSocketClient::~WebSocketClient() {
  // The order matters: the sink is cut off first, so the abort's own Close event reaches nobody.
  // The work guard must go before the join, or run() would not return. On a caller's context
  // nothing is joined, and the posted abort keeps the session alive until that context runs it.
  guard_->Kill();
  session_->Abort();
  session_.reset();
  work_.reset();
  if (thread_.joinable()) thread_.join();
}

void WebSocketClient::Connect() { session_->Connect(); }

void WebSocketClient::Send(std::string text) { session_->Send(std::move(text)); }

void WebSocketClient::Close() { session_->Close(); }

void WebSocketClient::ResumeReading() { session_->Resume(); }

}  // namespace corvane
