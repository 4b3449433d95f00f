/*
 * Runs the built game as a separate process through the shell and judges it by its exit status,
 * its error output and the pictures it writes. RunGame gives each run a temporary data folder of
 * its own, so no run sees what another stored. A table of bad options feeds one parameterized
 * test; two plain tests cover a good start and the map's screens. The last test starts no process:
 * it builds an engine here and compares scene names with the registered scenes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "campaign/campaign_types.h"
#include "engine/headless.h"
#include "foundation/scene_names.h"
#include "tests/support/test_support.h"

namespace {

struct GameRun {
  // The exit code, or -1 when the command did not exit normally, which matches neither the 0 nor
  // the 2 the tests expect.
  int status;
  std::string err;
};

// Runs the built game headless with a fresh data folder, holding the given stored files, and the
// given options.
GameRun RunGame(const std::string& options,
                const std::map<std::string, std::string>& stored = {}) {
  const corvane::testing::TempDir dir;
  std::filesystem::create_directories(dir.str() + "/data");
  // The unnamed stream closes at the end of each statement, so the stored files are complete
  // before the game starts.
  for (const auto& [key, content] : stored) std::ofstream(dir.str() + "/data/" + key) << content;
  const std::string err_path = dir.str() + "/err.txt";
  // The options go into the shell line unquoted, so the shell splits them into arguments; an empty
  // or spaced value needs its own single quotes, as in --frames ''.
  const std::string command = std::string(CORVANE_PATH) + " --data-folder '" + dir.str() +
                              "/data' " + options + " >/dev/null 2>'" + err_path + "'";
  const int status = std::system(command.c_str());
  std::ostringstream err;
  err << std::ifstream(err_path).rdbuf();
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS brings back the 2.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str()};
}

struct BadOption {
  // Becomes the end of the test's name, so it has to be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  const char* options;
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadOption's namespace;
// without it a failure prints the struct's raw bytes.
void PrintTo(const BadOption& option, std::ostream* out) { *out << option.name; }

class CommandLineTest : public ::testing::TestWithParam<BadOption> {};

// A number that is not a whole count, or a scene the game does not have, stops before the start
// with a message and the usage line.
TEST_P(CommandLineTest, ABadOptionIsAnErrorWithTheUsageLine) {
  const BadOption& option = GetParam();
  const GameRun run = RunGame(option.options);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(option.says), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage: corvane"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        BadOption{"TooManyFrames", "--headless --frames 99999999999", "--frames takes a whole number"},
        BadOption{"FramesNotANumber", "--headless --frames abc", "not \"abc\""},
        BadOption{"FramesWithATail", "--headless --frames 10abc", "not \"10abc\""},
        BadOption{"NegativeFrames", "--headless --frames -1", "not \"-1\""},
        BadOption{"EmptyFrames", "--headless --frames ''", "--frames takes a whole number"},
        BadOption{"UnknownScene", "--headless --frames 1 --scene nosuchscene",
                  "there is no scene \"nosuchscene\""},
        BadOption{"UnknownSceneForAPicture", "--screenshot shot.png --scene nosuchscene",
                  "there is no scene \"nosuchscene\""},
        BadOption{"UnknownScreen", "--screenshot shot.png --screen lobby",
                  "there is no screen \"lobby\""},
        BadOption{"ScreenOfAnotherScene", "--screenshot shot.png --scene game_scene --screen shop",
                  "--screen is a screen of the scene \"map\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, AWholeCountAndAKnownSceneStart) {
  const GameRun run = RunGame("--headless --frames 3 --scene game_scene");
  EXPECT_EQ(run.status, 0) << run.err;
}

// Each of the map's screens draws off-screen, each its own picture; a blank one would compress to
// almost nothing. The player has done the tutorial: a new player's map starts it at once.
TEST(CommandLineTest, EachScreenOfTheMapDrawsAPicture) {
  const corvane::testing::TempDir dir;
  const std::map<std::string, std::string> tutorial_done = {
      {"onboarding_stage", std::to_string(static_cast<int>(corvane::OnboardingStage::Done))}};
  std::set<std::string> pictures;
  for (const char* screen : {"map", "shop", "skins", "pvp"}) {
    const std::string shot = dir.str() + "/" + screen + ".png";
    const GameRun run =
        RunGame("--screenshot '" + shot + "' --frames 120 --screen " + screen, tutorial_done);
    EXPECT_EQ(run.status, 0) << screen << ": " << run.err;
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(shot, error), 15000u) << screen;
    std::ostringstream bytes;
    bytes << std::ifstream(shot, std::ios::binary).rdbuf();
    // The set keeps whole files, so insert reports false when an earlier screen gave exactly the
    // same bytes.
    EXPECT_TRUE(pictures.insert(bytes.str()).second) << screen << " drew another screen's picture";
  }
}

TEST(CommandLineTest, TheSceneNamesAreTheRegisteredOnes) {
  corvane::testing::TempDir dir;
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, corvane::testing::TestPlatformSettings(dir.str()));
  // Has to come before the loop, since HasScene asks this engine what was registered with it.
  corvane::RegisterScenes(engine, corvane::LoadGameContent(engine.platform().assets_folder()));
  for (const char* name : {corvane::kIntroScene, corvane::kGameScene}) {
    EXPECT_TRUE(corvane::IsSceneName(name)) << name;
    EXPECT_TRUE(engine.HasScene(name)) << name;
  }
  EXPECT_FALSE(corvane::IsSceneName("nosuchscene"));
}

}  // namespace
