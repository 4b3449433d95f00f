#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces the file's whole content so that a crash at any moment leaves either the old content or
// the new one: the bytes go to "<path>.tmp" beside the target, are flushed to disk and renamed over
// the target. Writers of one path must not overlap (take
// FileLocks::For(path)), since they share that temporary name. Throws std::system_error naming the
// path; the temporary file is removed then.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// The file's whole content; nullopt when it does not exist. Throws std::system_error on any other
// failure.
std::optional<std::string> ReadFile(const std::string& path);

bool FileExists(const std::string& path);

// Deletes the file; a missing file is not an error.
void RemoveFile(const std::string& path);

// Moves a damaged file out of the way as "<path><suffix>", or "<path><suffix>.2", ".3", ... when
// that name is taken, so an earlier copy is never overwritten. Returns the new path.
std::string MoveFileAside(const std::string& path, std::string_view suffix = ".damaged");

// folder + "/" + key, joined as text: a key that begins with a separator keeps the folder (a
// doubled separator names the same file).
std::string JoinKey(const std::string& folder, const std::string& key);

// The path with repeated separators collapsed and "." and ".." resolved lexically, so two spellings
// of one file compare equal.
std::string NormalisePath(const std::string& path);

// One mutex per file path for the whole process, so every writer and reader of one file excludes
// the others whatever object it goes through.
class FileLocks {
 public:
  static std::mutex& For(const std::string& path);
};

}  // namespace engine
