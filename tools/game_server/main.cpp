// The game server of the online mode, for two copies of the game on one machine or a LAN, and
// for the tests. See README.md.

#include <signal.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/files.h"
#include "tools/game_server/game_server.h"

namespace {

// Turns the command line into server options, starts the server, then keeps the main thread
// waiting until a signal or the time limit ends the run. ParseOptions fills a Command from pairs
// of flag and value, and main passes its options to the Server. The signal handler and the waiting
// loop share only this flag. The process exits with 2 for a bad command line, 1 when starting or
// writing the port file throws, and 0 after a normal stop.
std::atomic<bool> stop_requested{false};

// Runs as a signal handler, so it does no more than set the flag; the loop in main sees it at its
// next poll, about 50 ms later at most.
void RequestStop(int) { stop_requested = true; }

int Usage() {
  std::cerr << "usage: game_server [--host 127.0.0.1] [--port 5000] [--cert CERT.pem --key KEY.pem]\n"
               "                   [--port-file FILE] [--max-seconds N] [--turn-seconds N]\n"
               "                   [--first-turn-grace N] [--turn-grace N]\n"
               "                   [--unclaimed-timeout N] [--publish-cooldown N] [--threads N]\n"
               "                   [--seat-probe N] [--sockets-per-address N]\n"
               "                   [--failed-joins-per-address N]\n";
  return 2;
}

// The whole text must be a number: "5s" fails because parsing stops before the end. from_chars
// also reads "inf" and "nan", which the checks turn away. A number out of range is still written
// to value, so callers must not use it after a false return.
bool ParseSeconds(std::string_view text, double& value, double max) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && std::isfinite(value) &&
         value >= 0 && value <= max;
}

// Accepts 1 to max and leaves count untouched on failure. A minus sign is refused because the
// target type is unsigned.
bool ParseCount(std::string_view text, std::size_t& count, std::size_t max) {
  std::size_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1 || value > max) return false;
  count = value;
  return true;
}

// Parses into a wider type, so 65536 is seen and refused before the cast could wrap it to 0. Port
// 0 itself is accepted.
bool ParsePort(std::string_view text, std::uint16_t& port) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

struct Command {
  corvane::game_server::Options options;
  std::string port_file;
  // 0 means no time limit.
  double max_seconds = 0;
};

bool ParseOptions(int argc, char** argv, Command& command) {
  corvane::game_server::Options& options = command.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Each flag needs a value, so a lone last argument fails here, even an unknown one.
    if (i + 1 >= argc) return false;
    // The next argument is taken as the value even if it starts with dashes. When a flag is
    // repeated, the later value wins.
    const std::string_view value = argv[++i];
    bool ok = true;
    if (arg == "--host") {
      options.host = value;
    } else if (arg == "--port") {
      ok = ParsePort(value, options.port);
    } else if (arg == "--cert") {
      options.cert_file = value;
    } else if (arg == "--key") {
      options.key_file = value;
    } else if (arg == "--port-file") {
      command.port_file = value;
    } else if (arg == "--max-seconds") {
      ok = ParseSeconds(value, command.max_seconds, 86400);
    } else if (arg == "--turn-seconds") {
      ok = ParseSeconds(value, options.turn_seconds, 3600);
    } else if (arg == "--first-turn-grace") {
      ok = ParseSeconds(value, options.first_turn_grace_seconds, 3600);
    } else if (arg == "--turn-grace") {
      ok = ParseSeconds(value, options.turn_grace_seconds, 3600);
    } else if (arg == "--unclaimed-timeout") {
      ok = ParseSeconds(value, options.unclaimed_timeout_seconds, 3600);
    } else if (arg == "--publish-cooldown") {
      ok = ParseSeconds(value, options.publish_cooldown_seconds, 86400);
    } else if (arg == "--seat-probe") {
      // ParseSeconds lets 0 through, so this option excludes it separately.
      ok = ParseSeconds(value, options.seat_probe_seconds, 3600) && options.seat_probe_seconds > 0;
    } else if (arg == "--sockets-per-address") {
      ok = ParseCount(value, options.max_sockets_per_address, 65536);
    } else if (arg == "--failed-joins-per-address") {
      ok = ParseCount(value, options.failed_joins_per_address, 1000000);
    } else if (arg == "--threads") {
      unsigned threads = 0;
      const char* end = value.data() + value.size();
      const auto [stop, error] = std::from_chars(value.data(), end, threads);
      ok = !value.empty() && error == std::errc() && stop == end && threads >= 1 && threads <= 64;
      // Copied only when valid: 0 or 65 leaves the default in place.
      if (ok) options.threads = static_cast<int>(threads);
    } else {
      return false;
    }
    if (!ok) {
      std::cerr << "game_server: " << arg << " does not take \"" << value << "\"\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  if (!ParseOptions(argc, argv, command)) return Usage();
  signal(SIGINT, RequestStop);
  signal(SIGTERM, RequestStop);
  // By default, writing to a connection the other end has closed can kill the process; with the
  // signal ignored, the write returns an error instead.
  signal(SIGPIPE, SIG_IGN);

  corvane::game_server::Server server(command.options);
  try {
    server.Start();
    // Comes after Start so that the file holds the port the running server reports, not the one
    // requested.
    if (!command.port_file.empty()) {
      engine::WriteFileAtomic(command.port_file, std::to_string(server.port()) + "\n");
    }
  } catch (const std::exception& error) {
    std::cerr << "game_server: " << error.what() << "\n";
    return 1;
  }
  std::cout << "game_server: listening on " << (server.secure() ? "wss://" : "ws://")
            << command.options.host << ":" << server.port() << "/" << std::endl;

  // The steady clock keeps the limit unaffected by changes to the system time.
  const auto started = std::chrono::steady_clock::now();
  while (!stop_requested) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (command.max_seconds > 0 &&
        std::chrono::steady_clock::now() - started >= std::chrono::duration<double>(command.max_seconds)) {
      break;
    }
  }
  server.Stop();
  // Read after Stop, so the totals include whatever was counted while stopping.
  const corvane::game_server::Stats stats = server.stats();
  std::cout << "game_server: stopped after " << stats.matches_started << " matches, "
            << stats.dispatches << " turns, " << stats.frames << " frames (" << stats.bad_frames
            << " refused); " << stats.refused_sockets << " sockets, " << stats.refused_joins
            << " joins and " << stats.refused_seats << " seats refused" << std::endl;
  return 0;
}
