#pragma once

// Drives a game server with many rooms of two scripted players at once, each pair playing a fixed
// number of turns as fast as the server answers (or with a pause before each action), and
// measures it. Bounded in sockets and time.

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane::game_server {

struct LoadOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::size_t rooms = 200;
  int turns = 20;
  // Threads running the players' sockets.
  int threads = 4;
  // Each player's pause between a turn's dispatch and its next action, in milliseconds; 0 plays
  // as fast as the server answers, so every socket always waits in some queue. With a pause the
  // rooms' first actions are spread evenly over one pause, so they do not all act in step.
  double think_ms = 0;
  double max_seconds = 60;
};

struct LoadReport {
  bool finished = false;  // every room played every turn within the time
  std::string failure;    // why not
  std::size_t rooms_done = 0;
  std::uint64_t turns = 0;
  double seconds = 0;  // from the first room's start to the last dispatch
  double turns_per_second = 0;
  // From a turn's second action leaving its player to that turn's dispatch reaching that player.
  double p50_ms = 0;
  double p99_ms = 0;
  double max_ms = 0;
  // Dispatches naming someone outside the room, or a turn other than the one played.
  std::uint64_t foreign_frames = 0;
};

LoadReport RunLoad(const LoadOptions& options);

}  // namespace corvane::game_server
