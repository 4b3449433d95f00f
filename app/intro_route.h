#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/scene_names.h"

namespace corvane {

// Stand-in for the intro's router until the menus exist: after the intro's wait it opens the
// loot scene when an unfinished run left sacks, else the map.
class IntroRoute final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "SceneNavigator";

  double wait_seconds = 2.0;

  void Start() override;

 private:
  engine::Routine Route();
};

}  // namespace corvane
