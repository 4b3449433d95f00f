#pragma once

#include <functional>
#include <memory>

#include "duel/duel_content.h"
#include "engine/engine.h"

namespace corvane {

class BulletMode;
class EncounterActionIndicator;
class EncounterButtonController;
class EncounterController;
class EncounterEnemy;
class EncounterPlayer;
class HealthPointsController;
class InfoController;

// The duel's own objects, for the folders above the duel that add theirs to the scene.
struct DuelScene {
  EncounterController* controller = nullptr;
  EncounterButtonController* buttons = nullptr;
  EncounterEnemy* enemy = nullptr;
  EncounterPlayer* player = nullptr;
  HealthPointsController* player_hearts = nullptr;
  EncounterActionIndicator* indication = nullptr;
  InfoController* info = nullptr;
  BulletMode* bullet_mode = nullptr;
  // The object of the controllers, for the pieces that sit beside them (the online duel's).
  engine::GameObject* controller_object = nullptr;
};

// What a folder above the duel adds to the scene once the duel's objects exist.
using DuelExtension = std::function<void(engine::Engine&, const DuelScene&)>;

struct GameSceneSettings {
  // Adds the duel controllers to their object (empty adds the plain one); every controller on the
  // object gets the scene's wiring, and each one's waking decides which of them stays.
  std::function<EncounterController&(engine::GameObject&)> make_controller;
  // Adds what the folders above the duel put into the scene (the post-duel reward, a merchant
  // stop, the online duel's pieces) once the duel's objects exist; without it a won duel has no
  // reward.
  DuelExtension extend;
};

// Composes the duel: the controller object with the controller, the enemy and the player
// under it, the buttons, the indication, the game-over screen, the camera and the panels; then the
// settings' extension. The run ("WantedController")
// and onboarding are the scene's composer's: they must exist before the duel's objects wake.
void BuildGameScene(engine::Engine& engine, const DuelContent& content,
                    const GameSceneSettings& settings = {});
// The duel's composition point: registers "game_scene" as a duel on its own (the campaign
// registers its run's stages instead), every build from the content read at start.
void RegisterGameScene(engine::Engine& engine, std::shared_ptr<const DuelContent> content,
                       GameSceneSettings settings = {});

}  // namespace corvane
