/*
 * Checks where settings come from and how bad ones are reported. Most tests pass a fake
 * environment made by Env, so the result does not depend on the variables of the machine running
 * them. Values are looked up in the variables first, then in the JSON, then in the caller's
 * default, and a value of the wrong kind or range throws a ContentError instead of moving on to
 * the next source.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/content.h"
#include "foundation/settings_file.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

SettingsFile::Environment Env(std::map<std::string, std::string> variables) {
  // The closure owns the map, so it stays valid after Env returns. An absent name gives nullopt,
  // which keeps it distinct from a variable set to an empty string.
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(SettingsFileTest, TheFileLivesInTheConfigFolder) {
  EXPECT_EQ(SettingsFile::DefaultPath(Env({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}})),
            "/cfg/corvane/settings.json");
  // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
  EXPECT_EQ(SettingsFile::DefaultPath(Env({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/p"}})),
            "/home/p/.config/corvane/settings.json");
  EXPECT_EQ(SettingsFile::VariableName("ca_bundle"), "CORVANE_CA_BUNDLE");
}

TEST(SettingsFileTest, AVariableWinsOverTheFileWhichWinsOverTheDefault) {
  const SettingsFile settings = SettingsFile::FromJson(
      {{"host", "file.example"}, {"port", 9000}, {"verbose", true}, {"typo_hots", 1}},
      "/cfg/settings.json", Env({{"CORVANE_HOST", "variable.example"}, {"CORVANE_VERBOSE", "no"}}));
  EXPECT_EQ(settings.GetString("host", "default"), "variable.example");
  EXPECT_EQ(settings.GetNumber("port", 1, 1, 65535), 9000);
  EXPECT_EQ(settings.GetBool("verbose", true), false);
  EXPECT_EQ(settings.GetString("absent", "default"), "default");
  // Must come after the reads above, since reading is what marks a member as used. host counts as
  // read even though the variable supplied its value.
  EXPECT_EQ(settings.UnreadMembers(), (std::set<std::string>{"typo_hots"}));
  EXPECT_EQ(settings.folder(), "/cfg");
}

// A wrong value names where it came from; nothing falls back silently.
TEST(SettingsFileTest, AWrongValueStopsWithItsFileAndField) {
  const SettingsFile settings =
      SettingsFile::FromJson({{"host", 5}, {"port", 70000}, {"verbose", "yes"}}, "s.json",
                             Env({{"CORVANE_TIMEOUT", "soon"}}));
  // Returns the error text, or "no error" if nothing was thrown; that text holds none of the
  // searched names, so a missing throw fails the check. Other exception types escape and fail the
  // test.
  const auto message = [&](const std::function<void()>& read) {
    try {
      read();
    } catch (const engine::ContentError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_NE(message([&] { settings.GetString("host", ""); }).find("s.json: /host"), std::string::npos);
  EXPECT_NE(message([&] { settings.GetNumber("port", 1, 1, 65535); }).find("/port"),
            std::string::npos);
  // The JSON string "yes" is no boolean here, although a variable may spell one as "no".
  EXPECT_NE(message([&] { settings.GetBool("verbose", false); }).find("/verbose"), std::string::npos);
  EXPECT_NE(message([&] { settings.GetNumber("timeout", 1, 0, 10); }).find("CORVANE_TIMEOUT"),
            std::string::npos);
}

TEST(SettingsFileTest, OnlyARegularFileOfJsonIsRead) {
  TempDir dir;
  const std::string path = dir.str() + "/settings.json";
  // Has to run before the loop below creates the file. The second argument decides whether a
  // missing file is an error.
  EXPECT_NO_THROW(SettingsFile::Load(path, false, Env({})));  // missing: no settings
  EXPECT_THROW(SettingsFile::Load(path, true, Env({})), engine::ContentError);
  // A directory is refused even when the file is optional, so only absence is excused.
  EXPECT_THROW(SettingsFile::Load(dir.str(), false, Env({})), engine::ContentError);
  // The first text is cut short; the second is valid JSON but an array, not an object.
  for (const char* text : {"{\"a\":", "[1, 2]"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(path) << text;
    EXPECT_THROW(SettingsFile::Load(path, false, Env({})), engine::ContentError) << text;
  }
  std::ofstream(path) << std::string(SettingsFile::kMaxBytes + 1, ' ');
  EXPECT_THROW(SettingsFile::Load(path, false, Env({})), engine::ContentError);
  std::ofstream(dir.str() + "/secret") << "user:pass\nleftover";
  // Only the first line counts, without its newline; a missing file gives nullopt rather than an
  // exception.
  EXPECT_EQ(ReadSecretFile(dir.str() + "/secret"), "user:pass");
  EXPECT_EQ(ReadSecretFile(dir.str() + "/none"), std::nullopt);
}

}  // namespace
}  // namespace corvane::testing
