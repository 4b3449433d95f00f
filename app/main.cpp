// The game's entry point: a window when there is a display, a picture with --screenshot, or a
// short headless run with --headless.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/scenes.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/sdl/offscreen_backend.h"
#include "engine/sdl/sdl_backend.h"
#include "foundation/managers.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/scene_names.h"
#include "foundation/settings_file.h"
#include "foundation/trackers/stat_tracker.h"
#include "services/https_client.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "services/services_settings.h"

namespace {

constexpr int kDefaultHeadlessFrames = 180;   // three seconds at 60 frames per second
constexpr int kDefaultScreenshotFrames = 240;  // past the intro's wait and the duel's intro

// The game's drawing layers from back to front.
engine::sdl::RenderSettings GameRenderSettings(const std::string& assets_folder) {
  engine::sdl::RenderSettings render;
  render.sorting_layers = corvane::SortingLayerOrder();
  render.looks_path = assets_folder + "/looks.json";
  return render;
}

// What the start read once: every content file and the settings file.
struct GameSettings {
  corvane::GameContent content;
  corvane::ServicesSettings services;
  corvane::MultiplayerSettings online;
};

// Loads the first scene, or the scene (and the map's screen) asked for once the first one has set
// the managers up.
void StartScenes(engine::Engine& engine, const GameSettings& game,
                 const corvane::CommandLine& options) {
  const std::string& scene = options.scene;
  // Registration has to come first, since LoadSceneNow finds a scene by its registered name. The
  // intro is loaded in each mode because its builder creates the managers that the code below
  // looks up.
  corvane::RegisterScenes(engine, game.content, game.services, game.online);
  engine.LoadSceneNow(corvane::kIntroScene);
#if defined(CORVANE_DEVELOPER_BUILD)
  // The grant falls between the two loads: the intro's managers exist by now, and a scene asked
  // for below is built after the wallet has its new values.
  if (options.grant) corvane::ApplyDevGrant(engine, *options.grant);
#endif
  // An empty name or the intro's own ends here, and options.screen is then not looked at. With
  // scene "map" and screen "shop" the order is intro, map, then one frame and the press of the
  // shop's tab.
  if (scene.empty() || scene == corvane::kIntroScene) return;
  engine.LoadSceneNow(scene);
  if (!options.screen.empty()) corvane::ShowMapScreen(engine, options.screen);
}

int RunHeadless(const engine::PlatformSettings& settings,
                const GameSettings& game, const corvane::CommandLine& options) {
  // The backend is declared before the engine that refers to it, so it is destroyed after the
  // engine. The two other run functions keep the same order.
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, settings);
  StartScenes(engine, game, options);
  // A negative count, such as the default -1, means the mode's own: 180 frames here. Zero or more
  // is used as given, on top of the frame ShowMapScreen may already have run.
  engine.RunFrames(options.frames < 0 ? kDefaultHeadlessFrames : options.frames);
  const corvane::StatTracker* stats = corvane::Find<corvane::StatTracker>(engine);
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
                  const GameSettings& game, const corvane::CommandLine& options) {
  engine::sdl::OffscreenSettings shot;
  shot.render = GameRenderSettings(settings.assets_folder);
  // One picture, taken once: it shows the art, not the shapes that stand in while it is made.
  shot.render.wait_for_pictures = true;
  engine::sdl::OffscreenBackend backend(shot);
  engine::Engine engine(backend, settings);
  StartScenes(engine, game, options);
  engine.RunFrames(options.frames < 0 ? kDefaultScreenshotFrames : options.frames);
  // The picture is written before Quit, while the engine is still up, and the result becomes the
  // exit code: 0 when saved, 1 when not.
  const bool saved = backend.SavePng(options.screenshot);
  if (saved) engine::Log::Info("Wrote " + options.screenshot);
  engine.Quit();
  return saved ? 0 : 1;
}

int RunWindow(const engine::PlatformSettings& settings,
              const GameSettings& game, const corvane::CommandLine& options) {
  // Asked before the SDL backend is built, so a machine without a display gets this hint and exit
  // code 1 before any window is tried.
  if (!engine::sdl::HasDisplay()) {
    std::cerr << "corvane: no display; run it under xvfb-run, or draw one picture with "
                 "--screenshot FILE.png\n";
    return 1;
  }
  engine::sdl::WindowSettings window;
  window.render = GameRenderSettings(settings.assets_folder);
  engine::sdl::SdlBackend backend(window);
  engine::Engine engine(backend, settings);
  StartScenes(engine, game, options);
  engine::sdl::RunLoop(engine);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::optional<corvane::CommandLine> parsed =
      corvane::ParseCommandLine(args, CORVANE_ASSETS_DIR, std::cerr);
  if (!parsed) {
    corvane::PrintUsage(std::cerr);
    return 2;
  }
  const corvane::CommandLine& options = *parsed;

  engine::PlatformSettings settings;
  settings.data_folder = options.data_folder;
  settings.assets_folder = options.assets_folder;
  settings.app_version = CORVANE_VERSION;
  settings.launch_links = options.mode == corvane::RunMode::Window;

  GameSettings game;
  try {
    game.content = corvane::LoadGameContent(settings.assets_folder);
    const auto environment = corvane::SettingsFile::ProcessEnvironment();
    // An empty path means the default one, worked out from the environment. Load gets the same
    // flag, which tells it whether the path came from the command line.
    const bool named = !options.settings.empty();
    const corvane::SettingsFile file = corvane::SettingsFile::Load(
        named ? options.settings : corvane::SettingsFile::DefaultPath(environment), named,
        environment);
    game.services = corvane::ReadServicesSettings(file);
    game.online = corvane::ReadMultiplayerSettings(file, file.GetBool("developer", false));
    // This has to follow both Read calls and the GetBool above: a member counts as unread until
    // something asks for it, so an earlier check would warn about members the game does use.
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
      // Each case returns its run function's exit code, so the return 0 after the try is reached
      // by none of the three modes. An exception leaving a run function destroys its engine and
      // backend before the message is printed.
      case corvane::RunMode::Headless: return RunHeadless(settings, game, options);
      case corvane::RunMode::Screenshot: return RunScreenshot(settings, game, options);
      case corvane::RunMode::Window: return RunWindow(settings, game, options);
    }
  } catch (const std::exception& error) {
    std::cerr << "corvane: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
