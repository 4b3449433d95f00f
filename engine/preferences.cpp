/*
 * Keeps a map of typed values in memory and mirrors the whole of it to one JSON file. Loading
 * happens once, in the constructor, and takes either the complete document or nothing. The typed
 * setters and getters go through Set and Get under one mutex, and changes end in SaveLocked, which
 * serialises the full map for the background writer or writes it directly. When a bad file cannot
 * be moved away, held_ stops saving for the rest of the object's life.
 */
#include "engine/preferences.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/workers.h"

namespace engine {
namespace {

// Each value is stored with its type: {"name": {"i": 5}}, {"f": 0.5} or {"s": "text"}.
nlohmann::json ToJson(const std::map<std::string, std::variant<int, float, std::string>>& values) {
  // Starts as an object, so an empty map is written as {} and not as null, which Load would
  // reject.
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [name, value] : values) {
    if (const int* number = std::get_if<int>(&value)) {
      document[name] = {{"i", *number}};
    } else if (const float* real = std::get_if<float>(&value)) {
      document[name] = {{"f", *real}};
    } else {
      document[name] = {{"s", std::get<std::string>(value)}};
    }
  }
  return document;
}

// Throws for anything but one known type key with a fitting value, and one bad entry makes Load
// reject the whole file. Under "i", 2147483647 is accepted, while 2147483648 fails the range test
// and falls through to the final throw.
std::variant<int, float, std::string> ValueFromJson(const nlohmann::json& entry) {
  if (!entry.is_object() || entry.size() != 1) throw std::invalid_argument("not a typed value");
  const std::string& type = entry.begin().key();
  const nlohmann::json& value = entry.begin().value();
  if (type == "i" && value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      return value.get<int>();
    }
  } else if (type == "i" && value.is_number_integer()) {
    // The parser stores integers without a minus sign as unsigned, and those were handled above,
    // so only the lower bound needs a test here.
    if (value.get<std::int64_t>() >= std::numeric_limits<int>::min()) return value.get<int>();
  }
  if (type == "f" && value.is_number()) {
    const double real = value.get<double>();
    // Beyond float's range the conversion would be undefined.
    if (std::fabs(real) <= std::numeric_limits<float>::max()) return static_cast<float>(real);
  }
  // JSON has no NaN or infinity; they are written as null.
  if (type == "f" && value.is_null()) return std::numeric_limits<float>::quiet_NaN();
  if (type == "s" && value.is_string()) return value.get<std::string>();
  throw std::invalid_argument("not a typed value");
}

}  // namespace

// writes_ stays null here, so each save runs on the thread that made the change.
Preferences::Preferences(const std::string& data_folder) : path_(JoinKey(data_folder, kFileName)) {
  Load();
}

Preferences::Preferences(const std::string& data_folder, BackgroundWrites& writes)
    : path_(JoinKey(data_folder, kFileName)), writes_(&writes) {
  // No lock is taken while loading, since no other thread can have the object before its
  // constructor returns.
  Load();
}

void Preferences::Load() {
  std::optional<std::string> text;
  // A refused file counts as damaged and other read failures as unreadable; both are set aside,
  // under different suffixes.
  try {
    text = ReadFile(path_);
  } catch (const RefusedFileError& error) {
    SetAside("damaged", error.what(), ".damaged");
    return;
  } catch (const std::exception& error) {
    SetAside("unreadable", error.what(), ".unreadable");
    return;
  }
  if (!text) return;
  try {
    const nlohmann::json document = nlohmann::json::parse(*text);
    if (!document.is_object()) throw std::invalid_argument("not an object");
    // Filled apart from values_ and moved in at the end, so an entry that throws halfway leaves
    // the preferences empty, not half loaded.
    std::map<std::string, Value> loaded;
    for (const auto& [name, entry] : document.items()) loaded.emplace(name, ValueFromJson(entry));
    values_ = std::move(loaded);
  } catch (const std::exception& error) {
    SetAside("damaged", error.what(), ".damaged");
  }
}

// Moving the file away frees its path, so the next save cannot overwrite the old contents.
void Preferences::SetAside(const std::string& state, const std::string& problem,
                           std::string_view suffix) {
  const std::string what = "The preferences file " + path_ + " was " + state + " (" + problem + ")";
  try {
    const std::string aside = MoveFileAside(path_, suffix);
    Log::Error(what + "; it was moved aside as " + aside + " and the preferences start empty");
  } catch (const std::exception& move_error) {
    // Writing now would replace values this run never saw.
    held_ = true;
    Log::Error(what + " and could not be moved aside (" + move_error.what() + "); \"" +
               kFileName + "\" keeps its values in memory and is not written until a later start "
               "reads it");
  }
}

// The caller must hold mutex_. Failures are logged and not thrown, so a setter still succeeds in
// memory when the disk write fails.
void Preferences::SaveLocked() const {
  if (held_) return;
  try {
    // Handed over under the lock, so the writer gets the changes in the order they were made.
    if (writes_ != nullptr) {
      writes_->Submit(path_, ToJson(values_).dump());
      return;
    }
    WriteFileAtomic(path_, ToJson(values_).dump());
  } catch (const std::exception& error) {
    // The values stay right in memory and are written again with the next change.
    Log::Error(std::string("Could not save the preferences: ") + error.what());
  }
}

// The last call decides the type: after SetInt on a name that held a string, GetString gives its
// fallback.
void Preferences::Set(const std::string& name, Value value) {
  std::lock_guard lock(mutex_);
  values_[name] = std::move(value);
  SaveLocked();
}

// Nothing is converted: GetFloat on a stored int 5 gives the fallback, as a missing name does. The
// result is copied while the lock is held, so a later change cannot affect it.
template <class T>
T Preferences::Get(const std::string& name, const T& fallback) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(name);
  if (found == values_.end()) return fallback;
  const T* value = std::get_if<T>(&found->second);
  return value ? *value : fallback;
}

void Preferences::SetInt(const std::string& name, int value) {
  Set(name, value);
}
int Preferences::GetInt(const std::string& name, int fallback) const {
  return Get(name, fallback);
}
void Preferences::SetFloat(const std::string& name, float value) {
  Set(name, value);
}
float Preferences::GetFloat(const std::string& name, float fallback) const {
  return Get(name, fallback);
}
void Preferences::SetString(const std::string& name, std::string value) {
  Set(name, std::move(value));
}
std::string Preferences::GetString(const std::string& name, const std::string& fallback) const {
  return Get(name, fallback);
}

bool Preferences::HasKey(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return values_.contains(name);
}

void Preferences::DeleteKey(const std::string& name) {
  std::lock_guard lock(mutex_);
  // An absent name changes nothing, so it costs no write.
  if (values_.erase(name) > 0) SaveLocked();
}

void Preferences::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  SaveLocked();
}

}  // namespace engine
