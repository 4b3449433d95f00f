/*
 * Loads the foundation's content and creates its managers. Loading takes no engine and creates no
 * manager, so it can run, and fail, before any manager exists; the creation step is then handed
 * the finished content.
 */
#include "foundation/foundation_managers.h"

#include "engine/content.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/presentation/set_fps.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/metadata_tracker.h"
#include "foundation/trackers/stat_tracker.h"
#include "foundation/trackers/version_updater.h"

namespace corvane {

FoundationContent LoadFoundationContent(const std::string& assets_folder) {
  // Both file names are joined straight to this, so the slash is added once here: "assets" gives
  // "assets/".
  const std::string folder = assets_folder + "/";
  FoundationContent content;
  content.audio = LoadAudioContent(folder + AudioController::kContentFile);
  content.sprites = ReadSpriteData(engine::LoadContent(folder + SpriteDataProvider::kContentFile));
  return content;
}

void AddFoundationManagers(engine::Engine& engine, const FoundationContent& content) {
  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<InputController>(engine);
  // The two managers that need content take it from the record loaded earlier; the others are
  // created from the engine alone.
  CreateManager<AudioController>(engine, content.audio);
  CreateManager<SpriteDataProvider>(engine, content.sprites);
  CreateManager<StatTracker>(engine);
  CreateManager<MetadataTracker>(engine);
  CreateManager<SetFPS>(engine);
  CreateManager<VersionUpdater>(engine);
}

}  // namespace corvane
