// The replay of a whole wanted run through the real run controller.

#include "campaign/wanted_replay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "duel/duel_replay.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// The example of the tool's README.
constexpr const char* kCompleteRun = R"({
  "seed": 1,
  "wanted": "BanjoThree",
  "player_actions": ["Load", "Shoot", "Load", "Shoot", "Load", "Shoot", "Load", "Shoot",
                     "Shield", "Load", "Shoot", "Load", "Shoot", "Load", "Shoot", "Shield",
                     "Load", "Shoot", "Load", "Shoot", "Load", "Shoot", "Shield", "Shield",
                     "Load", "Load", "Shield", "Load", "Load", "Load", "Shield", "Load",
                     "Shoot", "Load", "Shoot", "Load", "Shoot"]
})";

// The seed and the action list belong together: the player has to lose the opening fight for
// "revive" to matter, and enough actions must be left to start that fight again. Changing either
// one alone can end the first fight differently and break the revive test.
constexpr const char* kRevivedRun = R"({
  "seed": 48,
  "wanted": "BanjoOne",
  "revive": true,
  "player_actions": ["Shield", "Load", "Shield", "Load", "Shoot", "Load", "Load", "Load", "Shoot",
                     "Load", "Load", "Load", "Shoot", "Load", "Load", "Load", "Shoot", "Load",
                     "Load", "Shoot", "Load", "Load", "Load", "Shield", "Shield", "Shield"]
})";

struct Replayed {
  int status;
  std::vector<nlohmann::json> lines;
  std::string err;
};

// Runs the scenario in this process and turns each output line into one JSON value. A line that is
// not JSON makes parse() throw, which fails the calling test, and empty output leaves `lines`
// empty.
Replayed Replay(const std::string& scenario) {
  std::ostringstream out;
  std::ostringstream err;
  // Braced initializers are evaluated left to right, so the replay has filled `err` before
  // err.str() copies it. Moving `err` ahead of `status` in the struct would capture an empty
  // message.
  Replayed replayed{RunWantedReplay(scenario, CORVANE_TEST_ASSETS_DIR, out, err), {}, err.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    replayed.lines.push_back(nlohmann::json::parse(line));
  }
  return replayed;
}

TEST(WantedReplayTest, AWholeRunThroughItsStagesWithTheHeartsCarried) {
  const Replayed run = Replay(kCompleteRun);
  ASSERT_EQ(run.status, kReplayFinished) << run.err;
  ASSERT_EQ(run.lines.size(), 9u);
  std::vector<int> stages;
  std::vector<std::string> encounters;
  for (const nlohmann::json& line : run.lines) {
    // The default is needed because the closing summary has no "event" key.
    if (line.value("event", "") == "encounter_start") {
      stages.push_back(line["stage"]);
      encounters.push_back(line["encounter"]);
    }
  }
  EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(encounters, (std::vector<std::string>{"Fight", "Fight", "Merchant", "Fight"}));
  // Each won fight gives one heart back for the next stage, never above three.
  for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
    const nlohmann::json& end = run.lines[i];
    if (end.value("event", "") != "encounter_end" || end["outcome"] != "won") continue;
    const nlohmann::json& next = run.lines[i + 1];
    // The last win is followed by the summary, which carries no hearts to compare.
    if (!next.contains("player_hearts")) continue;
    // Ending on 1 heart means starting on 2; ending on 3 gives min(4, 3) = 3.
    EXPECT_EQ(next["player_hearts"], std::min(end["player_hearts"].get<int>() + 1, 3)) << i;
  }
  EXPECT_EQ(run.lines[6]["enemy"], "banjo") << "the last stage is the boss";
  // Parsed objects compare without regard to key order; only the tool's test below pins the order
  // in the text.
  EXPECT_EQ(run.lines.back(),
            (nlohmann::json{{"outcome", "complete"}, {"encounters", 4}, {"scene", "map"}}));
}

TEST(WantedReplayTest, ARevivePlaysTheSameStageAgainWithThreeHearts) {
  const Replayed run = Replay(kRevivedRun);
  ASSERT_GE(run.lines.size(), 3u) << run.err;
  EXPECT_EQ(run.lines[1]["outcome"], "revived");
  EXPECT_EQ(run.lines[2]["stage"], run.lines[0]["stage"]);
  EXPECT_EQ(run.lines[2]["enemy"], run.lines[0]["enemy"]) << "the same enemy is met again";
  EXPECT_EQ(run.lines[2]["player_hearts"], 3);
}

TEST(WantedReplayTest, RunningOutOfActionsIsUnfinished) {
  const Replayed run = Replay(R"({"seed": 1, "wanted": "BanjoOne", "player_actions": ["Load"]})");
  EXPECT_EQ(run.status, kReplayUnfinished);
  EXPECT_EQ(run.lines.back()["outcome"], "unfinished");
}

struct BadRun {
  const char* name;
  const char* scenario;
  // Text that must occur somewhere in the error output: a JSON pointer to the bad field, or part
  // of a sentence when the action is well formed but not allowed in its turn.
  const char* problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BadRun& c, std::ostream* out) {
  *out << c.name;
}

class BadRunTest : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadRunTest, BadInputNamesItsField) {
  const Replayed run = Replay(GetParam().scenario);
  EXPECT_EQ(run.status, kReplayBadInput);
  EXPECT_NE(run.err.find(GetParam().problem), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Replay, BadRunTest,
    ::testing::Values(
        BadRun{"UnknownWanted", R"({"seed": 1, "wanted": "BanjoSix", "player_actions": []})",
               "/wanted"},
        BadRun{"TheOnlineWanted", R"({"seed": 1, "wanted": "Multiplayer", "player_actions": []})",
               "/wanted"},
        BadRun{"AnEnemyBesideTheWanted",
               R"({"seed": 1, "wanted": "BanjoOne", "enemy": {}, "player_actions": []})", "/enemy"},
        BadRun{"AnUnknownAction",
               R"({"seed": 1, "wanted": "BanjoOne", "player_actions": ["Dance"]})",
               "/player_actions/0"},
        BadRun{"AnActionTheTurnDoesNotAllow",
               R"({"seed": 1, "wanted": "BanjoOne", "player_actions": ["Shoot"]})",
               "cannot be taken in turn 1 of stage 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WantedReplayTest, TheToolPlaysAWantedScenario) {
  const TempDir dir;
  const std::string path = dir.str() + "/run.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(path) << kCompleteRun;
  const std::string command = std::string(DUEL_REPLAY_PATH) + " '" + path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, read);
  // pclose() returns a wait status, not an exit code, so it has to be decoded; a tool ended by a
  // signal counts as -1.
  const int status = ::pclose(pipe);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  std::istringstream lines(out);
  std::string last;
  for (std::string line; std::getline(lines, line);) last = line;
  EXPECT_EQ(last, R"({"outcome":"complete","encounters":4,"scene":"map"})");
}

}  // namespace
}  // namespace corvane::testing
