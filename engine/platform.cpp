/*
 * Builds and tears down the services the engine takes from the system, and opens web links. The
 * constructor settles the data folder, creates it, then starts the workers, the background writer
 * and last the preferences, which load from that folder and save through that writer. Links pass a
 * scheme and character check before a separate process is started for them.
 */
#include "engine/platform.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>

#include "engine/log.h"

extern char** environ;

namespace engine {
namespace {

// A non-zero setting is used unchanged, so the same seed repeats a run; zero draws two values and
// puts the first in the upper 32 bits.
std::uint64_t SeedFrom(std::uint64_t setting) {
  if (setting != 0) return setting;
  std::random_device entropy;
  return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast keeps tolower
    // defined for bytes above 0x7f, which are negative where char is signed.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool IsOpenableLink(const std::string& url) {
  std::size_t scheme_length = 0;
  if (StartsWithNoCase(url, "http://")) {
    scheme_length = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    scheme_length = 8;
  }
  if (scheme_length == 0 || url.size() == scheme_length) return false;
  return std::none_of(url.begin(), url.end(), IsControl);
}

// For the log: control characters of a refused address shown as '?'.
std::string Printable(const std::string& text) {
  std::string printable = text;
  std::replace_if(printable.begin(), printable.end(), IsControl, '?');
  return printable;
}

// An empty HOME counts as unset; DefaultDataFolder appends to the result and would otherwise build
// a path from the root.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return std::filesystem::temp_directory_path().string();
}

}  // namespace

// The later initialisers read settings_, not the moved-from parameter, which works because
// settings_ is declared before data_folder_ and random_.
Platform::Platform(PlatformSettings settings)
    : settings_(std::move(settings)),
      data_folder_(settings_.data_folder.empty() ? DefaultDataFolder() : settings_.data_folder),
      random_(SeedFrom(settings_.random_seed)) {
  // Throws when the folder cannot be created, so construction fails before any worker is started.
  std::filesystem::create_directories(data_folder_);
  workers_ = std::make_unique<WorkerPool>(std::max(1, settings_.worker_threads));
  background_writes_ = std::make_unique<BackgroundWrites>();
  preferences_ = std::make_unique<Preferences>(data_folder_, *background_writes_);
}

Platform::~Platform() {
  // Writes land first; tasks still queued may hand over more, so the pool finishes before the
  // writer's own final flush, and the preferences, which write through it, go before it.
  background_writes_->Flush();
  workers_.reset();
  preferences_.reset();
  background_writes_.reset();
}

std::string Platform::DefaultDataFolder() {
  // A relative XDG_DATA_HOME is ignored, or the data would depend on the working directory.
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && data_home[0] == '/') {
    return std::string(data_home) + "/corvane";
  }
  return HomeFolder() + "/.local/share/corvane";
}

bool Platform::OpenLink(const std::string& url) {
  if (!IsOpenableLink(url)) {
    Log::Warning("Refused to open the link \"" + Printable(url) + "\": only http and https open");
    return false;
  }
  // Recorded before the launch, so the address stays listed even when xdg-open cannot be started.
  opened_links_.push_back(url);
  if (!settings_.launch_links) return true;

  // argv takes writable char pointers, hence the local copies.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::Warning("Could not start xdg-open for \"" + url + "\"");
    return false;
  }
  // The browser may take its time; the child is reaped off the main thread.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace engine
