#include "tests/multiplayer/support/websocket_peers.h"

#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace corvane::testing {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

// Returns true in all cases, since the queue has no limit at which it would refuse an event. The
// lock is released before notifying, so a woken waiter can take it straight away.
bool EventQueue::Push(SocketEvent event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  changed_.notify_all();
  return true;
}

std::optional<SocketEvent> EventQueue::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before sleeping and after each wake-up, so an event pushed earlier is
  // returned at once and a spurious wake-up does not end the wait.
  if (!changed_.wait_for(lock, timeout, [&] { return !events_.empty(); })) return std::nullopt;
  SocketEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

// The deadline is fixed once, so skipped events do not prolong the wait: with 1000 ms, an event
// skipped after 300 ms leaves 700. Events before the message are removed and lost, and a Close
// ends the search early because no message is expected after it.
std::optional<std::string> EventQueue::NextMessage(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    std::optional<SocketEvent> event = Next(left);
    if (!event) return std::nullopt;
    if (event->kind == SocketEvent::Kind::Message) return std::move(event->text);
    if (event->kind == SocketEvent::Kind::Close) return std::nullopt;
  }
}

// Discards whatever precedes the wanted kind, messages included. A test that needs those messages
// has to take them before it calls this.
bool EventQueue::WaitFor(SocketEvent::Kind kind, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    std::optional<SocketEvent> event = Next(left);
    if (!event) return false;
    if (event->kind == kind) return true;
  }
}

std::size_t EventQueue::size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

TestSocket::TestSocket(WebSocketEndpoint endpoint) {
  client_ = std::make_unique<WebSocketClient>(
      std::move(endpoint), [this](SocketEvent event) { return events_.Push(std::move(event)); });
  client_->Connect();
}

// Destroys the client before the other members go, because its callback captures this and pushes
// into events_.
TestSocket::~TestSocket() { client_.reset(); }

// Null stands for "no message arrived". Malformed text does not throw, as exceptions are turned
// off for the parse; it yields a discarded value, which is neither null nor an object.
nlohmann::json TestSocket::NextFrame(std::chrono::milliseconds timeout) {
  const std::optional<std::string> text = events_.NextMessage(timeout);
  if (!text) return nullptr;
  return nlohmann::json::parse(*text, nullptr, false);
}

// Drops frames with another command, and malformed ones too, until the wanted one arrives or the
// shared deadline passes. Null ends the search, so a frame whose text is the literal null ends it
// as well.
nlohmann::json TestSocket::NextCommand(const std::string& command, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    nlohmann::json frame = NextFrame(left);
    if (frame.is_null()) return nullptr;
    if (frame.is_object() && frame.value("command", "") == command) return frame;
  }
}

// Waits the full period when nothing arrives. A Close also counts as silence and returns early,
// and a message that does arrive is consumed by the check.
bool TestSocket::Silent(std::chrono::milliseconds quiet) {
  return !events_.NextMessage(quiet).has_value();
}

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

struct ScriptedServer::State {
  // One client as the server sees it. Its handlers hold a shared_ptr to it, which keeps streams
  // and buffers alive while an operation is pending. The streams, buffer and writes belong to the
  // io thread and need no lock; received and closed are also read by test threads, so they are
  // guarded by State::mutex.
  struct Connection : std::enable_shared_from_this<Connection> {
    // One of the two is filled in once the socket has been accepted, depending on whether the
    // server has a TLS context. With() relies on that.
    std::optional<PlainStream> plain;
    std::optional<SecureStream> secure;
    beast::flat_buffer buffer;
    std::deque<std::pair<std::string, bool>> writes;
    std::deque<std::string> received;
    bool closed = false;
    bool open = false;
    // Not an owning pointer: State holds its connections by shared_ptr, so owning it back would
    // form a cycle.
    State* state = nullptr;

    // The two stream types share no base class, so callers pass a generic lambda that is compiled
    // once for each of them.
    template <class F>
    void With(F&& work) {
      if (secure) {
        work(*secure);
      } else {
        work(*plain);
      }
    }

    // Keeps one read outstanding and starts the next from its own handler, until an error,
    // including the peer's close, leads to End().
    void Read() {
      With([&](auto& ws) {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
          if (error) return self->End();
          {
            std::lock_guard lock(self->state->mutex);
            self->received.push_back(beast::buffers_to_string(self->buffer.data()));
          }
          // Empties the buffer, as the next read would otherwise append to this message and return
          // both as one.
          self->buffer.consume(self->buffer.size());
          self->state->changed.notify_all();
          self->Read();
        });
      });
    }

    // Sends the front of the queue and continues from the handler, because Beast allows one write
    // at a time on a stream. The entry is popped only after completion: net::buffer refers to the
    // string without copying it, and push_back on a deque leaves references to existing elements
    // valid.
    void Write() {
      With([&](auto& ws) {
        ws.binary(writes.front().second);
        ws.async_write(net::buffer(writes.front().first),
                       [self = shared_from_this()](beast::error_code error, std::size_t) {
                         if (error) return self->End();
                         self->writes.pop_front();
                         if (!self->writes.empty()) self->Write();
                       });
      });
    }

    // Closes the TCP socket directly, without a WebSocket closing handshake, which makes pending
    // operations fail. Those may call End() again; that is harmless, since the flag is already set
    // and the error of a second close is ignored.
    void End() {
      {
        std::lock_guard lock(state->mutex);
        closed = true;
      }
      state->changed.notify_all();
      beast::error_code ignored;
      With([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ignored); });
    }
  };

  // Declared ahead of the acceptor, the work guard and the connections because members are
  // destroyed in reverse order and those still need the context.
  net::io_context context{1};
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor{context};
  // Keeps run() from returning at moments when no operation is pending.
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Connection>> connections;
  std::string last_sni;

  // Accepts again as soon as a socket has been handed on, without waiting for its handshakes, so a
  // slow client does not hold up the next. An accept error, such as the one from closing the
  // acceptor, ends the loop.
  void Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      if (error) return;
      auto connection = std::make_shared<Connection>();
      connection->state = this;
      if (tls) {
        connection->secure.emplace(std::move(socket), *tls);
        connection->secure->next_layer().async_handshake(
            ssl::stream_base::server, [this, connection](beast::error_code failed) {
              // Returning here drops the last reference, so a client whose TLS handshake fails
              // never gets an index.
              if (failed) return;
              Upgrade(connection);
            });
      } else {
        connection->plain.emplace(std::move(socket));
        Upgrade(connection);
      }
      Accept();
    });
  }

  // Adds the connection to the list after the WebSocket handshake, which fixes its index. Two
  // clients may therefore be numbered in another order than the one in which they connected.
  void Upgrade(const std::shared_ptr<Connection>& connection) {
    connection->With([&](auto& ws) {
      // Allows messages of up to 67,108,864 bytes; a larger one fails the read and ends the
      // connection.
      ws.read_message_max(64 * 1024 * 1024);
      ws.async_accept([this, connection](beast::error_code error) {
        if (error) return;
        {
          std::lock_guard lock(mutex);
          connection->open = true;
          connections.push_back(connection);
        }
        changed.notify_all();
        connection->Read();
      });
    });
  }

  // Static because OpenSSL takes a plain function pointer; the State comes back through arg. It
  // runs on the io thread during the handshake, hence the lock. A client that sends no server name
  // overwrites the previous value with an empty string.
  static int OnServerName(SSL* native, int*, void* arg) {
    auto* self = static_cast<State*>(arg);
    const char* name = SSL_get_servername(native, TLSEXT_NAMETYPE_host_name);
    std::lock_guard lock(self->mutex);
    self->last_sni = name != nullptr ? name : "";
    return SSL_TLSEXT_ERR_OK;
  }
};

ScriptedServer::ScriptedServer(ScriptedServerOptions options) : state_(std::make_shared<State>()) {
  State& state = *state_;
  // Without a certificate file tls stays unset, and Accept() then creates plain streams.
  if (!options.cert_file.empty()) {
    state.tls.emplace(ssl::context::tls_server);
    state.tls->use_certificate_chain_file(options.cert_file);
    state.tls->use_private_key_file(options.key_file, ssl::context::pem);
    SSL_CTX_set_tlsext_servername_callback(state.tls->native_handle(), &State::OnServerName);
    SSL_CTX_set_tlsext_servername_arg(state.tls->native_handle(), &state);
  }
  // Port 0 lets the system choose a free port, which is read back after binding, so servers in
  // parallel tests do not collide.
  const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
  state.acceptor.open(endpoint.protocol());
  state.acceptor.bind(endpoint);
  state.acceptor.listen();
  port_ = state.acceptor.local_endpoint().port();
  // The guard and the first accept are in place before the thread starts, so run() has work from
  // the beginning and the acceptor is not used from two threads here.
  state.work.emplace(state.context.get_executor());
  state.Accept();
  state.thread = std::thread([&state] { state.context.run(); });
}

ScriptedServer::~ScriptedServer() {
  State& state = *state_;
  net::post(state.context, [&state] {
    beast::error_code ignored;
    state.acceptor.close(ignored);
    for (const auto& connection : state.connections) connection->End();
  });
  state.work.reset();
  state.context.stop();
  // The thread uses the State through a reference, so it must have ended before state_ is
  // released.
  state.thread.join();
}

WebSocketEndpoint ScriptedServer::Endpoint() const {
  WebSocketEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = port_;
  endpoint.secure = state_->tls.has_value();
  endpoint.connect_timeout_seconds = 3;
  return endpoint;
}

// Counts finished handshakes over the server's lifetime. Connections are not removed when they
// close, which also keeps their indexes valid.
bool ScriptedServer::WaitConnections(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return state_->connections.size() >= count; });
}

std::size_t ScriptedServer::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections.size();
}

// The connection's number is handed out when the server's side of the handshake ends, which may
// come a moment after the client already saw its socket open: a test waits for it, bounded.
bool ScriptedServer::Await(std::size_t connection,
                           std::chrono::steady_clock::time_point deadline) const {
  // Indexes start at 0, so connection 0 needs a list of at least one entry.
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_until(lock, deadline,
                                    [&] { return state_->connections.size() > connection; });
}

namespace {

// Returns a shared_ptr copy that can be used after the lock is gone. at() throws std::out_of_range
// when the connection did not arrive, which is how a timed-out wait in Send() or Close() shows up.
std::shared_ptr<ScriptedServer::State::Connection> Take(ScriptedServer::State& state,
                                                        std::size_t connection) {
  std::lock_guard lock(state.mutex);
  return state.connections.at(connection);
}

}  // namespace

void ScriptedServer::Send(std::size_t connection, std::string text, bool binary) {
  Await(connection, std::chrono::steady_clock::now() + 5s);
  const std::shared_ptr<State::Connection> target = Take(*state_, connection);
  // Posted because writes belongs to the io thread. A write is started only when this entry is the
  // sole one: of three quick sends the first starts writing, and its handler chain sends the other
  // two.
  net::post(state_->context, [target, text = std::move(text), binary]() mutable {
    target->writes.emplace_back(std::move(text), binary);
    if (target->writes.size() == 1) target->Write();
  });
}

void ScriptedServer::Close(std::size_t connection) {
  Await(connection, std::chrono::steady_clock::now() + 5s);
  const std::shared_ptr<State::Connection> target = Take(*state_, connection);
  net::post(state_->context, [target] {
    target->With([&](auto& ws) {
      // Starts a regular closing handshake. The outstanding read then fails and calls End(), which
      // is what sets the flag that Closed() waits for. Capturing target keeps the stream alive
      // until the close completes.
      ws.async_close(websocket::close_code::normal, [target](beast::error_code) {});
    });
  });
}

// One deadline covers both the wait for the connection and the wait for a message. Messages
// received before a close can still be taken afterwards, but a close does not end the wait, so an
// empty, closed connection uses up the timeout.
std::optional<std::string> ScriptedServer::Next(std::size_t connection,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (!Await(connection, deadline)) return std::nullopt;
  const std::shared_ptr<State::Connection> target = Take(*state_, connection);
  std::unique_lock lock(state_->mutex);
  if (!state_->changed.wait_until(lock, deadline, [&] { return !target->received.empty(); })) {
    return std::nullopt;
  }
  std::string text = std::move(target->received.front());
  target->received.pop_front();
  return text;
}

// Consumes and drops messages that are malformed or carry another command, all within a single
// deadline. Null means the wanted command did not come in time.
nlohmann::json ScriptedServer::NextCommand(std::size_t connection, const std::string& command,
                                           std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    const std::optional<std::string> text = Next(connection, left);
    if (!text) return nullptr;
    nlohmann::json frame = nlohmann::json::parse(*text, nullptr, false);
    if (frame.is_object() && frame.value("command", "") == command) return frame;
  }
}

// False covers two cases: the connection never arrived, or it was still open at the deadline.
bool ScriptedServer::Closed(std::size_t connection, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (!Await(connection, deadline)) return false;
  const std::shared_ptr<State::Connection> target = Take(*state_, connection);
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_until(lock, deadline, [&] { return target->closed; });
}

std::string ScriptedServer::last_sni() const {
  std::lock_guard lock(state_->mutex);
  return state_->last_sni;
}

}  // namespace corvane::testing
