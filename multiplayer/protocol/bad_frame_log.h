#pragma once

// Error lines caused by frames from outside, rate-limited before they reach the log (and so the
// analytics error hook behind it): a peer that floods bad frames costs a few lines, never a flood.

#include <string_view>

namespace corvane {

class BadFrameLog {
 public:
  static constexpr int kDefaultLinesPerWindow = 5;
  static constexpr double kDefaultWindowSeconds = 10;

  explicit BadFrameLog(int lines_per_window = kDefaultLinesPerWindow,
                       double window_seconds = kDefaultWindowSeconds);

  // Logs `message` at error level unless this window's lines are spent; the lines held back are
  // counted and told in one line when the next window opens. `now` is any steady clock in seconds.
  void Report(std::string_view message, double now);

  int suppressed() const { return suppressed_; }

 private:
  int lines_per_window_;
  double window_seconds_;
  double window_start_ = 0;
  bool started_ = false;
  int lines_ = 0;
  int suppressed_ = 0;
};

}  // namespace corvane
