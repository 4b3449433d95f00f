#pragma once

#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace corvane {

// An empty file in the data folder whose presence is the state.
class MarkerFile {
 public:
  MarkerFile(const engine::Engine& engine, const std::string& key);

  bool Exists() const;
  void Create() const;
  void Remove() const;

 private:
  std::string path_;
};

// One integer in a small text file of its own ("corvane-int 1", then the value, one per line),
// written atomically, read by the store's rules (a failed read holds the file's writes).
class SingleIntFile {
 public:
  // `engine` must outlive the file object.
  SingleIntFile(engine::Engine& engine, std::string key);

  void Save(int value) const;
  // nullopt when the file is missing; throws DamagedFileError when it is not of this form, and
  // std::system_error when it cannot be read.
  std::optional<int> Load() const;
  // Load, but a file that is damaged or cannot be read is moved aside (or, when it cannot be moved,
  // its writes are held) with a log line and reads as missing.
  std::optional<int> LoadOrMissing() const;
  void Remove() const;

 private:
  engine::Engine* engine_;
  std::string key_;
  std::string path_;
};

}  // namespace corvane
