#pragma once

#include <span>
#include <string>

#include "engine/engine.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "services/services_settings.h"

namespace corvane {

// Registers every scene of the game with its builder. The settings are the ones the app read at
// start-up; the default is offline.
void RegisterScenes(engine::Engine& engine, ServicesSettings services = {},
                    MultiplayerSettings online = {});

// Whether RegisterScenes registers a scene of this name; answered before any engine is built.
bool IsSceneName(const std::string& name);

// One content file of the assets folder and the start-up check that reads it, and besides it only
// the file it is checked against, if any.
struct ContentCheck {
  const char* file;
  void (*check)(const std::string& assets_folder);
  const char* against = nullptr;
};

// Every content file the start checks, in the order it checks them.
std::span<const ContentCheck> ContentChecks();

// Reads and checks every content file once, so a bad one stops the start with an error naming the
// file and the field. Throws engine::ContentError.
void ValidateContent(const std::string& assets_folder);

}  // namespace corvane
