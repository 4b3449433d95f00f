#pragma once

#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/scene_names.h"

namespace corvane {

// The first scene's router: after the intro's wait it opens the loot scene when an unfinished run
// left sacks, else the map.
class SceneNavigator : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "SceneNavigator";

  double wait_seconds = 2.0;

  void Start() override;
  // Where the game goes: "LootHorse" with sacks stored (and that scene registered), else "map".
  // A list that cannot be read counts as none, so a damaged file never holds the game here.
  const char* ChooseScene() const;

 private:
  engine::Routine WaitForIntroAnimation();
};

}  // namespace corvane
