#pragma once

// The game server of the online mode, on Boost.Beast: rooms of two, room codes, the turn
// exchange, time-outs and disconnects. It keeps everything in memory and nothing on disk.
//
// Every frame from a client is untrusted. A socket is one player: its user id is the one its
// verify_client stated, and every later command must carry that id. A room holds two players.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane::game_server {

// Seconds on a steady clock.
using Clock = std::function<double()>;

struct Options {
  std::string host = "127.0.0.1";
  // 0 takes a free port.
  std::uint16_t port = 5000;
  // Both set: wss with this certificate (chain) and key, PEM. Neither: ws, on a loopback address
  // only.
  std::string cert_file;
  std::string key_file;
  // A duellist's time for one action once its turn has opened.
  double turn_seconds = 30;
  // Between the start of the match and the first turn's time: the lobby's ten-second countdown,
  // the scene load and the duel's six-second intro.
  double first_turn_grace_seconds = 20;
  // Between a turn's dispatch and the next turn's time: the turn's indication and the pause.
  double turn_grace_seconds = 8;
  // A turn nobody claims stays open this much longer before the server ends it by itself.
  double unclaimed_timeout_seconds = 15;
  // How often the server looks for such turns.
  double tick_seconds = 0.25;
  double publish_cooldown_seconds = 60;
  std::size_t max_sockets = 4096;
  // A socket may send this many frames a second on average, in bursts of twice that.
  double frames_per_second = 50;
  // Threads serving the sockets, 1 to 64; the rooms are touched by one of them at a time.
  int threads = 4;
  // One user id is one socket. A second socket verifying with an id that a socket holds waits
  // while the holder is pinged: a pong within this time keeps the holder and closes the
  // newcomer, none hands the seat over. More than 0, at most 3600.
  double seat_probe_seconds = 3;
  // Sockets one remote address may hold at once, from their accept on (IPv6: one /64). At least 1.
  std::size_t max_sockets_per_address = 32;
  // The same for a loopback address, where the load driver and the benchmarks run hundreds.
  std::size_t max_sockets_per_loopback_address = 4096;
  // Failed joins (NotFound, InProgress) a socket, and all sockets of one address together, may
  // have in one window, which opens at the first of them; past that, every join is answered
  // NotFound unread until the window ends. At least 1.
  std::size_t failed_joins_per_socket = 10;
  std::size_t failed_joins_per_address = 30;
  double failed_join_window_seconds = 60;
  // The rooms' clock; empty: the machine's steady clock. Tests move their own.
  Clock clock;
};

struct Stats {
  std::size_t sockets = 0;
  std::size_t rooms = 0;
  std::uint64_t frames = 0;
  std::uint64_t bad_frames = 0;
  std::uint64_t dispatches = 0;
  std::uint64_t matches_started = 0;
  // Sockets from their accept to their end, handshakes included.
  std::size_t connections = 0;
  // Closed at their accept: over a cap of their address or of the server.
  std::uint64_t refused_sockets = 0;
  // Accepts that failed (out of file descriptors, among others); each waits before the next.
  std::uint64_t accept_failures = 0;
  std::uint64_t refused_joins = 0;
  // Sockets closed because a live socket holds their user id.
  std::uint64_t refused_seats = 0;
};

class Server {
 public:
  explicit Server(Options options);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Stops.
  ~Server();

  // Binds, listens and serves on threads of its own. Throws std::runtime_error when the options
  // are refused (plain ws off the loopback address, a certificate that does not load, a thread
  // count or a limit out of range) or the address cannot be bound, std::logic_error while it
  // serves. A stopped server may start again.
  void Start();
  // Closes every socket, also those still in their handshakes, and joins the threads; safe to
  // call twice.
  void Stop();

  std::uint16_t port() const;
  bool secure() const;
  // A snapshot, from any thread.
  Stats stats() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace corvane::game_server
