#pragma once

#include <memory>
#include <span>
#include <string>

#include "campaign/campaign_scenes.h"
#include "duel/duel_content.h"
#include "economy/economy_scenes.h"
#include "engine/engine.h"
#include "foundation/foundation_managers.h"
#include "front/map_scene.h"
#include "front/menu_types.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "multiplayer/multiplayer_content.h"
#include "services/services_settings.h"

namespace corvane {

// Every content file of the game, read and checked once per start and handed to the scenes that
// use it.
struct GameContent {
  FoundationContent foundation;
  std::shared_ptr<const DuelContent> duel;
  std::shared_ptr<const CampaignAssets> campaign;
  std::shared_ptr<const EconomyContent> economy;
  std::shared_ptr<const FrontContent> front;
  std::shared_ptr<const MultiplayerContent> multiplayer;
};

// Reads and checks every content file, so a bad one stops the start with an error naming the
// file and the field. Throws engine::ContentError.
GameContent LoadGameContent(const std::string& assets_folder);

// The menus' link addresses, as this build was configured (each empty unless set).
LinkSettings BuildLinks();

// Registers every scene of the game with its builder: each folder's composition point, in the
// folders' order. The settings are the ones the app read at start-up; the default is offline.
void RegisterScenes(engine::Engine& engine, const GameContent& content,
                    ServicesSettings services = {}, MultiplayerSettings online = {});

// Whether RegisterScenes registers a scene of this name; answered before any engine is built.
bool IsSceneName(const std::string& name);

// Whether the map has a screen of this name: "map", "shop", "skins" or "pvp".
bool IsMapScreenName(const std::string& name);
// Once "map" is loaded: starts it and switches to that screen as its tab would.
void ShowMapScreen(engine::Engine& engine, const std::string& name);

// One content file of the assets folder and the start-up check that reads it, and besides it only
// the file it is checked against, if any.
struct ContentCheck {
  const char* file;
  void (*check)(const std::string& assets_folder);
  const char* against = nullptr;
};

// Every content file the start checks, one by one (LoadGameContent reads them all).
std::span<const ContentCheck> ContentChecks();

}  // namespace corvane
