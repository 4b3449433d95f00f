/*
 * Limits error lines by counting them in time windows that are opened by reports, not by a timer.
 */
#include "multiplayer/protocol/bad_frame_log.h"

#include <string>

#include "engine/log.h"

namespace corvane {

BadFrameLog::BadFrameLog(int lines_per_window, double window_seconds)
    : lines_per_window_(lines_per_window), window_seconds_(window_seconds) {}

void BadFrameLog::Report(std::string_view message, double now) {
  // With the defaults, eight reports in one window log five and count three; the first report at
  // least ten seconds after the window opened tells of the three, then logs itself.
  if (!started_ || now - window_start_ >= window_seconds_) {
    if (suppressed_ > 0) {
      engine::Log::Error(std::to_string(suppressed_) + " more bad frames were not logged");
    }
    started_ = true;
    window_start_ = now;
    lines_ = 0;
    suppressed_ = 0;
  }
  if (lines_ < lines_per_window_) {
    ++lines_;
    engine::Log::Error(message);
  } else {
    ++suppressed_;
  }
}

}  // namespace corvane
