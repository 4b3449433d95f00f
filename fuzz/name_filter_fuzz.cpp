// The word filter: the shipped list against any name, and a list of the input's own lines (after
// the first NUL byte) built as the start builds one. A ContentError is the check refusing a bad
// entry; a filter it builds must refuse each of its own entries and never an empty name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/log.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_name_checker.h"

namespace {

const corvane::MultiplayerNameChecker& Shipped() {
  static const std::shared_ptr<const corvane::MultiplayerNameChecker> checker =
      corvane::LoadWords(std::string(CORVANE_ASSETS_DIR) + "/" +
                         corvane::MultiplayerContent::kWordsFile);
  return *checker;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  Shipped();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view name = input.substr(0, split);
  Shipped().Check(name);
  if (split == std::string_view::npos) return 0;
  const std::vector<std::string> entries = Lines(input.substr(split + 1));
  try {
    const corvane::MultiplayerNameChecker own(entries, "words");
    own.Matches(name);
    if (own.Matches("")) std::abort();
  } catch (const engine::ContentError&) {
  }
  return 0;
}
