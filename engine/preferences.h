#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class BackgroundWrites;

// Small named values kept between runs in one file, "preferences.json" in the data folder. Every
// change is written at once, or handed at once to a background writer, which replaces the file
// atomically in the order of the changes. A getter asked for another type than the one stored gives
// its default.
class Preferences {
 public:
  static constexpr const char* kFileName = "preferences.json";

  // Loads the file of the folder. One that is damaged, is no regular file of at most
  // kMaxReadBytes, or cannot be read is moved aside (logged) and the values start empty; when it
  // cannot be moved, the values live in memory only and this object never writes the file.
  explicit Preferences(const std::string& data_folder);
  // The same, with every change written through `writes`, which must outlive the preferences.
  Preferences(const std::string& data_folder, BackgroundWrites& writes);

  void SetInt(const std::string& name, int value);
  int GetInt(const std::string& name, int fallback = 0) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetString(const std::string& name, std::string value);
  std::string GetString(const std::string& name, const std::string& fallback = "") const;

  bool HasKey(const std::string& name) const;
  void DeleteKey(const std::string& name);
  void DeleteAll();

  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;

  void Set(const std::string& name, Value value);
  template <class T>
  T Get(const std::string& name, const T& fallback) const;
  void Load();
  void SetAside(const std::string& state, const std::string& problem, std::string_view suffix);
  void SaveLocked() const;

  const std::string path_;
  BackgroundWrites* const writes_ = nullptr;  // null: written at once
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  bool held_ = false;
};

}  // namespace engine
