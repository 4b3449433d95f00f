#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "duel/duel_replay.h"
#include "engine/log.h"

namespace {

// The assets folder: CORVANE_ASSETS (environment) when set, else the source tree's.
std::string AssetsFolder() {
  if (const char* folder = std::getenv("CORVANE_ASSETS")) return folder;
  return CORVANE_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: duel_replay <scenario.json | ->\n";
    return corvane::kReplayBadInput;
  }
  const std::string path = argv[1];
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "error: " << path << " cannot be opened\n";
      return corvane::kReplayBadInput;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  // The duel's own warnings (no sounds, no music) are not the replay's business.
  engine::Log::SetConsoleEnabled(false);
  return corvane::RunDuelReplay(text, AssetsFolder(), std::cout, std::cerr);
}
