#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace engine {
namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error, std::generic_category(), what + " " + path);
}

// A single write may accept fewer bytes than asked, so the view shrinks until nothing is left: if
// 4096 of 10000 bytes are taken, the next call offers 5904. The exception carries no path;
// WriteFileAtomic catches it and adds one.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

[[noreturn]] void RefuseTooLarge(const std::string& path, std::size_t max_bytes) {
  throw RefusedFileError(path + " is larger than " + std::to_string(max_bytes) +
                         " bytes and was not read");
}

void RefuseUnlessReadable(const struct stat& info, const std::string& path,
                          std::size_t max_bytes) {
  if (S_ISDIR(info.st_mode)) throw RefusedFileError(path + " is a folder, not a file");
  if (!S_ISREG(info.st_mode)) {
    throw RefusedFileError(path + " is not a regular file (a pipe, device or socket) and was not read");
  }
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) RefuseTooLarge(path, max_bytes);
}

#if defined(CORVANE_DEVELOPER_BUILD)
struct InjectedWriteFaults {
  std::mutex mutex;
  std::unordered_map<std::string, int> left;  // by normalised path
  std::atomic<bool> any = false;
};

InjectedWriteFaults& WriteFaults() {
  static InjectedWriteFaults faults;
  return faults;
}

bool TakeInjectedWriteFault(const std::string& path) {
  InjectedWriteFaults& faults = WriteFaults();
  if (!faults.any.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(faults.mutex);
  const auto found = faults.left.find(NormalisePath(path));
  if (found == faults.left.end()) return false;
  if (--found->second == 0) faults.left.erase(found);
  faults.any.store(!faults.left.empty(), std::memory_order_release);
  return true;
}
#else
constexpr bool TakeInjectedWriteFault(const std::string&) { return false; }
#endif

// A link that leads back to itself is something in the file's place, not an absent file and not a
// failed read: counted as missing, the file would be written over the link.
[[noreturn]] void RefuseLoop(const std::string& path) {
  throw RefusedFileError(path + " is a symbolic link that loops and was not read");
}

// Whether anything at all (a dangling link included) has this name. Throws std::system_error
// when that cannot be told.
bool NameTaken(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowErrno(errno, "Could not look at", path);
}

}  // namespace

#if defined(CORVANE_DEVELOPER_BUILD)
void FailNextWrites(const std::string& path, int count) {
  InjectedWriteFaults& faults = WriteFaults();
  std::lock_guard lock(faults.mutex);
  if (count > 0) {
    faults.left[NormalisePath(path)] = count;
  } else {
    faults.left.erase(NormalisePath(path));
  }
  faults.any.store(!faults.left.empty(), std::memory_order_release);
}

int WriteFailuresLeft(const std::string& path) {
  InjectedWriteFaults& faults = WriteFaults();
  std::lock_guard lock(faults.mutex);
  const auto found = faults.left.find(NormalisePath(path));
  return found == faults.left.end() ? 0 : found->second;
}
#endif

void WriteFileAtomic(const std::string& path, std::string_view bytes, Durability durability) {
  if (TakeInjectedWriteFault(path)) ThrowErrno(ENOSPC, "Could not write", path);
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno(errno, "Could not write", path);
  try {
    WriteAll(fd, bytes);
    if (durability == Durability::Flushed && ::fsync(fd) != 0) {
      throw std::system_error(errno, std::generic_category());
    }
  } catch (const std::system_error& error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    ThrowErrno(error.code().value(), "Could not write", path);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    ThrowErrno(error, "Could not write", path);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    ThrowErrno(error, "Could not replace", path);
  }
  // The folder is not flushed: the rename alone guarantees a reader sees the old value or the new
  // one, and a second flush per save would double its cost.
}

void FlushFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) ThrowErrno(errno, "Could not flush", path);
  const int result = ::fdatasync(fd);
  // Read before close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (result != 0) ThrowErrno(error, "Could not flush", path);
}

std::optional<std::string> ReadFile(const std::string& path, std::size_t max_bytes) {
  // Looked at before it is opened: opening a pipe waits for a writer, and opening a device may do
  // something of its own.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) RefuseLoop(path);
    ThrowErrno(errno, "Could not open", path);
  }
  RefuseUnlessReadable(info, path, max_bytes);
  // O_NONBLOCK: should the path turn into a pipe after the look, the open still returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) RefuseLoop(path);
    ThrowErrno(errno, "Could not open", path);
  }
  std::string content;
  try {
    if (::fstat(fd, &info) != 0) ThrowErrno(errno, "Could not read", path);
    RefuseUnlessReadable(info, path, max_bytes);
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    while (true) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno, "Could not read", path);
      }
      if (count == 0) break;
      content.append(buffer, static_cast<std::size_t>(count));
      // A file that grows while it is read is held to the same bound.
      if (content.size() > max_bytes) RefuseTooLarge(path, max_bytes);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return content;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "Could not remove", path);
}

std::string MoveFileAside(const std::string& path, std::string_view suffix) {
  std::string aside = path + std::string(suffix);
  for (int number = 2; NameTaken(aside); ++number) {
    aside = path + std::string(suffix) + "." + std::to_string(number);
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) ThrowErrno(errno, "Could not move aside", path);
  return aside;
}

std::string JoinKey(const std::string& folder, const std::string& key) {
  return folder + "/" + key;
}

// Purely textual: "saves//x/../slot" becomes "saves/slot" without consulting the disk, so symbolic
// links are not followed and a relative path stays relative.
std::string NormalisePath(const std::string& path) {
  std::string collapsed;
  collapsed.reserve(path.size());
  for (const char c : path) {
    if (c == '/' && !collapsed.empty() && collapsed.back() == '/') continue;
    collapsed.push_back(c);
  }
  return std::filesystem::path(collapsed).lexically_normal().string();
}

void WriteHolds::Hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(NormalisePath(path));
}

bool WriteHolds::IsHeld(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return !paths_.empty() && paths_.contains(NormalisePath(path));
}

std::mutex& FileLocks::For(const std::string& path) {
  static std::mutex table_mutex;
  // Entries are never erased: a reference handed out stays valid for the whole process.
  static std::unordered_map<std::string, std::mutex> locks;
  const std::string key = NormalisePath(path);
  std::lock_guard lock(table_mutex);
  // The mutex is built in place on first request, and rehashing an unordered_map does not move its
  // elements. The table lock covers only this lookup; the caller locks the returned mutex.
  return locks.try_emplace(key).first->second;
}

}  // namespace engine
