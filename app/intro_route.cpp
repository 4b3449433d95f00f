/*
 * Runs one routine that sleeps first and looks for sacks afterwards, so the choice of scene rests
 * on what is stored when the wait ends.
 */
#include "app/intro_route.h"

#include "campaign/wanted_controller.h"
#include "engine/engine.h"
#include "foundation/interfaces/run_loot_sacks.h"
#include "foundation/managers.h"

namespace corvane {

void IntroRoute::Start() { StartRoutine(Route()); }

engine::Routine IntroRoute::Route() {
  co_await engine::WaitForSeconds{wait_seconds};
  const RunLootSacks* sacks = Find<RunLootSacks>(engine());
  const bool sacks_left = sacks != nullptr && sacks->HasStoredSacks();
  // The map also opens when the loot scene is not registered.
  engine().LoadScene(sacks_left && engine().HasScene(kLootHorseScene) ? kLootHorseScene
                                                                          : kMapScene);
}

}  // namespace corvane
