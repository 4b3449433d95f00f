/*
 * Reads the enemy's lines and speech bubble settings from JSON and checks them while loading, so a
 * bad file fails here and not in the middle of a duel. The file and text entry points share Read,
 * and so the same rules.
 */
#include "duel/enemy/enemy_lines_content.h"

#include "duel/screen/content_fields.h"
#include "engine/content.h"

namespace corvane {
namespace {

EnemyLinesContent Read(const engine::ContentNode& root) {
  EnemyLinesContent content;
  const engine::ContentNode chapters = root["chapters"];
  content.chapters = chapters.As<std::vector<std::string>>();
  // Duels are played in the chapters listed; with none, no duel has lines.
  if (content.chapters.empty()) chapters.Fail("is empty");
  const engine::ContentNode lines = root["lines"];
  if (!lines.is_object()) lines.Fail("must be an object of line lists");
  for (const auto& [key, value] : lines.json().items()) {
    content.lines[key] = lines[key].As<std::vector<std::string>>();
  }
  // Runs after the lines are filled, because it looks them up. Chapter "banjo" needs
  // "Load_Load_banjo" and "Player_Win_banjo"; the match is case-sensitive.
  for (const std::string& chapter : content.chapters) {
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
  // Content gives milliseconds, the struct holds seconds: 30 becomes 0.03.
  shown.text_delay = bubble.GetBetween("text_delay_ms", 0.0f, 60000.0f) / 1000.0f;
  // From here on, the struct's own initial value is passed as the default, so a field left out of
  // the content keeps it.
  shown.time_before_appear =
      bubble.GetOrBetween("time_before_appear", shown.time_before_appear, 0.0f, 60.0f);
  shown.text_time_on_screen =
      bubble.GetOrBetween("text_time_on_screen", shown.text_time_on_screen, 0.0f, 60.0f);
  shown.text_color = ReadHexColor(bubble, "text_color", shown.text_color);
  shown.text_highlight = ReadHexColor(bubble, "text_highlight", shown.text_highlight);
  shown.trait_color = ReadHexColor(bubble, "trait_color", shown.trait_color);
  shown.box_color = ReadHexColor(bubble, "box_color", shown.box_color);
  shown.randomtext = bubble.GetOr("randomtext", shown.randomtext);
  shown.position = ReadVec3(bubble, "position", shown.position);
  return content;
}

}  // namespace

EnemyLinesContent LoadEnemyLinesContent(const std::string& path) {
  return Read(engine::LoadContent(path));
}

EnemyLinesContent ParseEnemyLinesContent(std::string text, std::string file) {
  // Both strings are taken by value and moved on, which spares a copy of the whole text.
  return Read(engine::ParseContent(std::move(text), std::move(file)));
}

}  // namespace corvane
