#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

namespace corvane {

// How the enemy's speech bubble looks and types.
// Written in content as "text_delay_ms" (0 to 60000); the other times are 0 to 60 s.
struct SpeachBubbleContent {
  float text_delay = 0.03f;  // seconds after each letter
  float time_before_appear = 0.1f;
  float text_time_on_screen = 0.5f;
  engine::Color text_color{0.1f, 0.08f, 0.06f, 1};
  engine::Color text_highlight{0.85f, 0.2f, 0.2f, 1};
  engine::Color trait_color{0.3f, 0.55f, 0.85f, 1};
  engine::Color box_color{0.95f, 0.9f, 0.79f, 1};
  std::vector<std::string> randomtext;
  engine::Vec3 position{0, 5.8f, 0};
};

// The enemy's lines ("enemy_lines.json"): lists keyed like "Shoot_Shield_banjo", the chapters
// in which duels are played, and the bubble.
struct EnemyLinesContent {
  static constexpr const char* kFileName = "enemy_lines.json";

  std::vector<std::string> chapters;  // lower case, as in the keys; at least one
  std::map<std::string, std::vector<std::string>> lines;
  SpeachBubbleContent bubble;
};

// Every chapter must have non-empty "Load_Load_<chapter>" and "Player_Win_<chapter>" lists, the
// fallbacks of every lookup; a missing or empty one is a ContentError naming the key.
EnemyLinesContent LoadEnemyLinesContent(const std::string& path);
EnemyLinesContent ParseEnemyLinesContent(std::string text, std::string file);

}  // namespace corvane
