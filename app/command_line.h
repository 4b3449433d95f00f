#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "app/dev_grant.h"

namespace corvane {

enum class RunMode { Window, Screenshot, Headless };

// What `corvane` was asked to do.
struct CommandLine {
  RunMode mode = RunMode::Window;
  std::string data_folder;
  std::string assets_folder;
  std::string screenshot;
  std::string scene;
  std::string screen;  // a screen of "map" (--screen), empty for the scene's own
  std::string settings;  // the settings file named on the command line; empty: the default one
  int frames = -1;  // the mode's own count when not given
#if defined(CORVANE_DEVELOPER_BUILD)
  std::optional<DevGrant> grant;
#endif
};

// The options after the program's name. Anything it does not take gives nullopt, after a line on
// `err` saying why where there is more to say than the usage line (which the caller prints).
std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> args,
                                            const std::string& default_assets_folder,
                                            std::ostream& err);

void PrintUsage(std::ostream& err);

}  // namespace corvane
