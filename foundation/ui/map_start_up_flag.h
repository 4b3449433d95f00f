#pragma once

namespace corvane {

// Set by the map screen's start-up sequence for as long as it runs; the slice transition then
// leaves the input lock to that sequence. Kept in the engine's session
// (engine.Session<MapStartUpFlag>()), false at start.
struct MapStartUpFlag {
  bool in_map_init_animation = false;
};

}  // namespace corvane
