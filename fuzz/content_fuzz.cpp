// A content file of one kind (CORVANE_FUZZ_CONTENT_FILE, set by the build), read by the start-up
// check of that kind, beside the shipped file it is checked against. A ContentError is the check
// doing its job; anything else escaping is a fault.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/scenes.h"
#include "engine/content.h"
#include "engine/log.h"
#include "fuzz/fuzz_support.h"

namespace {

const corvane::ContentCheck& Check() {
  static const corvane::ContentCheck& found = []() -> const corvane::ContentCheck& {
    for (const corvane::ContentCheck& check : corvane::ContentChecks()) {
      if (std::string_view(check.file) == CORVANE_FUZZ_CONTENT_FILE) return check;
    }
    std::fprintf(stderr, "No start-up check reads %s\n", CORVANE_FUZZ_CONTENT_FILE);
    std::abort();
  }();
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  if (const char* against = Check().against) {
    std::filesystem::copy_file(std::string(CORVANE_ASSETS_DIR) + "/" + against,
                               corvane::fuzz::ScratchFolder() + "/" + against,
                               std::filesystem::copy_options::overwrite_existing);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = corvane::fuzz::ScratchFolder();
  corvane::fuzz::WriteInput(folder + "/" + Check().file, data, size);
  try {
    Check().check(folder);
  } catch (const engine::ContentError&) {
  }
  return 0;
}
