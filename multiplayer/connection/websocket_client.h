#pragma once

// The game's WebSocket client, on Boost.Beast over Boost.Asio with OpenSSL. A secure endpoint
// (wss) always verifies the server's certificate chain (the system's authorities and, when set,
// one extra bundle) and its host name, and names the host in SNI; there is no switch to turn that
// off. A plain endpoint (ws) is for a local server only; the caller decides when one is allowed.
//
// Everything that comes in is untrusted: a frame over kMaxFrameBytes is read to its end and
// dropped (the socket goes on), a message over kMaxMessageBytes closes the socket, binary frames
// are dropped, and reading pauses while the receiver has not taken what arrived.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace boost::asio {
class io_context;
}

namespace corvane {

namespace detail {
class WebSocketSession;
struct WebSocketGuard;
}  // namespace detail

struct WebSocketEndpoint {
  // A host name or an IPv4 address.
  std::string host;
  std::uint16_t port = 5000;
  bool secure = true;
  // A PEM file of extra certificate authorities; empty: the system's only.
  std::string ca_bundle;
  double connect_timeout_seconds = 5;

  // "wss://host:port/".
  std::string Describe() const;
};

struct SocketEvent {
  enum class Kind {
    Open,     // the handshake is done; sends go out from now on
    Message,  // one text frame, whole, within the cap
    Dropped,  // a frame that was refused (over the cap, binary); `text` says why
    Error,    // something failed; `text` is the error's message
    Close,    // the last event of every socket, whatever happened
  };
  Kind kind = Kind::Close;
  std::string text;
};

class WebSocketClient {
 public:
  static constexpr std::size_t kMaxFrameBytes = 64 * 1024;
  static constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxQueuedSends = 1024;

  // Called on the client's thread with each event, in order. Returning false pauses reading until
  // ResumeReading.
  using Sink = std::function<bool(SocketEvent)>;

  // Runs on a thread of its own.
  WebSocketClient(WebSocketEndpoint endpoint, Sink sink);
  // Runs on `context`, whose threads the caller runs; the client keeps its work in order on a
  // strand of it.
  WebSocketClient(boost::asio::io_context& context, WebSocketEndpoint endpoint, Sink sink);
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;
  // Drops the connection at once; the sink is never called once this returns.
  ~WebSocketClient();

  // Each of these returns at once; the work happens on the client's thread.
  void Connect();
  // Lost without notice unless the socket is open.
  void Send(std::string text);
  // A clean close; the Close event follows.
  void Close();
  void ResumeReading();

  const WebSocketEndpoint& endpoint() const { return endpoint_; }

 private:
  WebSocketEndpoint endpoint_;
  std::shared_ptr<detail::WebSocketGuard> guard_;
  std::unique_ptr<boost::asio::io_context> own_context_;
  std::shared_ptr<detail::WebSocketSession> session_;
  // Keeps the own thread's context running until the destructor lets it run dry.
  std::shared_ptr<void> work_;
  std::thread thread_;
};

}  // namespace corvane
