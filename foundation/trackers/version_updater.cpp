/*
 * Saves the running app's version at start over the earlier one, so the previous version must be
 * read before Start.
 */
#include "foundation/trackers/version_updater.h"

#include "engine/engine.h"

namespace corvane {

DataSerializer<std::string> VersionUpdater::VersionUpdaterSerializer(engine::Engine& engine) {
  return DataSerializer<std::string>(engine, "last_version_played");
}

void VersionUpdater::Start() {
  VersionUpdaterSerializer(engine()).Save(engine().platform().app_version());
}

}  // namespace corvane
