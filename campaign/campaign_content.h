#pragma once

#include <string>
#include <vector>

#include "campaign/campaign_config.h"
#include "foundation/encounter/enemy_config.h"

namespace engine {
class ContentNode;
}

namespace corvane {

// The campaign as content describes it: the chapters with their posters, encounters and enemies,
// and the cards of the chapter carousel. Flags in it are the initial ones; progress is stored
// apart.
struct CampaignContent {
  static constexpr const char* kFileName = "campaign.json";

  std::vector<ChapterConfig> chapters;
  std::vector<ChapterCard> cards;

  const ChapterConfig* FindChapter(ChapterType chapter) const;
};

// Reads campaign.json and enemies.json from the folder and checks them against each other; every
// fault raises engine::ContentError naming the file and the field.
CampaignContent LoadCampaignContent(const std::string& assets_folder);
CampaignContent ParseCampaignContent(const engine::ContentNode& root, const EnemyContent& enemies);

// The bundle online duels draw from; its absence raises engine::ContentError naming enemies_path.
EnemyBundle MultiplayerBundle(const EnemyContent& enemies, const std::string& enemies_path);

}  // namespace corvane
