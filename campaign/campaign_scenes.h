#pragma once

#include <functional>
#include <memory>
#include <string>

#include "campaign/campaign_content.h"
#include "campaign/duel_decoration_content.h"
#include "campaign/tutorial_content.h"
#include "duel/duel_content.h"
#include "duel/game_scene.h"
#include "engine/engine.h"

namespace corvane {

// Every content file the campaign reads, read and checked once per start.
struct CampaignAssets {
  // The enemy templates and bundles the wanteds are checked against.
  EnemyContent enemies;
  CampaignContent campaign;
  DuelDecorationContent decoration;
  TutorialContent tutorial;
  EnemyBundle multiplayer_bundle;
};

// Throws engine::ContentError naming the file and the field.
CampaignAssets LoadCampaignAssets(const std::string& assets_folder);

struct CampaignSceneSettings {
  GameSceneSettings duel;
  // Adds a merchant stop to "game_shop_scene" in place of `duel.extend`, once the duel's objects
  // exist; none: the stop only lets the player leave.
  DuelExtension merchant_stop;
};

// The campaign's managers of the first scene, in their creation order: the chapter data, a
// chapter controller, the wanted data (which reads the active chapter) and onboarding.
void AddCampaignManagers(engine::Engine& engine, const CampaignAssets& assets);

// A stage of a run: the run controller first (the duel reads it when it wakes), then the duel,
// then the scene's decoration. It serves "game_scene" and "game_shop_scene".
void BuildRunScene(engine::Engine& engine, const CampaignAssets& assets, const DuelContent& duel,
                   const CampaignSceneSettings& settings);

// The campaign's composition point for scenes: registers "game_scene" and "game_shop_scene", every
// build from the content read at start; the menus register "map".
void RegisterCampaignScenes(engine::Engine& engine, std::shared_ptr<const CampaignAssets> assets,
                            std::shared_ptr<const DuelContent> duel,
                            CampaignSceneSettings settings = {});

}  // namespace corvane
