#pragma once

// Shared by the fuzz targets: a scratch folder of the process, and an input written into it the
// way a file from outside arrives.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace corvane::fuzz {

// A folder of this process under the system's temporary folder, removed when the process ends
// normally (a crash leaves it, beside the input that caused it).
class ScratchFolderOwner {
 public:
  ScratchFolderOwner()
      : path_((std::filesystem::temp_directory_path() /
               ("corvane-fuzz-" + std::to_string(::getpid())))
                  .string()) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolderOwner() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolderOwner(const ScratchFolderOwner&) = delete;
  ScratchFolderOwner& operator=(const ScratchFolderOwner&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& ScratchFolder() {
  static const ScratchFolderOwner folder;
  return folder.path();
}

inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file.flush()) std::abort();
}

}  // namespace corvane::fuzz
