#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The process log. Every function is safe to call from any thread; sinks are called under one lock,
// in the order they were added, and a sink that logs from inside itself is not called again for it.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view message)>;
  using SinkId = int;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  static SinkId AddSink(Sink sink);
  static void RemoveSink(SinkId id);
  // The standard-error sink is on by default; tests turn it down to keep their output readable.
  static void SetConsoleLevel(LogLevel lowest_printed);
  static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
