#pragma once

#include <exception>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/content.h"
#include "engine/files.h"
#include "foundation/store/json_types.h"

namespace engine {
class Engine;
}

namespace corvane {

// A store file whose text is not a valid value of its type.
class DamagedFileError : public std::runtime_error {
 public:
  DamagedFileError(std::string key, const std::string& reason);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// The file of a storage key on `engine`: the data folder its KilnApplicationDataProvider
// recorded, "/", then the key as it stands. Throws std::logic_error while no provider of that
// engine has recorded the folder.
std::string StorePath(const engine::Engine& engine, const std::string& key);

// The store's side of its engine: the background writer, the bounded read and the run's write
// holds.
namespace store_detail {
void SubmitBackgroundWrite(engine::Engine& engine, const std::string& path, std::string bytes);
void DiscardBackgroundWrite(engine::Engine& engine, const std::string& path);
std::optional<std::string> LatestBackgroundWrite(engine::Engine& engine, const std::string& path);

// The file's text; nullopt when it is missing. Something that is not a file the store reads (a
// folder, a pipe, a device, more than engine::kMaxReadBytes) throws DamagedFileError; a failure to
// read (permissions, I/O) throws std::system_error.
std::optional<std::string> ReadText(const std::string& key, const std::string& path);
// Keeps this run from writing the key's file, and logs why.
void HoldWrites(engine::Engine& engine, const std::string& key, const std::string& path,
                const std::exception& problem);
bool WritesHeld(engine::Engine& engine, const std::string& path);
// Moves a file that was damaged (".damaged") or could not be read (".unreadable") out of the way
// and logs it. When it cannot be moved, the key's writes are held instead (HoldWrites), so the
// file is never written over.
void SetAside(engine::Engine& engine, const std::string& key, const std::string& path,
              const std::exception& problem, std::string_view suffix);
}  // namespace store_detail

// One value of T in one file named by its key, as compact JSON, in the data folder of one engine
// (which must outlive the store object). A store object caches nothing:
// every call reads or writes the file (or the background save of it still waiting). All access to
// one file, through any store object, is ordered by the process-wide lock of its path, and a write
// replaces the file atomically, so a reader never sees half a value. The last call wins, whether it
// saved at once, saved in the background or removed.
//
// Only a regular file of at most engine::kMaxReadBytes (16 MiB) is read; anything else in its place
// (a link that loops too) counts as damaged, and so does a file holding a bare null. A file that cannot be read (permissions, I/O) is never written over: the run
// that met it does not write the key again (saves and removals do nothing) unless the file could be
// moved aside first. A later start that reads the file writes it as usual.
template <class T>
class DataSerializer {
 public:
  // Fixes the path; nothing touches the disk.
  DataSerializer(engine::Engine& engine, std::string key)
      : engine_(&engine), key_(std::move(key)), path_(StorePath(engine, key_)) {}

  // Throws on a failed write (disk, serialization). Replaces a background save still waiting.
  void Save(const T& value) const {
    if (store_detail::WritesHeld(*engine_, path_)) return;
    const std::string bytes = Serialise(value);
    store_detail::DiscardBackgroundWrite(*engine_, path_);
    std::lock_guard lock(engine::FileLocks::For(path_));
    engine::WriteFileAtomic(path_, bytes);
  }

  // Saves at once without waiting for the disk: a killed process leaves the old value or the new
  // one, a power cut may leave the old one until Flush has returned. For a write that a flushed
  // journal already covers.
  void SaveUnflushed(const T& value) const {
    if (store_detail::WritesHeld(*engine_, path_)) return;
    const std::string bytes = Serialise(value);
    store_detail::DiscardBackgroundWrite(*engine_, path_);
    std::lock_guard lock(engine::FileLocks::For(path_));
    engine::WriteFileAtomic(path_, bytes, engine::Durability::Unflushed);
  }

  // Waits until an earlier SaveUnflushed is on the disk; nothing when this run holds the key's
  // writes. Throws std::system_error.
  void Flush() const {
    if (store_detail::WritesHeld(*engine_, path_)) return;
    std::lock_guard lock(engine::FileLocks::For(path_));
    engine::FlushFile(path_);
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
    if (store_detail::WritesHeld(*engine_, path_)) return;
    store_detail::SubmitBackgroundWrite(*engine_, path_, Serialise(value));
  }

  // The type's default when the file is missing. Throws DamagedFileError when it is not a T,
  // leaving the file as it is; a failure to read throws std::system_error and holds the key's
  // writes for this run.
  T Load() const {
    if (const auto waiting = store_detail::LatestBackgroundWrite(*engine_, path_))
      return Parse(*waiting);
    std::lock_guard lock(engine::FileLocks::For(path_));
    std::optional<std::string> text;
    try {
      text = store_detail::ReadText(key_, path_);
    } catch (const std::system_error& error) {
      store_detail::HoldWrites(*engine_, key_, path_, error);
      throw;
    }
    return text ? Parse(*text) : T{};
  }

  // For keys whose owners count a damaged file as a missing one: the file is moved aside as
  // "<key>.damaged" (".damaged.2", ... when taken), or "<key>.unreadable" when it could not be
  // read, the error is logged and the default is returned. A file that cannot be moved holds the
  // key's writes for this run instead.
  T LoadOrDefault() const {
    if (const auto waiting = store_detail::LatestBackgroundWrite(*engine_, path_))
      return Parse(*waiting);
    std::lock_guard lock(engine::FileLocks::For(path_));
    std::optional<std::string> text;
    try {
      text = store_detail::ReadText(key_, path_);
    } catch (const DamagedFileError& error) {
      store_detail::SetAside(*engine_, key_, path_, error, ".damaged");
      return T{};
    } catch (const std::system_error& error) {
      store_detail::SetAside(*engine_, key_, path_, error, ".unreadable");
      return T{};
    }
    if (!text) return T{};
    try {
      return Parse(*text);
    } catch (const DamagedFileError& error) {
      store_detail::SetAside(*engine_, key_, path_, error, ".damaged");
      return T{};
    }
  }

  // Deletes the file, and a background save still waiting; a missing file is not an error.
  void Remove() const {
    if (store_detail::WritesHeld(*engine_, path_)) return;
    store_detail::DiscardBackgroundWrite(*engine_, path_);
    std::lock_guard lock(engine::FileLocks::For(path_));
    engine::RemoveFile(path_);
  }

  bool Exists() const {
    if (store_detail::LatestBackgroundWrite(*engine_, path_)) return true;
    std::lock_guard lock(engine::FileLocks::For(path_));
    return engine::FileExists(path_);
  }

  const std::string& key() const { return key_; }
  const std::string& path() const { return path_; }
  engine::Engine& engine() const { return *engine_; }

 private:
  static std::string Serialise(const T& value) { return nlohmann::json(value).dump(); }

  T Parse(const std::string& text) const {
    if (!engine::JsonNestingWithin(text)) {
      throw DamagedFileError(key_, "it nests deeper than " +
                                       std::to_string(engine::kMaxJsonNesting) + " levels");
    }
    nlohmann::json value;
    try {
      value = nlohmann::json::parse(text);
    } catch (const std::exception& error) {
      throw DamagedFileError(key_, error.what());
    }
    // No key is ever saved as a bare null (a value that is not there is a missing file), so a
    // null that a record or document type would take for "none" is a damaged file, not an empty
    // one to write over.
    if (value.is_null()) throw DamagedFileError(key_, "it holds null");
    try {
      return ReadStored<T>(value);
    } catch (const std::exception& error) {
      throw DamagedFileError(key_, error.what());
    }
  }

  engine::Engine* engine_;
  std::string key_;
  std::string path_;
};

// For a key that holds a JSON object the owner builds itself: the object, or null when the file is
// missing or was set aside by LoadOrDefault's rules, a stored value of another JSON type included
// (it is damaged, never an empty document to write over).
nlohmann::json LoadObjectOrDefault(const DataSerializer<nlohmann::json>& store);

}  // namespace corvane
