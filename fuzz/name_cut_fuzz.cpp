// The name cut on any bytes and any length (the input's first byte). The cut is a head of the
// name, at most the length in UTF-16 units, the whole name when it fits, never ending inside a
// UTF-8 sequence of a well-formed name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "multiplayer/names/player_name.h"

namespace {

// UTF-16 units of well-formed UTF-8: one per code point, two past the basic plane.
std::size_t Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = data[0] % 32;
  const std::string_view name(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string cut = corvane::CutName(name, limit);
  if (name.substr(0, cut.size()) != cut) std::abort();
  corvane::CutName(name);
  if (!corvane::IsPrintableUtf8(name)) return 0;
  // A well-formed name: the cut is well-formed, within the limit, and as long as the limit allows.
  if (!corvane::IsPrintableUtf8(cut) || Units(cut) > limit) std::abort();
  if (cut.size() < name.size()) {
    const auto lead = static_cast<unsigned char>(name[cut.size()]);
    if ((lead & 0xC0) == 0x80) std::abort();
    const std::size_t next_units = lead >= 0xF0 ? 2 : 1;
    if (Units(cut) + next_units <= limit) std::abort();
  }
  if (Units(name) <= limit && cut != name) std::abort();
  return 0;
}
