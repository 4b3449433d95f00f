/*
 * Turns the enemy's line file into checked content: the chapter names, the line lists by key, and
 * the look and timing of the speech bubble. The load and parse functions differ in where the text
 * comes from; both hand the root node to Read, which stops at the first fault with an error. A
 * caller therefore gets complete content or an exception, not a half-filled result.
 */
#include "duel/enemy_lines_content.h"

#include <cstdlib>

#include "engine/content.h"

namespace corvane {
namespace {

// A missing member keeps `fallback`, but one that is present and malformed is an error, so a
// typing slip cannot pass for the default.
engine::Color ReadColor(const engine::ContentNode& parent, const char* member,
                        engine::Color fallback) {
  const auto node = parent.Optional(member);
  if (!node) return fallback;
  engine::Color color;
  if (!ParseHexColor(node->As<std::string>(), color)) node->Fail("must be #RRGGBB or #RRGGBBAA");
  return color;
}

engine::Vec3 ReadVec3(const engine::ContentNode& parent, const char* member, engine::Vec3 fallback) {
  const auto node = parent.Optional(member);
  if (!node) return fallback;
  if (!node->is_array() || node->size() != 3) node->Fail("must be [x, y, z]");
  return {node->At(0).As<float>(), node->At(1).As<float>(), node->At(2).As<float>()};
}

EnemyLinesContent Read(const engine::ContentNode& root) {
  EnemyLinesContent content;
  content.chapters = root["chapters"].As<std::vector<std::string>>();
  const engine::ContentNode lines = root["lines"];
  if (!lines.is_object()) lines.Fail("must be an object of line lists");
  for (const auto& [key, value] : lines.json().items()) {
    content.lines[key] = lines[key].As<std::vector<std::string>>();
  }
  for (const std::string& chapter : content.chapters) {
    // The chapter name is joined to each prefix: "Banjo" needs non-empty lists under
    // "Load_Load_Banjo" and "Player_Win_Banjo".
    for (const char* fallback : {"Load_Load_", "Player_Win_"}) {
      const std::string key = fallback + chapter;
      const auto found = content.lines.find(key);
      if (found == content.lines.end() || found->second.empty()) {
        throw engine::ContentError(root.file(), "/lines/" + key,
                                   "is missing or empty; every duel chapter needs it");
      }
    }
  }
  // The bubble is required: the typing delay has no default.
  const engine::ContentNode bubble = root["bubble"];
  SpeachBubbleContent& shown = content.bubble;
  const engine::ContentNode delay_ms = bubble["text_delay_ms"];
  // The file gives milliseconds and the content holds seconds: 50 becomes 0.05.
  shown.text_delay = delay_ms.As<float>() / 1000.0f;
  if (shown.text_delay < 0) delay_ms.Fail("must not be negative");
  shown.time_before_appear = bubble.GetOr("time_before_appear", shown.time_before_appear);
  shown.text_time_on_screen = bubble.GetOr("text_time_on_screen", shown.text_time_on_screen);
  shown.text_color = ReadColor(bubble, "text_color", shown.text_color);
  shown.text_highlight = ReadColor(bubble, "text_highlight", shown.text_highlight);
  shown.trait_color = ReadColor(bubble, "trait_color", shown.trait_color);
  shown.box_color = ReadColor(bubble, "box_color", shown.box_color);
  shown.randomtext = bubble.GetOr("randomtext", shown.randomtext);
  shown.position = ReadVec3(bubble, "position", shown.position);
  return content;
}

}  // namespace

// `color` is written only once the whole text has passed, so a false result leaves it as it was.
bool ParseHexColor(const std::string& text, engine::Color& color) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char c = text[at];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  // Two hex digits make one channel: "#FF8000" gives 255, 128 and 0, or 1.0, about 0.5 and 0.0.
  // Without a fourth pair alpha is 1, fully opaque.
  const auto channel = [&text](std::size_t at) {
    return static_cast<float>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  color = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
  return true;
}

EnemyLinesContent LoadEnemyLinesContent(const std::string& path) {
  return Read(engine::LoadContent(path));
}

EnemyLinesContent ParseEnemyLinesContent(std::string text, std::string file) {
  return Read(engine::ParseContent(std::move(text), std::move(file)));
}

}  // namespace corvane
