#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace engine {
namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error, std::generic_category(), what + " " + path);
}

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


}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno(errno, "Could not write", path);
  try {
    WriteAll(fd, bytes);
    if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category());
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

std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno(errno, "Could not open", path);
  }
  std::string content;
  char buffer[16384];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ThrowErrno(error, "Could not read", path);
    }
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return content;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "Could not remove", path);
}

std::string MoveFileAside(const std::string& path, std::string_view suffix) {
  std::string aside = path + std::string(suffix);
  for (int number = 2; FileExists(aside); ++number) {
    aside = path + std::string(suffix) + "." + std::to_string(number);
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) ThrowErrno(errno, "Could not move aside", path);
  return aside;
}

std::string JoinKey(const std::string& folder, const std::string& key) {
  return folder + "/" + key;
}

std::string NormalisePath(const std::string& path) {
  std::string collapsed;
  collapsed.reserve(path.size());
  for (const char c : path) {
    if (c == '/' && !collapsed.empty() && collapsed.back() == '/') continue;
    collapsed.push_back(c);
  }
  return std::filesystem::path(collapsed).lexically_normal().string();
}

std::mutex& FileLocks::For(const std::string& path) {
  static std::mutex table_mutex;
  // Entries are never erased: a reference handed out stays valid for the whole process.
  static std::unordered_map<std::string, std::mutex> locks;
  const std::string key = NormalisePath(path);
  std::lock_guard lock(table_mutex);
  return locks.try_emplace(key).first->second;
}

}  // namespace engine
