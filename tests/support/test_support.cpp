/*
 * Gives tests their surroundings: a temporary folder, file permissions that bind even root, a
 * record of log lines, and a headless engine. Each is set up in a constructor and undone in the
 * destructor, so scope decides how long it lasts.
 */
#include "tests/support/test_support.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace corvane::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test processes and the counter separates folders within one: the
  // second folder of process 4711 ends in "4711-1". Leftovers under a reused id are removed first.
  path_ = std::filesystem::temp_directory_path() /
          ("corvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Process id 0 means the calling thread. Version 3 of the interface spreads the capabilities over
// two 32-bit words, hence the array; both overrides are in the first.
bool Capabilities(__user_cap_data_struct (&data)[2], bool set) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
  __user_cap_data_struct data[2] = {};
  if (!Capabilities(data, false) || (data[0].effective & kOverrides) == 0) return;
  saved_effective_ = data[0].effective;
  // Only the effective set is lowered; the permitted set stays, which lets the destructor raise it
  // again on the same thread.
  data[0].effective &= ~kOverrides;
  lowered_ = Capabilities(data, true);
  EXPECT_TRUE(lowered_) << "could not lower the capabilities that override file permissions";
}

PermissionsApply::~PermissionsApply() {
  if (!lowered_) return;
  __user_cap_data_struct data[2] = {};
  if (!Capabilities(data, false)) return;
  data[0].effective = saved_effective_;
  Capabilities(data, true);
}

struct LogCapture::Shared {
  std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
  // The sink holds its own reference to the shared lines, so they stay valid for as long as the
  // sink exists.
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
  // lines() returns a copy, so the mutex is not held while counting.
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
  // The old engine must be gone before the new one opens the same folder; assignment alone would
  // build the new one first. The backend is kept.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(backend_, TestPlatformSettings(data_folder_));
}

}  // namespace corvane::testing
