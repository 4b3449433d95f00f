/*
 * Plays the composed game up to its first duel, once with default service settings and once with
 * the services pointed at a local HTTPS server. The first test counts connection attempts and log
 * lines, the second reads the request the server received. Start must come before either wait
 * helper, because it creates the engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/scenes.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "services/https_client.h"
#include "services/parvex_analytics.h"
#include "tests/support/loopback_https.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

class ServicesInGameTest : public ::testing::Test {
 protected:
  void Start(const ServicesSettings& services) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine_ = std::make_unique<engine::Engine>(backend_, TestPlatformSettings(dir_.str()));
    RegisterScenes(*engine_, LoadGameContent(engine_->platform().assets_folder()), services);
    engine_->LoadSceneNow(kIntroScene);
  }
  // Sleeps a millisecond per frame because network traffic needs real time, which headless frames
  // alone do not give. The condition is tested once more after the last frame.
  bool RunUntil(const std::function<bool()>& condition, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (condition()) return true;
      engine_->RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  bool DuelWaitsForPress() {
    const EncounterController* duel = Find<EncounterController>(*engine_);
    return duel != nullptr && duel->IsWaitingForPress();
  }
  // The engine uses the backend and the data folder, so it is destroyed before them.
  ~ServicesInGameTest() override { engine_.reset(); }

  TempDir dir_;
  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ServicesInGameTest, OfflineTheGamePlaysWithoutASingleNetworkAttempt) {
  // Compared with its starting value, so attempts made by earlier tests do not count.
  const std::uint64_t before = HttpsAttemptCount();
  // Created before Start so that lines logged during start-up are captured.
  LogCapture log;
  Start(ServicesSettings{});
  ASSERT_TRUE(RunUntil([&] { return DuelWaitsForPress(); }, 60 * 20));
  // Quitting before the count includes anything tried at shutdown.
  engine_->Quit();
  EXPECT_EQ(HttpsAttemptCount(), before);
  int offline_lines = 0;
  for (const auto& line : log.lines()) {
    offline_lines += line.message.find("Online services are off") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(offline_lines, 1);
}

TEST_F(ServicesInGameTest, TheDuelReportsThroughTheRealClient) {
  TempDir certificates;
  TestAuthority authority;
  authority.WritePem(certificates.str() + "/ca.pem");
  // The certificate names the loopback address as an IP entry, which the client checks against the
  // host in the URL.
  const KeyAndCert identity = authority.Issue("127.0.0.1", "IP:127.0.0.1");
  LoopbackHttpsServer server(identity);
  ServicesSettings services;
  services.analytics_url = server.Url("/");
  services.remote_config_url = server.Url("/config/molleg");
  services.analytics_credential = "dummy:dummy";
  services.https.ca_bundle = certificates.str() + "/ca.pem";
  Start(services);
  ASSERT_TRUE(RunUntil([&] { return DuelWaitsForPress(); }, 60 * 20));

  nlohmann::ordered_json started;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const ReceivedRequest& request : server.requests()) {
          // Other requests may arrive first, so they are skipped by a text search before anything
          // is parsed.
          if (request.body.find("\"EncounterStarted\"") == std::string::npos) continue;
          started = nlohmann::ordered_json::parse(request.body)["event_data"];
          return true;
        }
        return false;
      },
      600));
  std::vector<std::string> members;
  for (const auto& [name, value] : started.items()) members.push_back(name);
  // ordered_json keeps the members as they were sent, so this checks their order as well as their
  // names.
  EXPECT_EQ(members, (std::vector<std::string>{"booster_type", "booster_uses_left", "wanted",
                                               "ftp_pct", "behavior", "stage", "used_revive"}));
  // The percentage travels as text, and a decimal comma in it would fail here.
  EXPECT_EQ(started["ftp_pct"].get<std::string>().find(','), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
