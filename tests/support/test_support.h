#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"

namespace corvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// While it lives, file permissions bind the calling thread even when the tests run as root: the
// thread's capabilities to override them are lowered, so a file at mode 000 cannot be read and a
// folder at mode 0555 cannot be written. Threads started meanwhile inherit the lowered set.
class PermissionsApply {
 public:
  PermissionsApply();
  ~PermissionsApply();
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;

 private:
  bool lowered_ = false;
  unsigned saved_effective_ = 0;
};

// Collects log lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    engine::LogLevel level;
    std::string message;
  };
  std::vector<Line> lines() const;
  int Count(engine::LogLevel level) const;
  bool Contains(engine::LogLevel level, const std::string& fragment) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  engine::Log::SinkId sink_;
};

engine::PlatformSettings TestPlatformSettings(const std::string& data_folder);

// A headless engine with a temporary data folder, a fixed 1/60 s frame and a fixed seed.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest();
  ~HeadlessTest() override;

  engine::Engine& engine() { return *engine_; }
  engine::HeadlessBackend& backend() { return backend_; }
  engine::ScriptedInput& script() { return backend_.script(); }
  const std::string& data_folder() const { return data_folder_; }
  void RunFrames(int count) { engine_->RunFrames(count); }
  // Rebuilds the engine on the same data folder, as a new start of the game would.
  void Restart();

 private:
  TempDir dir_;
  std::string data_folder_;
  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace corvane::testing
