#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/wall_clock.h"
#include "engine/workers.h"

namespace engine {

struct PlatformSettings {
  // The persistent data folder. Empty: $XDG_DATA_HOME/corvane, else ~/.local/share/corvane.
  std::string data_folder;
  // Where content files (assets/*.json) are read from.
  std::string assets_folder;
  std::string app_version = "0.1.0";
  std::string platform_name = "Linux";
  bool developer_build = false;
  int worker_threads = 2;
  // 0: seeded from the system's entropy source.
  std::uint64_t random_seed = 0;
  // When false, OpenLink only records the address (tests and headless runs never launch anything).
  bool launch_links = false;
};

// What the operating system gives the game: folders, version, links, preferences, workers,
// randomness and the wall clock. Owned by the engine.
class Platform {
 public:
  explicit Platform(PlatformSettings settings);
  ~Platform();

  const std::string& data_folder() const { return data_folder_; }
  const std::string& assets_folder() const { return settings_.assets_folder; }
  const std::string& app_version() const { return settings_.app_version; }
  const std::string& platform_name() const { return settings_.platform_name; }
  bool developer_build() const { return settings_.developer_build; }

  // Opens an http or https address in the system's browser, started without a shell. Any other
  // scheme is refused (logged, false).
  bool OpenLink(const std::string& url);
  const std::vector<std::string>& opened_links() const { return opened_links_; }

  Preferences& preferences() { return *preferences_; }
  WorkerPool& workers() { return *workers_; }
  BackgroundWrites& background_writes() { return *background_writes_; }
  // The files this run must not write (see WriteHolds); a new platform, a new run, starts with none.
  WriteHolds& write_holds() { return write_holds_; }
  Random& random() { return random_; }
  WallClock& wall_clock() { return wall_clock_; }

  static std::string DefaultDataFolder();

 private:
  PlatformSettings settings_;
  std::string data_folder_;
  std::vector<std::string> opened_links_;
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<BackgroundWrites> background_writes_;
  WriteHolds write_holds_;
  std::unique_ptr<Preferences> preferences_;
  Random random_;
  WallClock wall_clock_;
};

}  // namespace engine
