#pragma once

#include <functional>
#include <memory>
#include <string>

#include "campaign/campaign_scenes.h"
#include "economy/economy_scenes.h"
#include "engine/engine.h"
#include "front/menu_types.h"
#include "front/shop_content.h"

namespace corvane {

// Builds the PvP screen's content under the screen object the shell shows on its tab.
using PvpScreenBuilder = std::function<void(engine::Engine&, engine::GameObject& screen)>;

struct FrontSettings {
  LinkSettings links;
  // None: the PvP tab shows a card saying online duels are coming.
  PvpScreenBuilder pvp_screen;
};

// What the menus read from the assets folder, once per start (the loot pictures of the shop's
// presentation are the economy's).
struct FrontContent {
  ShopContent shop;
};

// Throws engine::ContentError naming the file and the field.
FrontContent LoadFrontContent(const std::string& assets_folder);

// The menus' process-wide objects of the first scene.
void AddFrontManagers(engine::Engine& engine);

// The first scene's router, added last among the first scene's objects.
void AddSceneNavigator(engine::Engine& engine);

// "map": the menu shell with its screens (the chapter map and poster list, the shop, the skins,
// the PvP card), the level popup, the settings panel and the start-up sequence.
void BuildMapScene(engine::Engine& engine, const CampaignAssets& assets,
                   const EconomyContent& economy, const FrontContent& content,
                   const FrontSettings& settings);

// The menus' composition point for scenes: registers "map", every build from the content read at
// start.
void RegisterFrontScenes(engine::Engine& engine, std::shared_ptr<const CampaignAssets> assets,
                         std::shared_ptr<const EconomyContent> economy,
                         std::shared_ptr<const FrontContent> content, FrontSettings settings = {});

}  // namespace corvane
