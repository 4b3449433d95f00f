// A scenario of tools/duel_replay (one duel or a whole run), read and played as the tool does. Any status is an answer; an
// exception escaping, a sanitizer report or a duel that does not end in time is a fault.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "campaign/wanted_replay.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string scenario(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  std::ostringstream err;
  corvane::RunScenarioReplay(scenario, CORVANE_ASSETS_DIR, out, err);
  return 0;
}
