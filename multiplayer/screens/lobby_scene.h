#pragma once

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

class MultiplayerScreenController;

// Builds the PvP screen under `parent` (inactive until its tab shows it): the lobby with its main
// button and room-code toggle, the keypad, the searching screen, the error popup and the line
// for a game without a server. The menu shell puts it on its PvP tab; tests build it alone.
MultiplayerScreenController& BuildLobby(engine::Engine& engine, engine::GameObject& parent);

}  // namespace corvane
