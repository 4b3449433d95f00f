/*
 * Sends each message to standard error and then to the registered sinks. One process-wide state
 * holds the sinks and console settings, and its mutex guards every read and change of them, while
 * a per-thread flag stops a sink's own logging from re-entering.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<Log::SinkId, Log::Sink>> sinks;
  Log::SinkId next_id = 1;
  bool console_enabled = true;
  LogLevel console_level = LogLevel::Info;
};

// Built on first use, so logging works even during the start-up of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

thread_local bool in_sink = false;

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  // Must come before the lock: std::mutex is not recursive, so a sink that logged would otherwise
  // block on its own thread.
  if (in_sink) return;
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The level limits the console alone; sinks receive every level. With Warning set, Info is not
  // printed but still reaches them.
  if (state.console_enabled && level >= state.console_level) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
  }
  in_sink = true;
  for (const auto& [id, sink] : state.sinks) {
    try {
      sink(level, message);
    } catch (...) {
      // A failing sink must not take the logging thread down with it.
    }
  }
  in_sink = false;
}

Log::SinkId Log::AddSink(Sink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const SinkId id = state.next_id++;
  state.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(SinkId id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Ids only count up, so an old id cannot remove a newer sink; an unknown one changes nothing.
  std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel lowest_printed) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.console_level = lowest_printed;
}

void Log::SetConsoleEnabled(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.console_enabled = enabled;
}

}  // namespace engine
