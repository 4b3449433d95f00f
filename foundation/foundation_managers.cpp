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
  const std::string folder = assets_folder + "/";
  FoundationContent content;
  content.audio = LoadAudioContent(folder + AudioController::kContentFile);
  content.sprites = ReadSpriteData(engine::LoadContent(folder + SpriteDataProvider::kContentFile));
  return content;
}

void AddFoundationManagers(engine::Engine& engine, const FoundationContent& content) {
  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<InputController>(engine);
  auto& audio = CreateManager<AudioController>(engine);
  audio.content_file.clear();
  audio.audio_pools = content.audio.audio_pools;
  audio.audio_source_configs = content.audio.audio_source_configs;
  audio.scene_themes = content.audio.scene_themes;
  auto& sprites = CreateManager<SpriteDataProvider>(engine);
  sprites.content_file.clear();
  sprites.sprite_data = content.sprites;
  CreateManager<StatTracker>(engine);
  CreateManager<MetadataTracker>(engine);
  CreateManager<SetFPS>(engine);
  CreateManager<VersionUpdater>(engine);
}

}  // namespace corvane
