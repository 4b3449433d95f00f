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
// one's waking keeps whichever the run's wanted asks for), and after the settings' own extension
// the online pieces.
void AddOnlineDuel(GameSceneSettings& settings);

// `first`, then the online pieces: the turn-timer bar, the error popup, the result panel and the
// names, wired to the online controller.
DuelExtension ThenOnlinePieces(DuelExtension first);

}  // namespace corvane
