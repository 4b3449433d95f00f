/*
 * Loads a size-limited JSON object and answers typed lookups from it, letting an injected
 * environment lookup override the file. Load and FromJson both check that the document is an
 * object before they call the private constructor, which does not check again. The getters share
 * one path: Member finds the file's value and records the key as asked for, Variable looks for an
 * override, and only the value chosen is checked. UnreadMembers is therefore meaningful only once
 * the getters have run.
 */
#include "foundation/settings_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/content.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxSecretBytes = 4096;

// The whole file when it is a regular file of at most `max_bytes`; nullopt when it is missing.
std::optional<std::string> ReadBounded(const std::string& path, std::size_t max_bytes,
                                       const char* what) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Tested before the error code, because a missing file can set that too and must come back as
  // nullopt, not as a failure.
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (error) throw engine::ContentError(path, "", std::string("cannot be read: ") + error.message());
  // Refused before opening, since opening a pipe can block and reading a device may never end.
  if (status.type() != std::filesystem::file_type::regular) {
    throw engine::ContentError(path, "", std::string("is not a regular file (") + what + ")");
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > max_bytes) {
    throw engine::ContentError(path, "",
                               std::string("is larger than ") + std::to_string(max_bytes) +
                                   " bytes (" + what + ")");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::ContentError(path, "", "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  std::string bytes = std::move(text).str();
  // The size was taken before the file was opened, so a file that grew in between is caught here.
  if (bytes.size() > max_bytes) {
    throw engine::ContentError(path, "", "grew past its size limit while being read");
  }
  return bytes;
}

// Matches exact lower-case words: "True", " 1" and an empty text all give nullopt, which GetBool
// turns into an error.
std::optional<bool> ParseBool(std::string_view text) {
  if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
  if (text == "0" || text == "false" || text == "no" || text == "off") return false;
  return std::nullopt;
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "2.5" passes, while "2.5s" stops at the "s" and fails.
  // from_chars also accepts "inf" and "nan", hence the finite check.
  if (error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string RangeText(double min, double max) {
  std::ostringstream text;
  text << "from " << min << " to " << max;
  return text.str();
}

}  // namespace

SettingsFile::Environment SettingsFile::ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::string SettingsFile::DefaultPath(const Environment& environment) {
  // A relative XDG_CONFIG_HOME is passed over, as an empty one is. With HOME unset or empty too,
  // the path starts at the current directory.
  if (const auto config_home = environment("XDG_CONFIG_HOME");
      config_home && !config_home->empty() && config_home->front() == '/') {
    return *config_home + "/corvane/" + kFileName;
  }
  const auto home = environment("HOME");
  return (home && !home->empty() ? *home : std::string(".")) + "/.config/corvane/" + kFileName;
}

std::string SettingsFile::VariableName(std::string_view key) {
  std::string name = "CORVANE_";
  // The cast to unsigned char matters: toupper is undefined for a negative char, which a non-ASCII
  // byte can be.
  for (const char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

SettingsFile SettingsFile::Load(const std::string& path, bool must_exist,
                                Environment environment) {
  const std::optional<std::string> text = ReadBounded(path, kMaxBytes, "settings");
  if (!text) {
    if (must_exist) throw engine::ContentError(path, "", "does not exist");
    // An empty object keeps the getters working without a special case: each lookup misses and
    // ends at the variable or the fallback. The path is kept, so folder still answers.
    return SettingsFile(nlohmann::json::object(), path, std::move(environment));
  }
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& error) {
    throw engine::ContentError(path, "", std::string("is not valid JSON: ") + error.what());
  }
  if (!document.is_object()) throw engine::ContentError(path, "", "must hold a JSON object");
  return SettingsFile(std::move(document), path, std::move(environment));
}

SettingsFile SettingsFile::FromJson(nlohmann::json document, std::string path,
                                    Environment environment) {
  if (!document.is_object()) throw engine::ContentError(path, "", "must hold a JSON object");
  return SettingsFile(std::move(document), std::move(path), std::move(environment));
}

SettingsFile::SettingsFile(nlohmann::json document, std::string path, Environment environment)
    : document_(std::move(document)), path_(std::move(path)), environment_(std::move(environment)) {}

const nlohmann::json* SettingsFile::Member(std::string_view key) const {
  // Recorded whether or not the member exists. A member holding null counts as absent, so the
  // fallback applies. The pointer returned points into document_ and lives only as long as it.
  read_.emplace(key);
  const auto found = document_.find(key);
  return found == document_.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::string> SettingsFile::Variable(std::string_view key) const {
  // An empty function means no overrides at all; calling it would throw std::bad_function_call.
  if (!environment_) return std::nullopt;
  return environment_(VariableName(key));
}

std::string SettingsFile::GetString(std::string_view key, const std::string& fallback) const {
  // Looked up before the variable, here and in the other getters, so that a member hidden by an
  // override still counts as read and UnreadMembers does not report it.
  const nlohmann::json* member = Member(key);
  if (auto variable = Variable(key)) return *variable;
  if (member == nullptr) return fallback;
  if (!member->is_string()) {
    throw engine::ContentError(path_, "/" + std::string(key), "must be text");
  }
  return member->get<std::string>();
}

bool SettingsFile::GetBool(std::string_view key, bool fallback) const {
  const nlohmann::json* member = Member(key);
  // A variable that is set but empty still overrides the file: it is an error here and in
  // GetNumber, while GetString returns it as empty text.
  if (const auto variable = Variable(key)) {
    if (const auto value = ParseBool(*variable)) return *value;
    throw engine::ContentError("the environment", VariableName(key),
                               "must be one of 1, 0, true, false, yes, no, on, off");
  }
  if (member == nullptr) return fallback;
  if (!member->is_boolean()) {
    throw engine::ContentError(path_, "/" + std::string(key), "must be true or false");
  }
  return member->get<bool>();
}

double SettingsFile::GetNumber(std::string_view key, double fallback, double min,
                               double max) const {
  const nlohmann::json* member = Member(key);
  double value = fallback;
  if (const auto variable = Variable(key)) {
    const auto parsed = ParseNumber(*variable);
    // Both bounds are allowed values: with 1 to 60, "60" passes and "61" throws. The fallback is
    // returned without a range check, so the caller must pass a sensible one.
    if (!parsed || *parsed < min || *parsed > max) {
      throw engine::ContentError("the environment", VariableName(key),
                                 "must be a number " + RangeText(min, max));
    }
    return *parsed;
  }
  if (member == nullptr) return fallback;
  if (!member->is_number()) {
    throw engine::ContentError(path_, "/" + std::string(key), "must be a number");
  }
  value = member->get<double>();
  if (!std::isfinite(value) || value < min || value > max) {
    throw engine::ContentError(path_, "/" + std::string(key), "must be " + RangeText(min, max));
  }
  return value;
}

std::string SettingsFile::folder() const {
  // A bare file name has no parent, so "settings.json" gives "." instead of an empty folder.
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::set<std::string> SettingsFile::UnreadMembers() const {
  std::set<std::string> unread;
  for (const auto& [name, value] : document_.items()) {
    if (!read_.contains(name)) unread.insert(name);
  }
  return unread;
}

std::optional<std::string> ReadSecretFile(const std::string& path) {
  std::optional<std::string> text = ReadBounded(path, kMaxSecretBytes, "a secret");
  if (!text) return std::nullopt;
  // Cutting at the first of either character handles both line ends: "abc\r\n" and "abc\n" both
  // give "abc". An empty file gives an empty string, not nullopt.
  const std::size_t line_end = text->find_first_of("\r\n");
  if (line_end != std::string::npos) text->resize(line_end);
  return text;
}

}  // namespace corvane
