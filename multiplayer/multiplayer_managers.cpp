#include "multiplayer/multiplayer_managers.h"

#include "foundation/managers.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/pvp/online_duel_scene.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"

namespace corvane {

void AddMultiplayerManagers(engine::Engine& engine, const MultiplayerSettings& settings) {
  CreateManager<MultiplayerConnectionController>(engine, settings);
  CreateManager<MultiplayerAvatarDataProvider>(engine);
  // Kept for the whole game, so that a chest a stop left owed is paid at the start.
  engine.DontDestroyOnLoad(CreateManager<MultiplayerStreakController>(engine).game_object());
}

void AddMultiplayerToDuel(GameSceneSettings& settings) { AddOnlineDuel(settings); }

}  // namespace corvane
