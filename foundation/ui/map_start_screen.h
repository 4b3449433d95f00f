#pragma once

namespace corvane {

// Which screen "map" opens on next: an online match that ended asks for the PvP screen, and the
// map's start-up takes the wish (and clears it). Kept in the engine's session
// (engine.Session<MapStartScreen>()), false at start.
struct MapStartScreen {
  bool should_go_to_pvp_screen = false;
};

}  // namespace corvane
