#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/interfaces/analytics_reporter_interface.h"

namespace corvane {

class ParvexAnalytics;

// The counters every analytics message carries in its custom data ("AnalyticsReporter"): per-run
// counts in the run's record, lifetime counts in the install's. Main thread.
class AnalyticsReporter : public engine::Component, public AnalyticsReporterInterface {
 public:
  void AddExtraWhistleUsed() override;
  void AddReviveUsed() override;
  void AddBoosterUsed() override;
  void AddGold(int count) override;
  void AddBooster() override;
  void AddEncounterCount(bool has_energy) override;
  void AddUserLtv(double added_revenue);
  void AddSeenRv();
  void AddSeenInterstitial();

  // The reporter has found the client and written its counters.
  bool ready() const { return ready_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine StartUp();
  ParvexAnalytics* Client() const;
  void WriteSession(const char* key, int value) const;
  int ClientCount(const char* key) const;

  int encounter_count_with_energy_ = 0;
  int encounter_count_without_energy_ = 0;
  int booster_count_ = 0;
  int seen_rv_count_ = 0;
  int gold_count_ = 0;
  int boosters_used_ = 0;
  int revives_used_ = 0;
  int extra_whistle_used_ = 0;
  bool ready_ = false;
  std::optional<engine::Event<const std::string&>::Id> scene_listener_;
};

}  // namespace corvane
