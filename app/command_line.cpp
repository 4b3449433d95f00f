/*
 * Turns the argument list into a CommandLine in one pass, then checks the parts that depend on
 * each other. The pass only records what each option says, and the checks on the scene and the
 * screen wait until it is over, so options may come in any order. A refusal returns nullopt at
 * once and drops the options gathered so far. The scene and screen names are looked up through
 * app/scenes.h, which needs no running engine.
 */
#include "app/command_line.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "app/scenes.h"
#include "engine/content.h"
#include "foundation/scene_names.h"

namespace corvane {
namespace {

// A count of frames: the whole text a number from 0 to the most an int holds.
std::optional<int> ParseFrames(std::string_view text, std::ostream& err) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
  // yields 12 but stops before the x and is refused. "-3" parses and falls to the sign test, and a
  // number above the int range comes back as an error code.
  if (text.empty() || error != std::errc() || stop != end || value < 0) {
    err << "corvane: --frames takes a whole number from 0 to " << std::numeric_limits<int>::max()
        << ", not \"" << engine::Excerpt(text) << "\"\n";
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> args,
                                            const std::string& default_assets_folder,
                                            std::ostream& err) {
  CommandLine options;
  options.assets_folder = default_assets_folder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An option that needs a value but stands last matches no branch and ends in the final else.
    // With the single argument "--frames", i + 1 is 1 and the size is 1, so the result is nullopt
    // with no line of its own.
    const bool has_value = i + 1 < args.size();
    if (arg == "--settings" && has_value) {
      // The increment takes the value out of the loop, so the next pass starts at the argument
      // after it.
      options.settings = args[++i];
    } else if (arg == "--data-folder" && has_value) {
      options.data_folder = args[++i];
    } else if (arg == "--assets-folder" && has_value) {
      options.assets_folder = args[++i];
    } else if (arg == "--frames" && has_value) {
      const std::optional<int> frames = ParseFrames(args[++i], err);
      if (!frames) return std::nullopt;
      options.frames = *frames;
    } else if (arg == "--screenshot" && has_value) {
      // The mode is overwritten by whichever of --screenshot and --headless comes last.
      options.mode = RunMode::Screenshot;
      options.screenshot = args[++i];
    } else if (arg == "--scene" && has_value) {
      options.scene = args[++i];
#if defined(CORVANE_DEVELOPER_BUILD)
    } else if (arg == "--grant" && has_value) {
      std::string error;
      options.grant = ParseDevGrant(args[++i], error);
      if (!options.grant) {
        err << "corvane: --grant: " << error << "\n";
        return std::nullopt;
      }
#endif
    } else if (arg == "--screen" && has_value) {
      options.screen = args[++i];
    } else if (arg == "--headless") {
      options.mode = RunMode::Headless;
    } else {
      return std::nullopt;
    }
  }
  // An empty name means that no scene was asked for, and the first scene is then kept.
  if (!options.scene.empty() && !IsSceneName(options.scene)) {
    err << "corvane: there is no scene \"" << engine::Excerpt(options.scene) << "\"\n";
    return std::nullopt;
  }
  if (!options.screen.empty()) {
    if (!IsMapScreenName(options.screen)) {
      err << "corvane: there is no screen \"" << engine::Excerpt(options.screen) << "\"\n";
      return std::nullopt;
    }
    // A screen alone implies its scene: "--screen shop" ends with the map as the scene. This has
    // to come before the comparison below, which would otherwise refuse the empty scene.
    if (options.scene.empty()) options.scene = kMapScene;
    if (options.scene != kMapScene) {
      err << "corvane: --screen is a screen of the scene \"map\"\n";
      return std::nullopt;
    }
  }
  return options;
}

void PrintUsage(std::ostream& err) {
  // The adjacent literals join into one string, and the semicolon stands alone so that the
  // statement ends properly with or without the developer line.
  err << "usage: corvane [--settings FILE] [--data-folder DIR] [--assets-folder DIR]\n"
         "               [--headless [--frames N]]\n"
         "               [--screenshot FILE.png [--frames N] [--scene NAME]\n"
         "                [--screen map|shop|skins|pvp]]\n"
#if defined(CORVANE_DEVELOPER_BUILD)
         "               [--grant gold=N,booster=NAME:N]\n"
#endif
      ;
}

}  // namespace corvane
