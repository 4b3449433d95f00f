/*
 * Reads colours and vectors from content fields, using the caller's fallback for a missing
 * optional member and failing on one that is present but malformed.
 */
#include "duel/screen/content_fields.h"

#include <cstdlib>

namespace corvane {

bool ParseHexColor(const std::string& text, engine::Color& color) {
  // Seven characters are the hash and three pairs; nine add a pair for alpha.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char c = text[at];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // Checked up front because strtoul would stop quietly at a bad digit. The output colour is
    // still untouched here.
    if (!hex) return false;
  }
  // Two digits become 0 to 1: "80" is 128, giving about 0.502. Without an alpha pair the colour is
  // opaque.
  const auto channel = [&text](std::size_t at) {
    return static_cast<float>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  color = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
  return true;
}

engine::Color ReadHexColor(const engine::ContentNode& node) {
  engine::Color color;
  if (!ParseHexColor(node.As<std::string>(), color)) node.Fail("must be #RRGGBB or #RRGGBBAA");
  return color;
}

engine::Color ReadHexColor(const engine::ContentNode& parent, const char* member,
                           engine::Color fallback) {
  const auto node = parent.Optional(member);
  return node ? ReadHexColor(*node) : fallback;
}

engine::Vec3 ReadVec3(const engine::ContentNode& parent, const char* member,
                      engine::Vec3 fallback) {
  const auto node = parent.Optional(member);
  if (!node) return fallback;
  if (!node->is_array() || node->size() != 3) node->Fail("must be [x, y, z]");
  return {node->At(0).As<float>(), node->At(1).As<float>(), node->At(2).As<float>()};
}

}  // namespace corvane
