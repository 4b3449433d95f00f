#include "foundation/trackers/version_updater.h"

#include <exception>

#include "engine/engine.h"
#include "engine/log.h"

namespace corvane {

DataSerializer<std::string> VersionUpdater::VersionUpdaterSerializer(engine::Engine& engine) {
  return DataSerializer<std::string>(engine, "last_version_played");
}

void VersionUpdater::Start() {
  const DataSerializer<std::string> store = VersionUpdaterSerializer(engine());
  try {
    // Nothing reads the version back, but the write must not replace a file the game never
    // looked at: the read sets a damaged one aside and holds an unreadable one that cannot move.
    store.LoadOrDefault();
    store.Save(engine().platform().app_version());
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not record the version that ran: ") + error.what());
  }
}

}  // namespace corvane
