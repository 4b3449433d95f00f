#pragma once

#include <string>
#include <string_view>

namespace corvane {

// What a presentation helper shows when an editor list lacks the entry it needs: obvious on
// screen, and reported once in the log with the list's name.
inline constexpr std::string_view kPlaceholderSprite = "missing_sprite";
inline constexpr std::string_view kPlaceholderText = "(missing text)";

// Logs one error per owner and list: "<owner>: the list <list> <problem>; showing a placeholder".
class PlaceholderReport {
 public:
  void Report(std::string_view owner, std::string_view list, std::string_view problem);
  bool reported() const { return reported_; }

 private:
  bool reported_ = false;
};

}  // namespace corvane
