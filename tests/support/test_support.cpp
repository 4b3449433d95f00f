#include "tests/support/test_support.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace corvane::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("corvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

struct LogCapture::Shared {
  std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
  sink_ = engine::Log::AddSink([shared = shared_](engine::LogLevel level, std::string_view text) {
    std::lock_guard lock(shared->mutex);
    shared->lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { engine::Log::RemoveSink(sink_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lines;
}

int LogCapture::Count(engine::LogLevel level) const {
  int count = 0;
  for (const Line& line : lines()) count += line.level == level ? 1 : 0;
  return count;
}

bool LogCapture::Contains(engine::LogLevel level, const std::string& fragment) const {
  for (const Line& line : lines()) {
    if (line.level == level && line.message.find(fragment) != std::string::npos) return true;
  }
  return false;
}

engine::PlatformSettings TestPlatformSettings(const std::string& data_folder) {
  engine::PlatformSettings settings;
  settings.data_folder = data_folder;
  settings.assets_folder = CORVANE_TEST_ASSETS_DIR;
  settings.random_seed = 1;
  settings.worker_threads = 2;
  return settings;
}

HeadlessTest::HeadlessTest() : data_folder_(dir_.str()) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine_ = std::make_unique<engine::Engine>(backend_, TestPlatformSettings(data_folder_));
}

HeadlessTest::~HeadlessTest() { engine_.reset(); }

void HeadlessTest::Restart() {
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(backend_, TestPlatformSettings(data_folder_));
}

}  // namespace corvane::testing
