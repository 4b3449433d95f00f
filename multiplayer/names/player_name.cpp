/*
 * Walks UTF-8 text one code point at a time, either to cut it by UTF-16 units or to refuse control
 * characters. Both walks share Decode but treat a malformed sequence differently: CutName steps
 * over a single byte, IsPrintableUtf8 refuses the text.
 */
#include "multiplayer/names/player_name.h"

#include <cstdint>
#include <optional>

#include "multiplayer/names/multiplayer_name_checker.h"

namespace corvane {
namespace {

struct CodePoint {
  std::uint32_t value;
  std::size_t bytes;
};

// The code point at the head of `text`; nullopt for a malformed sequence.
std::optional<CodePoint> Decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The head is read before any size test, so `text` must not be empty; both callers loop only
  // while bytes remain.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t value = 0;
  if (lead < 0x80) return CodePoint{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are not UTF-8.
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by sequence length: C0 80 decodes to 0, below the 0x80 a two-byte form
  // must reach, and is refused.
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return CodePoint{value, length};
}

}  // namespace

std::string CutName(std::string_view name, std::size_t max_units) {
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < name.size()) {
    const auto point = Decode(name.substr(at));
    // A stray byte counts as one unit of its own.
    const std::size_t bytes = point ? point->bytes : 1;
    // Values above 0xFFFF take a surrogate pair. With 11 of 12 units used, such a character would
    // make 13, so the name ends at 11.
    const std::size_t needed = point && point->value > 0xFFFF ? 2 : 1;
    if (units + needed > max_units) break;
    units += needed;
    at += bytes;
  }
  return std::string(name.substr(0, at));
}

bool IsPrintableUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto point = Decode(text.substr(at));
    if (!point) return false;
    if (point->value < 0x20 || point->value == 0x7F ||
        (point->value >= 0x80 && point->value < 0xA0)) {
      return false;
    }
    at += point->bytes;
  }
  return true;
}

std::string PeerDisplayName(std::string_view name, const MultiplayerNameChecker& checker) {
  // The filter judges the full name before the cut, as SetName does for the player's own.
  if (!IsPrintableUtf8(name) || checker.Check(name)) return {};
  return CutName(name);
}

}  // namespace corvane
