/*
 * Wires the online mode into the game at three points: the first scene's managers, the run's duel
 * scenes and the map's PvP tab. The first is done at once on the engine, while the other two store
 * callables in the scene settings for later. The PvP tab's callable makes sure a connection exists
 * before it builds the lobby, then fills in the lobby's own hooks.
 */
#include "multiplayer/multiplayer_managers.h"

#include "campaign/campaign_scenes.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "front/map_scene.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/pvp/online_duel_scene.h"
#include "multiplayer/screens/lobby_scene.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/multiplayer_searching.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"

namespace corvane {

void AddMultiplayerManagers(engine::Engine& engine, const MultiplayerSettings& settings,
                            std::shared_ptr<const MultiplayerContent> content) {
  // Must precede the managers: the avatar provider's Awake asks for the loaded content, and an
  // empty slot would make it read the files again.
  UseMultiplayerContent(engine, std::move(content));
  CreateManager<MultiplayerConnectionController>(engine, settings);
  CreateManager<MultiplayerAvatarDataProvider>(engine);
  // Kept for the whole game, so that a chest a stop left owed is paid at the start.
  engine.DontDestroyOnLoad(CreateManager<MultiplayerStreakController>(engine).game_object());
}

void AddMultiplayerToRun(CampaignSceneSettings& scenes) {
  AddOnlineDuel(scenes.duel);
  // Wraps the stop already set, so whatever fills merchant_stop has to run before this; an unset
  // one stays unset.
  if (scenes.merchant_stop) scenes.merchant_stop = ThenOnlinePieces(std::move(scenes.merchant_stop));
}

void AddMultiplayerToMap(FrontSettings& front, MultiplayerSettings settings) {
  // Settings and store page are copied into the lambda, which outlives this call. A later change
  // to `front.links` does not reach it.
  front.pvp_screen = [settings = std::move(settings), store_page = front.links.own_store_page](
                         engine::Engine& engine, engine::GameObject& screen) {
    // The end of a match destroys the kept connection; the lobby needs one whenever it shows.
    if (Find<MultiplayerConnectionController>(engine) == nullptr) {
      CreateManager<MultiplayerConnectionController>(engine, settings);
    }
    MultiplayerScreenController& lobby = BuildLobby(engine, screen);
    // It wakes with its tab's screen.
    lobby.game_object().SetActive(true);
    if (MultiplayerErrorPopup* popup = lobby.error_popup.get()) popup->store_page = store_page;
    MultiplayerSearching& searching = *lobby.multiplayer_searching_screen;
    searching.start_duel = [](engine::Engine& live) { live.LoadScene(kGameScene); };
    // Holds the engine by reference, so it must not be called after the engine is gone. The first
    // argument is ignored; the clipboard call's result is returned.
    searching.share_sheet = [&engine](const std::string&, const std::string& text) {
      return engine.backend().SetClipboardText(text);
    };
  };
}

}  // namespace corvane
