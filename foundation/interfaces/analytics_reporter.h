#pragma once

#include <string_view>

namespace corvane {

// The play counters the analytics reporter sends with its reports.
class AnalyticsReporterInterface {
 public:
  static constexpr std::string_view kObjectName = "AnalyticsReporter";

  virtual ~AnalyticsReporterInterface() = default;
  virtual void AddEncounterCount(bool with_whistle_energy) = 0;
  virtual void AddReviveUsed() = 0;
  // A booster taken from the stock into a run.
  virtual void AddBoosterUsed() = 0;
};

}  // namespace corvane
