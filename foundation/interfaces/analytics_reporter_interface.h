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
  // The loot of the session: a whistle-loot video asked for, gold and booster entries opened.
  virtual void AddExtraWhistleUsed() = 0;
  virtual void AddGold(int count) = 0;
  virtual void AddBooster() = 0;
};

}  // namespace corvane
