#pragma once

#include "engine/engine.h"
#include "multiplayer/connection/multiplayer_settings.h"

namespace corvane {

struct GameSceneSettings;

// The online mode's managers of the first scene, in their creation order: the connection (which
// waits for the install's id from the analytics client), the avatars and the win streak.
void AddMultiplayerManagers(engine::Engine& engine, const MultiplayerSettings& settings);

// The online duel's pieces in the duel scene's settings.
void AddMultiplayerToDuel(GameSceneSettings& settings);

}  // namespace corvane
