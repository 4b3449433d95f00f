#pragma once

// The journey's opponent in its online duel: a second client of the game server in this process,
// on an engine and a thread of its own, that hosts a room and loads every turn, so the player's
// shots decide the match. Its frames follow the player's, one for one.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace corvane::journey {

class Rival {
 public:
  // A twentieth of a second of game time per frame. The player's frames of the online duel wait
  // this long each, so both clients stay well inside the server's frame budget and time-outs.
  static constexpr double kFrameSeconds = 0.05;
  static constexpr std::chrono::microseconds kFrameWall{2000};

  // Connects to the game server at 127.0.0.1:port; gives up after `timeout_seconds` of wall time.
  Rival(std::uint16_t port, std::string assets_folder, double timeout_seconds);
  Rival(const Rival&) = delete;
  Rival& operator=(const Rival&) = delete;
  // Stops the thread, wherever it is.
  ~Rival();

  void Start();
  // Lets the rival's engine run up to this many frames in all, so its game time never runs ahead
  // of the player's, however fast either engine draws.
  void AllowFrames(std::int64_t frames) { allowed_frames_ = frames; }
  // The room's code once the server has handed it out.
  std::optional<std::string> room() const;
  bool finished() const { return finished_; }
  // What went wrong, or "" while nothing did; the outcome of the duel once finished ("won",
  // "lost" or "unfinished").
  std::string failure() const;
  std::string outcome() const;

 private:
  void Run();
  void Play();

  std::uint16_t port_;
  std::string assets_folder_;
  double timeout_seconds_;
  std::filesystem::path data_folder_;
  mutable std::mutex mutex_;
  std::optional<std::string> room_;
  std::string failure_;
  std::string outcome_ = "unfinished";
  std::atomic<std::int64_t> allowed_frames_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace corvane::journey
