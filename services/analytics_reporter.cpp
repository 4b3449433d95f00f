/*
 * Counts events of a run and mirrors them into an analytics client, which is looked up when needed
 * and not kept in a field. Run counts live in the fields and go out through WriteSession as
 * totals, so one that found no client is made good by a later write. Lifetime values are read from
 * the client's custom data, changed and written back. Awake starts StartUp, which waits for an
 * initialized client, subscribes to scene loads and writes the starting values; OnDestroy ends the
 * subscription.
 */
#include "services/analytics_reporter.h"

#include "engine/engine.h"
#include "foundation/managers.h"
#include "services/json_utils.h"
#include "services/parvex_analytics.h"

namespace corvane {

void AnalyticsReporter::Awake() {
  // An instance that fails the claim returns before StartUp, so it never adds a scene listener.
  if (!ClaimSingleInstance(*this)) return;
  StartRoutine(StartUp());
}

void AnalyticsReporter::OnDestroy() {
  // The id is still empty if StartUp never got past its wait; then there is nothing to remove.
  if (scene_listener_) engine().scene_loaded_event.Remove(*scene_listener_);
  scene_listener_.reset();
}

ParvexAnalytics* AnalyticsReporter::Client() const {
  return Find<ParvexAnalytics>(engine());
}

engine::Routine AnalyticsReporter::StartUp() {
  while (Client() == nullptr || !Client()->initialized()) co_await engine::WaitForFixedStep{};
  const engine::Ref<AnalyticsReporter> self(this);
  // The handler holds a Ref, not `this`, and checks it on each scene load, because the event may
  // fire when the reporter is gone.
  scene_listener_ = engine().scene_loaded_event.Add([self](const std::string& scene) {
    AnalyticsReporter* const reporter = self.get();
    if (reporter == nullptr) return;
    if (ParvexAnalytics* client = reporter->Client()) {
      client->PostEventMessage(AnalyticsEventType::SceneLoaded, {{"scene", scene}});
    }
  });
  // What was counted before the client was ready is not lost: the counters are written as they
  // stand (0 in a fresh run).
  WriteSession("extra_whistle_used", extra_whistle_used_);
  WriteSession("revives_used", revives_used_);
  WriteSession("boosters_used", boosters_used_);
  WriteSession("encounter_count_with_energy", encounter_count_with_energy_);
  WriteSession("encounter_count_without_energy", encounter_count_without_energy_);
  WriteSession("gold_count", gold_count_);
  WriteSession("booster_count", booster_count_);
  WriteSession("seen_rv_count", seen_rv_count_);
  ParvexAnalytics& client = *Client();
  const nlohmann::ordered_json data = client.GetCustomClientData();
  // The lifetime keys are written back with their stored value or 0: a stored 7 stays 7, and a
  // missing key now exists.
  client.AddCustomClientData("seen_rv_count", JsonUtils::GetOrDefault<int>(data, "seen_rv_count", 0));
  client.AddCustomClientData("user_ltv", JsonUtils::GetOrDefault<double>(data, "user_ltv", 0.0));
  client.AddCustomClientData("seen_intr_count",
                             JsonUtils::GetOrDefault<int>(data, "seen_intr_count", 0));
  ready_ = true;
}

void AnalyticsReporter::WriteSession(const char* key, int value) const {
  if (ParvexAnalytics* client = Client()) client->AddCustomSessionData(key, value);
}

int AnalyticsReporter::ClientCount(const char* key) const {
  const ParvexAnalytics* client = Client();
  if (client == nullptr) return 0;
  const nlohmann::ordered_json data = client->GetCustomClientData();
  return JsonUtils::GetOrDefault<int>(data, key, 0);
}

void AnalyticsReporter::AddExtraWhistleUsed() {
  WriteSession("extra_whistle_used", ++extra_whistle_used_);
}

void AnalyticsReporter::AddReviveUsed() { WriteSession("revives_used", ++revives_used_); }

void AnalyticsReporter::AddBoosterUsed() { WriteSession("boosters_used", ++boosters_used_); }

// The compound assignment yields the new total: adding 10 and then 5 writes 10 and then 15.
void AnalyticsReporter::AddGold(int count) { WriteSession("gold_count", gold_count_ += count); }

void AnalyticsReporter::AddBooster() { WriteSession("booster_count", ++booster_count_); }

void AnalyticsReporter::AddEncounterCount(bool has_energy) {
  if (has_energy) {
    WriteSession("encounter_count_with_energy", ++encounter_count_with_energy_);
  } else {
    WriteSession("encounter_count_without_energy", ++encounter_count_without_energy_);
  }
}

void AnalyticsReporter::AddUserLtv(double added_revenue) {
  ParvexAnalytics* client = Client();
  if (client == nullptr) return;
  const nlohmann::ordered_json data = client->GetCustomClientData();
  client->AddCustomClientData("user_ltv",
                              JsonUtils::GetOrDefault<double>(data, "user_ltv", 0.0) + added_revenue);
}

// One key goes to two records. With 7 stored for the install and 2 counted in this run, the next
// call writes 8 and 3; without a client only the run count moves.
void AnalyticsReporter::AddSeenRv() {
  if (ParvexAnalytics* client = Client()) {
    client->AddCustomClientData("seen_rv_count", ClientCount("seen_rv_count") + 1);
  }
  WriteSession("seen_rv_count", ++seen_rv_count_);
}

void AnalyticsReporter::AddSeenInterstitial() {
  if (ParvexAnalytics* client = Client()) {
    client->AddCustomClientData("seen_intr_count", ClientCount("seen_intr_count") + 1);
  }
}

}  // namespace corvane
