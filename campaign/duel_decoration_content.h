#pragma once

#include <string>
#include <vector>

#include "campaign/campaign_types.h"
#include "engine/math.h"

namespace engine {
class ContentNode;
}

namespace corvane {

enum class BackgroundTime : int { MidDay = 0, MidNight = 1, SunRise = 2, SunSet = 3 };

// One landscape of the duel scene, for a chapter or for one wanted.
struct BackgroundConfig {
  ChapterType chapter = ChapterType::None;
  WantedType wanted_type = WantedType::None;
  std::string mountain_sprite;
  std::string desert_sprite;
  std::string cactus_sprite;
  std::string sun_sprite;
  std::string moon_sprite;
  engine::Color gradiant_color;
  float animation_speed = 1;
  BackgroundTime time = BackgroundTime::MidDay;
};

// The boss introduction's picture sequence: its clip and when each next picture shows.
struct BossIntroClip {
  std::string clip = "Transition_Appear_SagaBoss";
  double length_seconds = 6.0;
  std::vector<double> frame_seconds;
};

// How the duel scene dresses itself for the wanted being played.
struct DuelDecorationContent {
  static constexpr const char* kFileName = "duel_decoration.json";

  std::vector<BackgroundConfig> backgrounds;
  std::vector<WantedType> special_background;
  BossIntroClip boss_intro;
};

// The background list must not be empty; every fault raises engine::ContentError naming the file
// and the field.
DuelDecorationContent LoadDuelDecorationContent(const std::string& assets_folder);
DuelDecorationContent ParseDuelDecorationContent(const engine::ContentNode& root);

}  // namespace corvane
