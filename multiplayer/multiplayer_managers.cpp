#include "multiplayer/multiplayer_managers.h"

#include "campaign/campaign_scenes.h"
#include "foundation/managers.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/pvp/online_duel_scene.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"

namespace corvane {

void AddMultiplayerManagers(engine::Engine& engine, const MultiplayerSettings& settings,
                            std::shared_ptr<const MultiplayerContent> content) {
  UseMultiplayerContent(engine, std::move(content));
  CreateManager<MultiplayerConnectionController>(engine, settings);
  CreateManager<MultiplayerAvatarDataProvider>(engine);
  // Kept for the whole game, so that a chest a stop left owed is paid at the start.
  engine.DontDestroyOnLoad(CreateManager<MultiplayerStreakController>(engine).game_object());
}

void AddMultiplayerToRun(CampaignSceneSettings& scenes) {
  AddOnlineDuel(scenes.duel);
  if (scenes.merchant_stop) scenes.merchant_stop = ThenOnlinePieces(std::move(scenes.merchant_stop));
}

}  // namespace corvane
