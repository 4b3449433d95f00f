// The online services' costs on the main thread: posting one analytics event (the records copied,
// the sequence number taken, the install record handed to the background writer, the message
// handed to a worker), and one dotted-path read of a remote document.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "services/json_utils.h"
#include "services/parvex_analytics.h"

namespace {

void BM_PostAnalyticsEvent(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no temporary folder");
  {
    engine::HeadlessBackend backend;
    engine::PlatformSettings platform;
    platform.data_folder = folder;
    platform.assets_folder = CORVANE_ASSETS_DIR;
    engine::Engine engine(backend, platform);
    corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine);
    corvane::AnalyticsSettings settings;
    // Refused before any connection, so the workers build each message and drop it: what is
    // measured is the main thread's side only.
    settings.url = "http://bench.invalid/";
    settings.credential = "bench:bench";
    settings.max_in_flight = INT_MAX;
    auto& analytics = engine.CreateObject(std::string(corvane::ParvexAnalytics::kObjectName))
                          .AddComponent<corvane::ParvexAnalytics>(settings);
    engine.RunFrames(2);
    for (int i = 0; i < 8; ++i) analytics.AddCustomSessionData("counter_" + std::to_string(i), i);
    for (auto _ : state) {
      nlohmann::ordered_json payload = nlohmann::ordered_json::object();
      payload["booster_type"] = "QuickDraw";
      payload["booster_uses_left"] = 2;
      payload["wanted"] = "BanjoOne";
      payload["ftp_pct"] = "12.5";
      payload["behavior"] = "Balanced";
      payload["stage"] = 3;
      payload["used_revive"] = false;
      analytics.PostEventMessage(corvane::AnalyticsEventType::EncounterStarted, std::move(payload));
    }
    engine.platform().workers().WaitIdle();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PostAnalyticsEvent);

void BM_JsonUtilsGetOrDefault(benchmark::State& state) {
  nlohmann::json document = nlohmann::json::object();
  for (int i = 0; i < 200; ++i) document["member_" + std::to_string(i)] = i;
  for (int i = 0; i < 20; ++i) {
    document["loot"]["rare_" + std::to_string(i)] = {{"chance", i}, {"min_gold", i}, {"max_gold", i}};
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvane::JsonUtils::GetOrDefault<int>(document, "loot.rare_7.chance", 0));
  }
}
BENCHMARK(BM_JsonUtilsGetOrDefault);

}  // namespace
