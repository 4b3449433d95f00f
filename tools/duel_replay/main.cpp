#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "campaign/wanted_replay.h"
#include "duel/duel_replay.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {

// The assets folder: CORVANE_ASSETS (environment) when set, else the source tree's.
std::string AssetsFolder() {
  if (const char* folder = std::getenv("CORVANE_ASSETS")) return folder;
  return CORVANE_ASSETS_DIR;
}

// Standard input, up to the bound of every file the game reads.
std::optional<std::string> ReadStandardInput() {
  std::string text;
  char buffer[16384];
  while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    if (text.size() > engine::kMaxReadBytes) return std::nullopt;
  }
  return text;
}

// Memory can run out where no exception may pass (inside a destructor, on a worker), so the tool
// ends there and then, with the turn lines printed so far and its one line of error.
void OutOfMemory() {
  constexpr char kMessage[] = "error: out of memory\n";
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  ::_exit(corvane::kReplayBadInput);
}

int Replay(const std::string& path) {
  std::string text;
  if (path == "-") {
    const std::optional<std::string> input = ReadStandardInput();
    if (!input) {
      std::cerr << "error: the scenario on standard input is larger than "
                << engine::kMaxReadBytes << " bytes\n";
      return corvane::kReplayBadInput;
    }
    text = *input;
  } else {
    const std::optional<std::string> file = engine::ReadFile(path);
    if (!file) {
      std::cerr << "error: " << path << " cannot be opened: there is no such file\n";
      return corvane::kReplayBadInput;
    }
    text = *file;
  }
  // The duel's own warnings (no sounds, no music) are not the replay's business.
  engine::Log::SetConsoleEnabled(false);
  return corvane::RunScenarioReplay(text, AssetsFolder(), std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: duel_replay <scenario.json | ->\n";
    return corvane::kReplayBadInput;
  }
  std::set_new_handler(OutOfMemory);
  try {
    return Replay(argv[1]);
  } catch (const std::bad_alloc&) {
    std::cerr << "error: out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
  }
  return corvane::kReplayBadInput;
}
