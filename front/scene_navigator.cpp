/*
 * A coroutine started with the component waits, picks one of two scenes and then polls the
 * asynchronous load until it is done.
 */
#include "front/scene_navigator.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/interfaces/run_loot_sacks.h"
#include "foundation/managers.h"

namespace corvane {

void SceneNavigator::Start() { StartRoutine(WaitForIntroAnimation()); }

const char* SceneNavigator::ChooseScene() const {
  // Stays false when no RunLootSacks is found or reading it throws, so both cases lead to the map.
  bool sacks_left = false;
  if (const RunLootSacks* sacks = Find<RunLootSacks>(engine())) {
    try {
      sacks_left = sacks->HasStoredSacks();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("The run's sacks could not be read: ") + error.what());
    }
  }
  return sacks_left && engine().HasScene(kLootHorseScene) ? kLootHorseScene : kMapScene;
}

engine::Routine SceneNavigator::WaitForIntroAnimation() {
  co_await engine::WaitForSeconds{wait_seconds};
  // Chosen after the wait, so the sacks are judged as they stand when loading begins.
  const char* const scene = ChooseScene();
  if (!engine().HasScene(scene)) co_return;  // logged by the engine; nothing to wait for
  const auto load = engine().LoadSceneAsync(scene);
  while (!load->done) co_await engine::WaitForFixedStep{};
}

}  // namespace corvane
