// The game's entry point. Until the menus exist it runs a short headless demo of the first scene.

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/stat_tracker.h"

namespace {

struct Options {
  std::string data_folder;
  int frames = 180;  // three seconds at 60 frames per second
};

int Usage() {
  std::cerr << "usage: corvane [--data-folder DIR] [--frames N]\n";
  return 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--data-folder" && has_value) {
      options.data_folder = argv[++i];
    } else if (arg == "--frames" && has_value) {
      options.frames = std::atoi(argv[++i]);
      if (options.frames < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();

  engine::PlatformSettings settings;
  settings.data_folder = options.data_folder;
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.app_version = CORVANE_VERSION;
  settings.launch_links = true;

  engine::HeadlessBackend backend;
  engine::Engine engine(backend, settings);
  corvane::RegisterScenes(engine);
  engine::Log::Info("Corvane " + settings.app_version + ", data in " +
                    engine.platform().data_folder());
  engine.LoadSceneNow(corvane::kIntroScene);
  engine.RunFrames(options.frames);

  const corvane::StatTracker* stats = corvane::StatTracker::GetInstance();
  const float days = stats ? stats->GetValue(corvane::StatType::DaysPlayed) : 0.0f;
  engine::Log::Info("Ran " + std::to_string(engine.time().frame_count()) + " frames (" +
                    std::to_string(engine.time().time()) + " s of game time) in scene \"" +
                    engine.active_scene() + "\" with " + std::to_string(engine.object_count()) +
                    " objects; days played: " + std::to_string(static_cast<int>(days)));
  engine.Quit();
  return 0;
}
