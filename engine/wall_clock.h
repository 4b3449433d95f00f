#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A moment with the offset from UTC of the place it was taken in, so a local midnight reads back as
// that midnight. The default value is the minimum date, 0001-01-01T00:00:00+00:00.
struct DateTime {
  static constexpr std::chrono::sys_seconds kMinUtc{
      std::chrono::sys_days{std::chrono::year{1} / 1 / 1}.time_since_epoch()};

  std::chrono::sys_seconds utc = kMinUtc;
  int offset_minutes = 0;

  // "YYYY-MM-DDTHH:MM:SS+HH:MM": the local time followed by its offset.
  std::string ToIso8601() const;
  // Accepts the form above, "Z" for UTC and fractional seconds (dropped). Throws
  // std::invalid_argument on anything else.
  static DateTime ParseIso8601(std::string_view text);

  static DateTime Min() { return DateTime{}; }
  static DateTime FromUtc(std::chrono::system_clock::time_point moment);
  // The moment with the offset this machine's time zone has then, so it prints as local time.
  static DateTime FromLocal(std::chrono::system_clock::time_point moment);
  // Midnight at the start of the given local calendar date, in this machine's time zone.
  static DateTime FromLocalDate(int year, int month, int day);
  // Today's local date at 00:00 in this machine's time zone, with that midnight's offset.
  static DateTime LocalMidnight(std::chrono::system_clock::time_point now);

  // The calendar date of the local fields (the time with its offset applied).
  std::chrono::year_month_day LocalDate() const;
  bool SameLocalDate(const DateTime& other) const { return LocalDate() == other.LocalDate(); }

  bool operator==(const DateTime&) const = default;
};

// The wall clock, which tests can stop at a chosen moment.
class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;

  // The override when one is set, else the system clock.
  time_point Now() const;
  void SetOverride(std::optional<time_point> moment);

  DateTime NowUtc() const { return DateTime::FromUtc(Now()); }
  DateTime NowLocal() const { return DateTime::FromLocal(Now()); }
  DateTime Today() const { return DateTime::LocalMidnight(Now()); }

 private:
  mutable std::mutex mutex_;
  std::optional<time_point> override_;
};

}  // namespace engine
