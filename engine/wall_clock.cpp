/*
 * Converts moments between UTC, local time and ISO 8601 text, and supplies the current time. A
 * DateTime holds the UTC second plus an offset in minutes; local fields are produced by adding the
 * offset before splitting into calendar parts, and parsing subtracts it again. Text is read
 * strictly left to right through Cursor, which throws at the first mismatch. WallClock is the
 * source of "now" for the conversions and guards its optional override with a mutex.
 */
#include "engine/wall_clock.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace engine {
namespace {

using std::chrono::days;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_seconds;

// Holds only a view, so the text must outlive the cursor. Each successful read moves the position
// forward and nothing moves it back.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Reads exactly `count` digits, leading zeros included: "07" gives 7, while "7:" fails on the
  // second character.
  int Digits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (at_end() || !IsDigit(text_[position_])) Fail();
      value = value * 10 + (text_[position_++] - '0');
    }
    return value;
  }
  void Expect(char c) {
    if (!Accept(c)) Fail();
  }
  bool Accept(char c) {
    if (at_end() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  void SkipDigits() {
    while (!at_end() && IsDigit(text_[position_])) ++position_;
  }
  bool at_end() const { return position_ == text_.size(); }
  [[noreturn]] void Fail() const {
    throw std::invalid_argument("Not an ISO 8601 date and time: \"" + std::string(text_) + "\"");
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

std::string DateTime::ToIso8601() const {
  // Shifting first lets the date roll over: 23:30 UTC with offset 60 becomes 00:30 on the next
  // day.
  const sys_seconds local = utc + minutes(offset_minutes);
  // floor rounds towards the past, so the time of day left over is not negative even before 1970.
  const auto day = std::chrono::floor<days>(local);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{local - day};
  // The sign is printed on its own, so hours and minutes need the absolute value: -90 gives '-', 1
  // and 30.
  const int offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

DateTime DateTime::ParseIso8601(std::string_view text) {
  Cursor cursor(text);
  const int year = cursor.Digits(4);
  cursor.Expect('-');
  const int month = cursor.Digits(2);
  cursor.Expect('-');
  const int day = cursor.Digits(2);
  cursor.Expect('T');
  const int hour = cursor.Digits(2);
  cursor.Expect(':');
  const int minute = cursor.Digits(2);
  cursor.Expect(':');
  const int second = cursor.Digits(2);
  if (cursor.Accept('.')) {
    // A dot must be followed by at least one digit; further digits are optional.
    cursor.Digits(1);
    cursor.SkipDigits();
  }
  int offset = 0;
  if (!cursor.Accept('Z')) {
    const bool negative = cursor.Accept('-');
    if (!negative) cursor.Expect('+');
    const int offset_hours = cursor.Digits(2);
    cursor.Expect(':');
    const int offset_rest = cursor.Digits(2);
    if (offset_hours > 23 || offset_rest > 59) cursor.Fail();
    // The sign covers hours and minutes together: "-01:30" gives (60 + 30) * -1 = -90.
    offset = (offset_hours * 60 + offset_rest) * (negative ? -1 : 1);
  }
  if (!cursor.at_end()) cursor.Fail();

  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects days the month lacks, such as 30 February; a leap second written as 60 is refused
  // too.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) cursor.Fail();
  const sys_seconds local =
      std::chrono::sys_days{date} + std::chrono::hours(hour) + minutes(minute) + seconds(second);
  // The text carries local time, so the offset comes off: 00:30+01:00 is stored as 23:30 UTC of
  // the day before.
  return DateTime{local - minutes(offset), offset};
}

DateTime DateTime::FromUtc(std::chrono::system_clock::time_point moment) {
  return DateTime{std::chrono::floor<seconds>(moment), 0};
}

DateTime DateTime::FromLocal(std::chrono::system_clock::time_point moment) {
  const std::time_t seconds_since_epoch = std::chrono::system_clock::to_time_t(moment);
  std::tm fields{};
  localtime_r(&seconds_since_epoch, &fields);
  // tm_gmtoff counts seconds east of UTC, hence the division by 60.
  return DateTime{std::chrono::floor<seconds>(moment), static_cast<int>(fields.tm_gmtoff / 60)};
}

DateTime DateTime::FromLocalDate(int year, int month, int day) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  // A negative value makes mktime work out whether daylight saving time applies on that date.
  fields.tm_isdst = -1;
  const std::time_t moment = std::mktime(&fields);
  // mktime has filled in tm_gmtoff by now, so the offset is the one valid at that midnight.
  return DateTime{sys_seconds{seconds{moment}}, static_cast<int>(fields.tm_gmtoff / 60)};
}

DateTime DateTime::LocalMidnight(std::chrono::system_clock::time_point now) {
  const std::time_t moment = std::chrono::system_clock::to_time_t(now);
  std::tm fields{};
  localtime_r(&moment, &fields);
  // Going through the calendar date, not subtracting the hours passed, stays right on days when
  // the clocks change.
  return FromLocalDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
}

std::chrono::year_month_day DateTime::LocalDate() const {
  return std::chrono::year_month_day{std::chrono::floor<days>(utc + minutes(offset_minutes))};
}

WallClock::time_point WallClock::Now() const {
  std::lock_guard lock(mutex_);
  return override_ ? *override_ : std::chrono::system_clock::now();
}

void WallClock::SetOverride(std::optional<time_point> moment) {
  std::lock_guard lock(mutex_);
  override_ = moment;
}

}  // namespace engine
