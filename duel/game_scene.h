#pragma once

#include <functional>

#include "duel/stand_ins.h"
#include "engine/engine.h"

namespace corvane {

class EncounterController;

struct GameSceneSettings {
  // Adds the duel controller to its object; empty adds the plain one.
  std::function<EncounterController&(engine::GameObject&)> make_controller;
};

// Composes the duel: the controller object with the controller, the enemy and the player
// under it, the buttons, the indication, the reward, the game-over screen, the camera, and the
// stand-ins of the managers that do not exist yet. The run ("WantedController") and onboarding
// are the scene's composer's: they must exist before the duel's objects wake.
void BuildGameScene(engine::Engine& engine, const GameSceneSettings& settings = {});
void RegisterGameScene(engine::Engine& engine, GameSceneSettings settings = {});

}  // namespace corvane
