#pragma once

#include <map>
#include <optional>
#include <string>

#include "duel/enemy/enemy_lines_content.h"
#include "duel/indication/encounter_action_indicator.h"
#include "engine/engine.h"
#include "engine/math.h"

namespace corvane {

// One icon template of the indication.
// Delays in content are 0 to 60 s (0 to 60000 ms).
struct IndicationTemplateContent {
  std::string sprite;
  float end_particle_delay = 0.25f;  // seconds
  bool isIndication = false;
  float life_time = 2.0f;  // seconds before a copy removes itself; 0: it stays
  float exit_time = -1;    // seconds an indication icon stays after its Exit; -1: it stays
  float size = 1.0f;       // above 0
};

// The indication's scene data ("indication.json"): timings, anchors, templates, slider looks,
// sounds and booster pictures.
struct IndicationContent {
  static constexpr const char* kFileName = "indication.json";
  // Every template the indication copies; each must be in the file.
  static const std::vector<std::string>& TemplateNames();

  float indication_timing = 0;         // ms
  float indication_enemy_delay = 500;  // ms
  float chance_to_speak = 100;         // percent, 0 to 100
  bool random_enemy_skin = false;
  engine::Vec3 player_icon_pos{0, -3.2f, 0};
  engine::Vec3 enemy_icon_pos{0, 3.4f, 0};
  engine::Vec3 enemy_pos{0, 5.5f, 0};
  engine::Vec3 player_slider_pos{0, -1.6f, 0};
  engine::Vec3 enemy_slider_pos{0, 1.8f, 0};
  std::map<std::string, IndicationTemplateContent> templates;
  std::map<std::string, engine::Color> slider_colors;
  std::map<std::string, std::string> slider_patterns;
  std::map<std::string, std::optional<AudioSourceType>> sounds;
  std::map<BoosterType, BoosterIndication> boosters;
};

IndicationContent LoadIndicationContent(const std::string& path);

// Builds "EncounterActionIndicator" with its templates, anchors and sliders, the enemy's line
// holder "EnemyInteractionText" and its speech bubble "ActionSpeachBubble", from the two content
// records.
EncounterActionIndicator& BuildActionIndicator(engine::Engine& engine,
                                               const IndicationContent& indication,
                                               const EnemyLinesContent& lines);

}  // namespace corvane
