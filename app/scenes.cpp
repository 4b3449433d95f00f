#include "app/scenes.h"

#include "duel/game_scene.h"
#include "engine/presentation/camera.h"
#include "foundation/kiln_application_data_provider.h"
#include "foundation/metadata_tracker.h"
#include "foundation/set_fps.h"
#include "foundation/stat_tracker.h"
#include "foundation/version_updater.h"

namespace corvane {
namespace {

template <class T>
void AddManager(engine::Engine& engine, const char* name) {
  engine.CreateObject(name).AddComponent<T>();
}

void BuildIntro(engine::Engine& engine) {
  // The data folder is recorded before anything opens a store.
  AddManager<KilnApplicationDataProvider>(engine, "KilnApplicationDataProvider");
  AddManager<StatTracker>(engine, "StatTracker");
  AddManager<MetadataTracker>(engine, "MetadataTracker");
  AddManager<SetFPS>(engine, "SetFPS");
  AddManager<VersionUpdater>(engine, "VersionUpdater");

  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>();
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kIntroScene, BuildIntro);
  RegisterGameScene(engine);
}

}  // namespace corvane
