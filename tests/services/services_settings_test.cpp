/*
 * Turns literal JSON documents and a made-up environment into service settings, and checks the
 * defaults, which source wins, and which values are refused. Read builds the settings file object
 * in memory with a path inside a temporary folder, and that folder is where a test can place a
 * credential file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/content.h"
#include "services/services_settings.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// The returned function owns its copy of the map, so it can outlive the argument. A name that is
// not in the map reads as unset, which keeps the machine's real environment out of the tests.
SettingsFile::Environment Env(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

class ServicesSettingsTest : public ::testing::Test {
 protected:
  // No settings.json is written: the path only tells the reader which folder the document belongs
  // to.
  ServicesSettings Read(nlohmann::json document, std::map<std::string, std::string> env = {}) {
    return ReadServicesSettings(
        SettingsFile::FromJson(std::move(document), dir.str() + "/settings.json", Env(env)));
  }
  TempDir dir;
};

TEST_F(ServicesSettingsTest, NoSettingsMeansOffline) {
  const ServicesSettings settings = Read(nlohmann::json::object());
  EXPECT_FALSE(settings.online());
  EXPECT_EQ(settings.analytics_credential, "");
  EXPECT_EQ(settings.https.ca_bundle, "");
  EXPECT_EQ(settings.https.connect_timeout_seconds, 5);
  EXPECT_EQ(settings.https.timeout_seconds, 10);
  EXPECT_EQ(settings.https.max_body_bytes, 1024u * 1024u);
  EXPECT_FALSE(settings.ads.simulate_no_fill);
  EXPECT_EQ(settings.ads.countdown_seconds, 5);
}

TEST_F(ServicesSettingsTest, AHostGivesBothAddressesAndEitherCanBeSetAlone) {
  const ServicesSettings host = Read({{"services_host", "services.example"}});
  // The host alone gives two full addresses, each with a port and path of its own.
  EXPECT_EQ(host.remote_config_url, "https://services.example:9091/config/molleg");
  EXPECT_EQ(host.analytics_url, "https://services.example:8080/");
  const ServicesSettings own =
      Read({{"services_host", "services.example"}},
           {{"CORVANE_ANALYTICS_URL", "https://127.0.0.1:8443/"}});
  // The variable replaces one address, and the other still follows from the host.
  EXPECT_EQ(own.analytics_url, "https://127.0.0.1:8443/");
  EXPECT_EQ(own.remote_config_url, "https://services.example:9091/config/molleg");
}

TEST_F(ServicesSettingsTest, UnsafeOrMalformedValuesStopTheStart) {
  // Each document has a single bad value, so the error can come only from that one: plain http, a
  // host with a path, a credential without a colon or with a line break, a missing bundle, a zero
  // time-out.
  const nlohmann::json bad[] = {
      {{"analytics_url", "http://plain.example/"}},
      {{"services_host", "evil.example/path"}},
      {{"analytics_credential", "no-colon"}},
      {{"analytics_credential", "user:pa\nss"}},
      {{"ca_bundle", dir.str() + "/missing.pem"}},
      {{"http_timeout_seconds", 0}},
  };
  for (const nlohmann::json& document : bad) {
    EXPECT_THROW(Read(document), engine::ContentError) << document.dump();
  }
}

TEST_F(ServicesSettingsTest, TheCredentialMayLiveInAFileBesideTheSettings) {
  // The temporary stream closes at the end of the statement, so the file is complete before Read
  // opens it. The line end is not part of the credential.
  std::ofstream(dir.str() + "/" + kAnalyticsCredentialFile) << "dummy:dummy\n";
  EXPECT_EQ(Read(nlohmann::json::object()).analytics_credential, "dummy:dummy");
  // The file is still there, so this shows that the value in the document wins over it.
  EXPECT_EQ(Read({{"analytics_credential", "other:secret"}}).analytics_credential, "other:secret");
  // A bad credential is reported without its text.
  std::ofstream(dir.str() + "/" + kAnalyticsCredentialFile) << "secret-without-colon\n";
  try {
    Read(nlohmann::json::object());
    // Reached only if nothing was thrown, as otherwise the test would pass without checking the
    // message.
    FAIL() << "no error";
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(std::string(error.what()).find("secret-without-colon"), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane::testing
