#pragma once

// Loopback WebSocket peers for the online tests: a client socket whose events a test waits for,
// and a scripted server that accepts sockets and lets a test say and read anything, also frames
// the game server would never send. Everything listens on 127.0.0.1 and stops when it goes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/connection/websocket_client.h"

namespace corvane::testing {

using namespace std::chrono_literals;

// Events of one WebSocketClient, kept for the test to wait on.
class EventQueue {
 public:
  bool Push(SocketEvent event);
  // The next event, waiting at most `timeout`.
  std::optional<SocketEvent> Next(std::chrono::milliseconds timeout = 5s);
  // The next Message, skipping other kinds; nullopt after `timeout` or once the socket closed.
  std::optional<std::string> NextMessage(std::chrono::milliseconds timeout = 5s);
  // Whether an event of `kind` comes within `timeout` (events before it are dropped).
  bool WaitFor(SocketEvent::Kind kind, std::chrono::milliseconds timeout = 5s);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<SocketEvent> events_;
};

// A client socket for tests: connects on construction and keeps every event.
class TestSocket {
 public:
  explicit TestSocket(WebSocketEndpoint endpoint);
  ~TestSocket();

  bool WaitOpen(std::chrono::milliseconds timeout = 5s) {
    return events_.WaitFor(SocketEvent::Kind::Open, timeout);
  }
  void Send(const nlohmann::ordered_json& frame) { client_->Send(frame.dump()); }
  void SendText(std::string text) { client_->Send(std::move(text)); }
  void Close() { client_->Close(); }
  // The next frame whose "command" is `command`, other frames skipped; null after the time-out.
  nlohmann::json NextCommand(const std::string& command, std::chrono::milliseconds timeout = 5s);
  // The next frame of any command; null after the time-out.
  nlohmann::json NextFrame(std::chrono::milliseconds timeout = 5s);
  // True when no frame comes within `quiet`.
  bool Silent(std::chrono::milliseconds quiet = 300ms);
  EventQueue& events() { return events_; }

 private:
  EventQueue events_;
  std::unique_ptr<WebSocketClient> client_;
};

struct ScriptedServerOptions {
  // Both set: TLS with these PEM files.
  std::string cert_file;
  std::string key_file;
};

// A WebSocket server that does only what the test says. Connections are numbered from 0 in the
// order they were accepted.
class ScriptedServer {
 public:
  explicit ScriptedServer(ScriptedServerOptions options = {});
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::uint16_t port() const { return port_; }
  WebSocketEndpoint Endpoint() const;

  // Waits until at least `count` sockets have been accepted.
  bool WaitConnections(std::size_t count, std::chrono::milliseconds timeout = 5s);
  std::size_t connections() const;
  void Send(std::size_t connection, std::string text, bool binary = false);
  void Close(std::size_t connection);
  // The next text frame the connection received; nullopt after the time-out.
  std::optional<std::string> Next(std::size_t connection, std::chrono::milliseconds timeout = 5s);
  // The next frame of that command, skipping others; null after the time-out.
  nlohmann::json NextCommand(std::size_t connection, const std::string& command,
                             std::chrono::milliseconds timeout = 5s);
  bool Closed(std::size_t connection, std::chrono::milliseconds timeout = 5s);
  // The host name the last TLS client named in SNI (empty: none).
  std::string last_sni() const;

  struct State;

 private:
  // Whether the connection of that number is there by the deadline.
  bool Await(std::size_t connection, std::chrono::steady_clock::time_point deadline) const;

  std::shared_ptr<State> state_;
  std::uint16_t port_ = 0;
};

}  // namespace corvane::testing
