#pragma once

#include "duel/game_scene.h"
#include "engine/object.h"
#include "engine/presentation/ui_text.h"

namespace corvane {

// The players' names over the duel; offline it hides itself.
class MultiplayerNameDisplay : public engine::Component {
 public:
  engine::Ref<engine::UIText> enemy_name;
  engine::Ref<engine::UIText> player_name;

  void Start() override;
};

// Puts the online duel into "game_scene": the online controller beside the plain one (the plain
// one's waking keeps whichever the run's wanted asks for), the turn-timer bar, the error popup,
// the result panel and the names.
void AddOnlineDuel(GameSceneSettings& settings);

}  // namespace corvane
