/*
 * Checks how a settings document becomes MultiplayerSettings: when online play counts as set up,
 * which URL results and how a wrong value is reported. Settings() builds a SettingsFile from an
 * in-memory document, and Error() turns the outcome of reading it into a string the tests can
 * search.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/content.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "tests/support/test_support.h"

namespace corvane {
namespace {

SettingsFile Settings(nlohmann::json document) {
  return SettingsFile::FromJson(std::move(document), "/cfg/settings.json",
                                [](const std::string&) { return std::nullopt; });
}

// Returns "read" when nothing is thrown. That word contains none of the fragments the tests look
// for, so a wrongly accepted document fails them.
std::string Error(const nlohmann::json& document, bool developer_build = false) {
  try {
    ReadMultiplayerSettings(Settings(document), developer_build);
  } catch (const engine::ContentError& error) {
    return error.what();
  }
  return "read";
}

TEST(MultiplayerSettingsTest, NoServerMeansOnlinePlayIsNotSetUp) {
  EXPECT_FALSE(ReadMultiplayerSettings(Settings(nlohmann::json::object()), true).set_up());
}

TEST(MultiplayerSettingsTest, AServerIsSpokenToOverWssOnPort5000) {
  testing::TempDir dir;
  const std::string bundle = (dir.path() / "ca.pem").string();
  // The file has to exist, since a path to a missing bundle is refused below, but its content is
  // not examined here: a dash is enough. The temporary stream closes at the end of the statement,
  // before the settings are read.
  std::ofstream(bundle) << "-";
  const MultiplayerSettings read = ReadMultiplayerSettings(
      Settings({{"game_server", "duels.example"}, {"ca_bundle", bundle}}), false);
  ASSERT_TRUE(read.set_up());
  EXPECT_EQ(read.endpoint->Describe(), "wss://duels.example:5000/");
  EXPECT_EQ(read.endpoint->ca_bundle, bundle);
  EXPECT_EQ(ReadMultiplayerSettings(Settings({{"game_server", "10.0.0.7"}, {"game_server_port", 7000}}),
                                    false)
                .endpoint->Describe(),
            "wss://10.0.0.7:7000/");
}

TEST(MultiplayerSettingsTest, PlainWsIsForALocalServerInADeveloperBuildOnly) {
  const nlohmann::json local = {{"game_server_local", true}, {"game_server_port", 5001}};
  EXPECT_EQ(ReadMultiplayerSettings(Settings(local), true).endpoint->Describe(),
            "ws://127.0.0.1:5001/");
  EXPECT_NE(Error(local, false).find("/game_server_local needs a developer build"), std::string::npos);
}

TEST(MultiplayerSettingsTest, AWrongValueNamesTheMember) {
  EXPECT_NE(Error({{"game_server", "wss://duels.example"}}).find("/game_server must be a host"),
            std::string::npos);
  // 70000 is above 65535, the highest port, and 80.5 is not a whole number.
  EXPECT_NE(Error({{"game_server", "x"}, {"game_server_port", 70000}}).find("/game_server_port"),
            std::string::npos);
  EXPECT_NE(Error({{"game_server", "x"}, {"game_server_port", 80.5}}).find("/game_server_port"),
            std::string::npos);
  EXPECT_NE(Error({{"game_server", "x"}, {"ca_bundle", "/nowhere/ca.pem"}}).find("/ca_bundle"),
            std::string::npos);
}

}  // namespace
}  // namespace corvane
