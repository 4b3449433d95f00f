#pragma once

#include <memory>

#include "engine/engine.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "multiplayer/multiplayer_content.h"

// The online mode's composition point: its content read once per start, its managers of the
// first scene and its pieces of the duel scene.

namespace corvane {

struct CampaignSceneSettings;
struct FrontSettings;

// The online mode's managers of the first scene, in their creation order, after the content they
// read is handed to the engine: the connection (which waits for the install's id from the
// analytics client), the avatars and the win streak.
void AddMultiplayerManagers(engine::Engine& engine, const MultiplayerSettings& settings,
                            std::shared_ptr<const MultiplayerContent> content);

// The online duel in the run's duel scenes, after what their settings add already.
void AddMultiplayerToRun(CampaignSceneSettings& scenes);

// The lobby on the map's PvP tab, with a connection of the map's own when a match took the kept
// one; its share sheet is the clipboard, a found match loads the duel scene, and an outdated client
// is sent to the store page of `front.links` (set them first).
void AddMultiplayerToMap(FrontSettings& front, MultiplayerSettings settings);

}  // namespace corvane
