#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The most a store or content file may hold. Nothing the game keeps comes near it; a file past it is
// damaged or not the game's, and reading it whole could take all the memory there is.
inline constexpr std::size_t kMaxReadBytes = 16 * 1024 * 1024;

// A path that names something other than a regular file of at most kMaxReadBytes (a folder, a pipe,
// a device, a file too large), refused unread. For the caller it is a damaged file, not a failed
// read.
class RefusedFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether a write waits for its bytes to reach the disk before it replaces the file.
enum class Durability { Flushed, Unflushed };

// Replaces the file's whole content so that a crash at any moment leaves either the old content or
// the new one: the bytes go to "<path>.tmp" beside the target, are flushed to disk (unless
// Unflushed: a killed process still leaves old or new, only a power cut may not) and renamed over
// the target. Writers of one path must not overlap (take
// FileLocks::For(path)), since they share that temporary name. Throws std::system_error naming the
// path; the temporary file is removed then.
void WriteFileAtomic(const std::string& path, std::string_view bytes,
                     Durability durability = Durability::Flushed);

#if defined(CORVANE_DEVELOPER_BUILD)
// For tests: the next `count` calls of WriteFileAtomic for `path` (compared after NormalisePath,
// from any thread) throw as a full disk makes them (ENOSPC), the file left as it was. A count of
// 0 takes the fault away. Process-wide.
void FailNextWrites(const std::string& path, int count);
// How many of the path's injected failures are still to come.
int WriteFailuresLeft(const std::string& path);
#endif

// Waits until the file's content is on the disk (an Unflushed write made durable later). Throws
// std::system_error naming the path, also for a missing file.
void FlushFile(const std::string& path);

// The file's whole content; nullopt when it does not exist. Only a regular file (or a link to one)
// of at most `max_bytes` is read: anything else (a link that loops too) throws RefusedFileError
// without waiting on it or reading it. Throws std::system_error on any other failure (permissions,
// I/O).
std::optional<std::string> ReadFile(const std::string& path,
                                    std::size_t max_bytes = kMaxReadBytes);

// False only when nothing is there (ReadFile's nullopt): a link that loops, or a name that cannot
// be looked at, exists, so no caller takes it for a missing file and writes over it.
bool FileExists(const std::string& path);

// Deletes the file; a missing file is not an error.
void RemoveFile(const std::string& path);

// Moves a damaged file out of the way as "<path><suffix>", or "<path><suffix>.2", ".3", ... when
// that name is taken (by anything, a dangling link too), so an earlier copy is never overwritten.
// Returns the new path.
std::string MoveFileAside(const std::string& path, std::string_view suffix = ".damaged");

// folder + "/" + key, joined as text: a key that begins with a separator keeps the folder (a
// doubled separator names the same file).
std::string JoinKey(const std::string& folder, const std::string& key);

// The path with repeated separators collapsed and "." and ".." resolved lexically, so two spellings
// of one file compare equal.
std::string NormalisePath(const std::string& path);

// The paths that one run of the game must not write: their file could not be read, so a write
// would replace a value the game never saw. A later run that reads the file writes it again.
// Paths are compared after NormalisePath.
class WriteHolds {
 public:
  void Hold(const std::string& path);
  bool IsHeld(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> paths_;
};

// One mutex per file path for the whole process, so every writer and reader of one file excludes
// the others whatever object it goes through.
class FileLocks {
 public:
  static std::mutex& For(const std::string& path);
};

}  // namespace engine
