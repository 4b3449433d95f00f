#pragma once

#include <exception>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/files.h"
#include "foundation/store/json_types.h"

namespace corvane {

// A store file whose text is not a valid value of its type.
class DamagedFileError : public std::runtime_error {
 public:
  DamagedFileError(std::string key, const std::string& reason);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// The file of a storage key: the recorded data folder, "/", then the key as it stands. Throws
// std::logic_error while KilnApplicationDataProvider has not recorded the folder yet.
std::string StorePath(const std::string& key);

// The store's side of the engine's background writer; without a running engine there is none.
namespace store_detail {
void SubmitBackgroundWrite(const std::string& path, std::string bytes);
void DiscardBackgroundWrite(const std::string& path);
std::optional<std::string> LatestBackgroundWrite(const std::string& path);
// Moves a damaged file aside and logs it; a failure to move is logged too.
void SetAside(const std::string& path, const DamagedFileError& error);
}  // namespace store_detail

// One value of T in one file named by its key, as compact JSON. A store object caches nothing:
// every call reads or writes the file (or the background save of it still waiting). All access to
// one file, through any store object, is ordered by the process-wide lock of its path, and a write
// replaces the file atomically, so a reader never sees half a value. The last call wins, whether it
// saved at once, saved in the background or removed.
template <class T>
class DataSerializer {
 public:
  // Fixes the path; nothing touches the disk.
  explicit DataSerializer(std::string key) : key_(std::move(key)), path_(StorePath(key_)) {}

  // Throws on a failed write (disk, serialization). Replaces a background save still waiting.
  void Save(const T& value) const {
    const std::string bytes = Serialise(value);
    store_detail::DiscardBackgroundWrite(path_);
    std::lock_guard lock(engine::FileLocks::For(path_));
    engine::WriteFileAtomic(path_, bytes);
  }

  // Saves at once, on the calling thread; the returned task is complete and carries any error.
  std::future<void> SaveAsTask(const T& value) const {
    std::promise<void> outcome;
    try {
      Save(value);
      outcome.set_value();
    } catch (...) {
      outcome.set_exception(std::current_exception());
    }
    return outcome.get_future();
  }

  // Serialises here (so the value may change at once after) and leaves the write to the engine's
  // background writer, where a newer value for the key replaces one not yet written. Until it
  // lands, Load and Exists answer from the value waiting to be written.
  void SaveInBackground(const T& value) const {
    store_detail::SubmitBackgroundWrite(path_, Serialise(value));
  }

  // The type's default when the file is missing. Throws DamagedFileError when its text is not a T,
  // leaving the file as it is; other read failures throw std::system_error.
  T Load() const {
    if (const auto waiting = store_detail::LatestBackgroundWrite(path_)) return Parse(*waiting);
    std::lock_guard lock(engine::FileLocks::For(path_));
    const std::optional<std::string> text = engine::ReadFile(path_);
    return text ? Parse(*text) : T{};
  }

  // For keys whose owners count a damaged file as a missing one: the file is moved aside as
  // "<key>.damaged" (".damaged.2", ... when taken), the error is logged and the default is
  // returned.
  T LoadOrDefault() const {
    if (const auto waiting = store_detail::LatestBackgroundWrite(path_)) return Parse(*waiting);
    std::lock_guard lock(engine::FileLocks::For(path_));
    const std::optional<std::string> text = engine::ReadFile(path_);
    if (!text) return T{};
    try {
      return Parse(*text);
    } catch (const DamagedFileError& error) {
      store_detail::SetAside(path_, error);
      return T{};
    }
  }

  // Deletes the file, and a background save still waiting; a missing file is not an error.
  void Remove() const {
    store_detail::DiscardBackgroundWrite(path_);
    std::lock_guard lock(engine::FileLocks::For(path_));
    engine::RemoveFile(path_);
  }

  bool Exists() const {
    if (store_detail::LatestBackgroundWrite(path_)) return true;
    std::lock_guard lock(engine::FileLocks::For(path_));
    return engine::FileExists(path_);
  }

  const std::string& key() const { return key_; }
  const std::string& path() const { return path_; }

 private:
  static std::string Serialise(const T& value) { return nlohmann::json(value).dump(); }

  T Parse(const std::string& text) const {
    try {
      return nlohmann::json::parse(text).template get<T>();
    } catch (const std::exception& error) {
      throw DamagedFileError(key_, error.what());
    }
  }

  std::string key_;
  std::string path_;
};

}  // namespace corvane
