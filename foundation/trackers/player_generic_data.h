#pragma once

namespace engine {
class Engine;
}

namespace corvane {

// Three one-way flags about the player, each in a store key of its own: the file holds true, a
// missing file means false. They are read once per start of the engine, at first use, and every
// set is written at once. Main thread only.
class PlayerGenericData {
 public:
  PlayerGenericData() = delete;

  static bool HasNoAds(engine::Engine& engine);
  static bool HasGoldenWhistle(engine::Engine& engine);
  static bool IsStreamerModeOn(engine::Engine& engine);

  static void SetNoAds(engine::Engine& engine);
  static void SetGoldenWhistle(engine::Engine& engine);
  static void SetStreamerModeOn(engine::Engine& engine);
};

}  // namespace corvane
