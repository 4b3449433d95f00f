// The game's entry point: a window when there is a display, a picture with --screenshot, or a
// short headless run with --headless.

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/scenes.h"
#include "foundation/settings_file.h"
#include "services/https_client.h"
#include "services/services_settings.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/sdl/offscreen_backend.h"
#include "engine/sdl/sdl_backend.h"
#include "foundation/trackers/stat_tracker.h"

namespace {

enum class Mode { Window, Screenshot, Headless };

struct Options {
  Mode mode = Mode::Window;
  std::string data_folder;
  std::string assets_folder = CORVANE_ASSETS_DIR;
  std::string screenshot;
  std::string scene;
  std::string settings;
  int frames = -1;
};

constexpr int kDefaultHeadlessFrames = 180;   // three seconds at 60 frames per second
constexpr int kDefaultScreenshotFrames = 240;  // past the intro's wait and the duel's intro

int Usage() {
  std::cerr << "usage: corvane [--settings FILE] [--data-folder DIR] [--assets-folder DIR]\n"
               "               [--headless [--frames N]]\n"
               "               [--screenshot FILE.png [--frames N] [--scene NAME]]\n";
  return 2;
}

// A count of frames: the whole text a number from 0 to the most an int holds.
bool ParseFrames(std::string_view text, int& frames) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 0) {
    std::cerr << "corvane: --frames takes a whole number from 0 to "
              << std::numeric_limits<int>::max() << ", not \"" << engine::Excerpt(text) << "\"\n";
    return false;
  }
  frames = value;
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--settings" && has_value) {
      options.settings = argv[++i];
    } else if (arg == "--data-folder" && has_value) {
      options.data_folder = argv[++i];
    } else if (arg == "--assets-folder" && has_value) {
      options.assets_folder = argv[++i];
    } else if (arg == "--frames" && has_value) {
      if (!ParseFrames(argv[++i], options.frames)) return false;
    } else if (arg == "--screenshot" && has_value) {
      options.mode = Mode::Screenshot;
      options.screenshot = argv[++i];
    } else if (arg == "--scene" && has_value) {
      options.scene = argv[++i];
    } else if (arg == "--headless") {
      options.mode = Mode::Headless;
    } else {
      return false;
    }
  }
  if (!options.scene.empty() && !corvane::IsSceneName(options.scene)) {
    std::cerr << "corvane: there is no scene \"" << engine::Excerpt(options.scene) << "\"\n";
    return false;
  }
  return true;
}

// The game's drawing layers from back to front.
engine::sdl::RenderSettings GameRenderSettings(const std::string& assets_folder) {
  engine::sdl::RenderSettings render;
  render.sorting_layers = {"Hide", "Default", "Highlight"};
  render.looks_path = assets_folder + "/looks.json";
  return render;
}

// Loads the first scene, or the scene asked for once the first one has set the managers up.
void StartScenes(engine::Engine& engine, const corvane::ServicesSettings& services,
                 const std::string& scene) {
  corvane::RegisterScenes(engine, services);
  engine.LoadSceneNow(corvane::kIntroScene);
  if (scene.empty() || scene == corvane::kIntroScene) return;
  engine.LoadSceneNow(scene);
}

int RunHeadless(const engine::PlatformSettings& settings,
                const corvane::ServicesSettings& services, const Options& options) {
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, settings);
  StartScenes(engine, services, options.scene);
  engine.RunFrames(options.frames < 0 ? kDefaultHeadlessFrames : options.frames);
  const corvane::StatTracker* stats = corvane::StatTracker::GetInstance();
  const float days = stats ? stats->GetValue(corvane::StatType::DaysPlayed) : 0.0f;
  engine::Log::Info("Ran " + std::to_string(engine.time().frame_count()) + " frames (" +
                    std::to_string(engine.time().time()) + " s of game time); scene \"" +
                    engine.active_scene() + "\" with " + std::to_string(engine.object_count()) +
                    " objects; days played: " + std::to_string(static_cast<int>(days)) +
                    "; network exchanges: " + std::to_string(corvane::HttpsAttemptCount()));
  engine.Quit();
  return 0;
}

int RunScreenshot(const engine::PlatformSettings& settings,
                  const corvane::ServicesSettings& services, const Options& options) {
  engine::sdl::OffscreenSettings shot;
  shot.render = GameRenderSettings(settings.assets_folder);
  engine::sdl::OffscreenBackend backend(shot);
  engine::Engine engine(backend, settings);
  StartScenes(engine, services, options.scene);
  engine.RunFrames(options.frames < 0 ? kDefaultScreenshotFrames : options.frames);
  const bool saved = backend.SavePng(options.screenshot);
  if (saved) engine::Log::Info("Wrote " + options.screenshot);
  engine.Quit();
  return saved ? 0 : 1;
}

int RunWindow(const engine::PlatformSettings& settings,
              const corvane::ServicesSettings& services, const Options& options) {
  if (!engine::sdl::HasDisplay()) {
    std::cerr << "corvane: no display; run it under xvfb-run, or draw one picture with "
                 "--screenshot FILE.png\n";
    return 1;
  }
  engine::sdl::WindowSettings window;
  window.render = GameRenderSettings(settings.assets_folder);
  engine::sdl::SdlBackend backend(window);
  engine::Engine engine(backend, settings);
  StartScenes(engine, services, options.scene);
  engine::sdl::RunLoop(engine);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();

  engine::PlatformSettings settings;
  settings.data_folder = options.data_folder;
  settings.assets_folder = options.assets_folder;
  settings.app_version = CORVANE_VERSION;
  settings.launch_links = options.mode == Mode::Window;

  corvane::ServicesSettings services;
  try {
    corvane::ValidateContent(settings.assets_folder);
    const auto environment = corvane::SettingsFile::ProcessEnvironment();
    const bool named = !options.settings.empty();
    const corvane::SettingsFile file = corvane::SettingsFile::Load(
        named ? options.settings : corvane::SettingsFile::DefaultPath(environment), named,
        environment);
    services = corvane::ReadServicesSettings(file);
    for (const std::string& member : file.UnreadMembers()) {
      engine::Log::Warning("Settings: " + file.path() + " has a member \"" + member +
                           "\" that no part of the game reads");
    }
  } catch (const engine::ContentError& error) {
    std::cerr << "corvane: " << error.what() << "\n";
    return 1;
  }

  try {
    switch (options.mode) {
      case Mode::Headless: return RunHeadless(settings, services, options);
      case Mode::Screenshot: return RunScreenshot(settings, services, options);
      case Mode::Window: return RunWindow(settings, services, options);
    }
  } catch (const std::exception& error) {
    std::cerr << "corvane: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
