#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/trackers/stat_tracker.h"
#include "services/json_utils.h"
#include "services/parvex_analytics.h"
#include "tests/support/loopback_https.h"
#include "tests/support/test_support.h"

namespace corvane::testing {

// A headless engine with the data folder recorded, a test authority whose bundle the clients
// trust, and a loopback server for 127.0.0.1 signed by it.
class ServicesTest : public HeadlessTest {
 protected:
  ServicesTest() {
    authority.WritePem(ca_bundle);
    https.ca_bundle = ca_bundle;
    https.connect_timeout_seconds = 2;
    https.timeout_seconds = 3;
    AddDataProvider();
  }

  void AddDataProvider() { CreateManager<KilnApplicationDataProvider>(engine()); }

  LoopbackHttpsServer& StartServer(LoopbackHttpsServer::Handler handler = {}) {
    if (!identity.cert) identity = authority.Issue("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
    server = std::make_unique<LoopbackHttpsServer>(identity, std::move(handler));
    return *server;
  }

  // Runs frames (bounded) until `condition` holds; work from other threads comes in as it lands.
  bool RunUntil(const std::function<bool()>& condition, int max_frames = 600) {
    for (int frame = 0; frame < max_frames; ++frame) {
      if (condition()) return true;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  ParvexAnalytics& AddAnalytics(const std::string& url, std::string credential = "dummy:dummy") {
    AnalyticsSettings settings;
    settings.url = url;
    settings.credential = std::move(credential);
    settings.https = https;
    return engine()
        .CreateObject(std::string(ParvexAnalytics::kObjectName))
        .AddComponent<ParvexAnalytics>(settings);
  }

  TempDir certificates;
  const std::string ca_bundle = certificates.str() + "/ca.pem";
  TestAuthority authority;
  KeyAndCert identity;
  HttpsSettings https;
  std::unique_ptr<LoopbackHttpsServer> server;
};

}  // namespace corvane::testing
