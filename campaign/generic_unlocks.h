#pragma once

namespace engine {
class Engine;
}

namespace corvane {

// The menu gates that follow from completed posters.
class GenericUnlocks {
 public:
  GenericUnlocks() = delete;

  // BanjoFive is complete, or streamer mode is on.
  static bool AreSkinsUnlocked(engine::Engine& engine);
  // TutorialThree is complete.
  static bool IsShopUnlocked(engine::Engine& engine);
};

}  // namespace corvane
