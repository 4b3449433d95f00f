// A content file of one kind, read by the start-up check of that kind, beside the shipped file it
// is checked against. One program serves every kind: run as content_<kind>_fuzz, it reads
// <kind>.json. A ContentError is the check doing its job; anything else escaping is a fault.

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

constexpr std::string_view kPrefix = "content_";
constexpr std::string_view kSuffix = "_fuzz";

const corvane::ContentCheck* kind_check = nullptr;

// The kind's file from the name the program was run as, "" for a name of no kind.
std::string FileOfName(const char* program) {
  const std::string name = std::filesystem::path(program).filename().string();
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return "";
  }
  return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()) + ".json";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  engine::Log::SetConsoleEnabled(false);
  const std::string file = *argc > 0 ? FileOfName((*argv)[0]) : "";
  for (const corvane::ContentCheck& each : corvane::ContentChecks()) {
    if (!file.empty() && std::string_view(each.file) == file) kind_check = &each;
  }
  if (kind_check == nullptr) {
    std::fprintf(stderr, "Run as content_<kind>_fuzz for a content file <kind>.json that a "
                         "start-up check reads\n");
    std::exit(2);
  }
  if (const char* against = kind_check->against) {
    std::filesystem::copy_file(std::string(CORVANE_ASSETS_DIR) + "/" + against,
                               corvane::fuzz::ScratchFolder() + "/" + against,
                               std::filesystem::copy_options::overwrite_existing);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = corvane::fuzz::ScratchFolder();
  corvane::fuzz::WriteInput(folder + "/" + kind_check->file, data, size);
  try {
    kind_check->check(folder);
  } catch (const engine::ContentError&) {
  }
  return 0;
}
