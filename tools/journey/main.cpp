// journey: plays a new player's whole journey through the game, headless or in the window, and
// writes what the stores hold after each step. The lines' format is in README.md beside this file.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_input.h"
#include "foundation/presentation/sorting_layers.h"
#include "tools/journey/journey.h"

namespace {

constexpr const char* kUsage =
    "usage: journey --data-folder DIR [--window] [--steps-log FILE] [--seed N]";
// A twentieth of a second per frame: the whole journey in a few seconds, with every wait in it.
constexpr double kFrameSeconds = 0.05;

// An empty steps_log means no log is written. The seed is optional so that a given 0 differs from
// no seed at all, which keeps the default of JourneyOptions.
struct Options {
  std::string data_folder;
  std::string steps_log;
  bool window = false;
  std::optional<std::uint64_t> seed;
};

// Returns nothing and fills error on the first bad argument. An option given twice keeps its last
// value.
std::optional<Options> ReadOptions(const std::vector<std::string_view>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--window") {
      options.window = true;
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      // A --seed at the very end gets an empty text, which the check below turns down like any
      // other bad number.
      const std::string_view text = i + 1 < args.size() ? args[i + 1] : std::string_view();
      const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seed);
      // The whole text must be used up: for "12x" the parse succeeds with 12 but stops at the x,
      // so it is refused. A minus sign or a number above the 64-bit range is refused too.
      if (text.empty() || problem != std::errc() || end != text.data() + text.size()) {
        error = "--seed needs a whole number from 0 to 18446744073709551615";
        return std::nullopt;
      }
      options.seed = seed;
      ++i;
    } else if (arg == "--data-folder" || arg == "--steps-log") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      (arg == "--data-folder" ? options.data_folder : options.steps_log) = std::string(args[++i]);
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  if (options.data_folder.empty()) {
    error = "--data-folder is needed";
    return std::nullopt;
  }
  return options;
}

// One JSON line per step, on the disk before the next step starts.
class StepsLog {
 public:
  // With an empty path fd_ stays -1, and that is what makes Write and the destructor do nothing.
  // An existing file is emptied, so the log holds one run.
  explicit StepsLog(const std::string& path) {
    if (path.empty()) return;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
    path_ = path;
  }
  ~StepsLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would share the descriptor and close it a second time.
  StepsLog(const StepsLog&) = delete;
  StepsLog& operator=(const StepsLog&) = delete;

  void Write(const corvane::journey::StepRecord& record) {
    if (fd_ < 0) return;
    const std::string line =
        nlohmann::json{{"step", record.step}, {"state", record.after.ToJson()}}.dump() + "\n";
    std::size_t written = 0;
    // One write may take just part of the line. If 200 of 300 bytes went out, the next call starts
    // at byte 200 and asks for the other 100.
    while (written < line.size()) {
      const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
      // A signal that interrupts the call before anything was written isn't a failure; the same
      // bytes are tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw std::runtime_error(path_ + ": " + std::strerror(errno));
      written += static_cast<std::size_t>(n);
    }
    // Without the sync the line could still sit in the system's cache when the next step starts. A
    // failed sync throws like a failed write.
    if (::fsync(fd_) != 0) throw std::runtime_error(path_ + ": " + std::strerror(errno));
  }

 private:
  int fd_ = -1;
  std::string path_;
};

engine::PlatformSettings Platform(const Options& options) {
  engine::PlatformSettings settings;
  settings.data_folder = options.data_folder;
  settings.assets_folder = CORVANE_ASSETS_DIR;
  settings.app_version = CORVANE_VERSION;
  // The journey seeds the dice itself when it starts, as the journey test's does.
  settings.random_seed = 1;
  return settings;
}

// The window's input takes the press as the window's own events, where the picture sits now.
corvane::journey::Clicker WindowClicker(engine::sdl::SdlBackend& backend) {
  corvane::journey::Clicker clicker;
  clicker.mouse = [&backend](corvane::journey::MouseEdge edge, engine::Vec2 screen) {
    // The letterbox is asked at each press, not once, because the picture's place changes when the
    // window is resized.
    const engine::Vec2 window = backend.window_letterbox().ScreenToWindow(screen);
    // The motion goes first, so the pointer is already on the target when the button event is
    // handled.
    engine::sdl::PushMouseMotion(window);
    engine::sdl::PushMouseButton(edge == corvane::journey::MouseEdge::Down, window);
  };
  clicker.type = [](const std::string& text) {
    engine::sdl::PushText(text);
    // Return, pressed and released, ends the text entry.
    engine::sdl::PushKey(true, SDLK_RETURN);
    engine::sdl::PushKey(false, SDLK_RETURN);
  };
  return clicker;
}

// Returns the journey's failure text, which is empty when every step went through.
std::string Play(engine::Engine& engine, corvane::journey::Clicker clicker, StepsLog& log,
                 const Options& options) {
  corvane::journey::JourneyOptions journey;
  if (options.seed) journey.seed = *options.seed;
  const auto started = std::chrono::steady_clock::now();
  // Called after each step. The record goes to the log before the console line, and started is
  // copied, so the seconds count from the start of the journey and not of the step.
  journey.on_step = [&log, started](const corvane::journey::StepRecord& record) {
    log.Write(record);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::Log::Info("Step " + record.step + " done at " + std::to_string(seconds) + " s: " +
                      record.after.ToJson().dump());
  };
  corvane::journey::JourneyPlayer player(engine, std::move(clicker), journey);
  return player.Play();
}

int Run(const Options& options) {
  // The log is opened before any engine exists, so a path that can't be written stops the run
  // early.
  StepsLog log(options.steps_log);
  std::string failure;
  if (options.window) {
    if (!engine::sdl::HasDisplay()) {
      std::cerr << "journey: no display; run it under xvfb-run\n";
      return 1;
    }
    engine::sdl::WindowSettings window;
    window.render.sorting_layers = corvane::SortingLayerOrder();
    window.render.looks_path = std::string(CORVANE_ASSETS_DIR) + "/looks.json";
    window.fixed_frame_seconds = kFrameSeconds;
    // The backend is declared before the engine that uses it, and so is destroyed after it. The
    // headless branch keeps the same order.
    engine::sdl::SdlBackend backend(window);
    engine::Engine engine(backend, Platform(options));
    failure = Play(engine, WindowClicker(backend), log, options);
  } else {
    engine::HeadlessBackend backend;
    // The same fixed step as in the window, so game time per frame doesn't depend on the mode or
    // on the machine's speed.
    backend.set_frame_delta(kFrameSeconds);
    engine::Engine engine(backend, Platform(options));
    failure = Play(engine, corvane::journey::ScriptedClicker(engine, backend.script()), log, options);
  }
  if (!failure.empty()) {
    std::cerr << "journey: " << failure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// Exit codes: 0 for a finished journey, 1 for one that failed or threw, 2 for bad arguments.
int main(int argc, char** argv) {
  // Only the variable's presence counts, so an empty JOURNEY_VERBOSE also turns on the line
  // printed after each step.
  engine::Log::SetConsoleLevel(std::getenv("JOURNEY_VERBOSE") != nullptr ? engine::LogLevel::Info : engine::LogLevel::Error);
  std::string error;
  const std::optional<Options> options = ReadOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "journey: " << error << "\n" << kUsage << "\n";
    return 2;
  }
  try {
    return Run(*options);
  } catch (const std::exception& failure) {
    // What arrives here was thrown outside the returned failure text, such as a steps log that
    // couldn't be opened.
    std::cerr << "journey: " << failure.what() << "\n";
    return 1;
  }
}
