#pragma once

// The game's one settings file (hosts, certificates, credentials): a JSON object read once at
// start-up by the app and handed to each part that needs it. Every member can be overridden by an
// environment variable named CORVANE_ and the member's name in capitals ("ca_bundle" is
// CORVANE_CA_BUNDLE). A member or variable of the wrong type or out of range stops the start with
// an error naming the file (or the variable) and the member; nothing falls back silently.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corvane {

// Read on the main thread at start-up, before the parts that use it start their workers.
class SettingsFile {
 public:
  // Looks an environment variable up; nullopt when it is not set.
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  static constexpr const char* kFileName = "settings.json";
  // Settings are a few lines; anything bigger is not a settings file.
  static constexpr std::size_t kMaxBytes = 256 * 1024;

  // The process's own environment.
  static Environment ProcessEnvironment();
  // $XDG_CONFIG_HOME/corvane/settings.json, else ~/.config/corvane/settings.json.
  static std::string DefaultPath(const Environment& environment);
  // "CORVANE_" and the member's name in capitals.
  static std::string VariableName(std::string_view key);

  // Reads the file at `path`. A missing file reads as no settings unless `must_exist` (a file
  // named on the command line); anything but a regular file, a file over kMaxBytes, text that is
  // not JSON or a document that is not an object throws engine::ContentError.
  static SettingsFile Load(const std::string& path, bool must_exist, Environment environment);
  // Settings from a document already in memory (tests, tools).
  static SettingsFile FromJson(nlohmann::json document, std::string path, Environment environment);

  // Each takes the variable first, then the file's member, then `fallback`.
  std::string GetString(std::string_view key, const std::string& fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  double GetNumber(std::string_view key, double fallback, double min, double max) const;

  // The file the settings came from (it need not exist), and its folder: the config folder, where
  // files that go with the settings (a credential) live.
  const std::string& path() const { return path_; }
  std::string folder() const;

  // The file's members that no reader asked for, such as a misspelt name.
  std::set<std::string> UnreadMembers() const;

 private:
  SettingsFile(nlohmann::json document, std::string path, Environment environment);

  const nlohmann::json* Member(std::string_view key) const;
  std::optional<std::string> Variable(std::string_view key) const;

  nlohmann::json document_;
  std::string path_;
  Environment environment_;
  mutable std::set<std::string> read_;
};

// The first line of a small secret file (a credential) beside the settings, without its line end;
// nullopt when there is no such file. Anything but a regular file of at most 4 KiB throws
// engine::ContentError; the message never holds the file's content.
std::optional<std::string> ReadSecretFile(const std::string& path);

}  // namespace corvane
