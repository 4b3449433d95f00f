#include "foundation/trackers/version_updater.h"

#include "engine/engine.h"

namespace corvane {

DataSerializer<std::string> VersionUpdater::VersionUpdaterSerializer() {
  return DataSerializer<std::string>("last_version_played");
}

void VersionUpdater::Start() {
  VersionUpdaterSerializer().Save(engine().platform().app_version());
}

}  // namespace corvane
