/*
 * Checks the duel replay from two sides: through the built command-line tool, started in a shell,
 * and through RunDuelReplay called in the test process. The shell route covers exit status, the
 * split between standard output and standard error, and failures of files, folders and memory. The
 * in-process route passes string streams and compares the returned code, which suits the many bad
 * inputs. On both routes a replay is read as one JSON object per turn followed by one outcome
 * object, and a refused input as a single error line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "duel/duel_replay.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Four scripted turns that end in a win: the enemy's 2 hearts must be gone after the Shoot of turn
// 2 and the booster of turn 4. The booster starts with 2 uses, so the single use here leaves 1.
constexpr const char* kWon = R"({
  "seed": 3,
  "player": {"hearts": 3, "bullets": 0, "booster": "QuickDraw", "booster_uses": 2},
  "enemy": {"template": "worm_kid", "behavior": "Balanced", "hearts": 2},
  "enemy_actions": ["Load", "Load", "Shield", "Load"],
  "player_actions": ["Load", "Shoot", "Load", "BoosterQuickDraw"]
})";

// Gives the enemy as an inline config instead of a template, and leaves out the bullets, the
// booster and the behavior, so it also shows that a scenario is accepted without them. The
// player's one heart has to last until the third turn.
constexpr const char* kLost = R"({
  "seed": 5,
  "player": {"hearts": 1},
  "enemy": {"config": {"id": "inline", "type": 9}, "hearts": 3, "favor_the_player_pct": 0},
  "enemy_actions": ["Load", "Load", "DoubleDamage"],
  "player_actions": ["Load", "Shield", "Load"]
})";

struct ToolRun {
  // The exit status, or -1 when the process did not exit normally.
  int status;
  std::vector<nlohmann::json> lines;
  // The first line of standard error without its line break; empty when nothing was written.
  std::string err;
};

// Runs the built tool on a path, as a user would, after the shell commands of `setup`.
ToolRun RunToolOn(const std::string& path, const std::string& setup = "") {
  // Stays in scope to the end of the function, because err.txt inside it is read back only after
  // the tool has finished.
  const TempDir dir;
  const std::string err_path = dir.str() + "/err.txt";
  // `setup` is pasted in front unchanged, so it must bring its own separator: a trailing space for
  // a variable assignment, a semicolon for a separate command. The single quotes keep spaces in
  // the paths intact, but a path must not contain a single quote itself. Standard error goes to a
  // file so that the pipe carries standard output alone.
  const std::string command =
      setup + std::string(DUEL_REPLAY_PATH) + " '" + path + "' 2>'" + err_path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ToolRun run{};
  std::string out;
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, read);
  // Waits for the process to end, so both its status and err.txt are complete from here on. The
  // pipe has been read to its end before this.
  const int status = ::pclose(pipe);
  // A death by signal must not pass for an ordinary exit. It gives -1 here, or 128 plus the signal
  // number if the shell reports it, such as 134 for an abort on Linux; neither equals a status the
  // tests expect.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  // Every line of output has to be a complete JSON value by itself; parse throws on anything else,
  // and the running test fails.
  for (std::string line; std::getline(lines, line);) run.lines.push_back(nlohmann::json::parse(line));
  std::ifstream err(err_path);
  std::getline(err, run.err);
  std::string more;
  // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. With empty
  // standard error both reads fail and the check holds.
  EXPECT_FALSE(std::getline(err, more)) << "a second error line: " << more;
  return run;
}

ToolRun RunTool(const std::string& scenario, const std::string& setup = "") {
  const TempDir dir;
  const std::string path = dir.str() + "/scenario.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(path) << scenario;
  return RunToolOn(path, setup);
}

TEST(DuelReplayToolTest, AWonScenarioPrintsEveryTurnAndTheOutcome) {
  const ToolRun run = RunTool(kWon);
  ASSERT_EQ(run.status, 0) << run.err;
  // Four turns and the outcome. It has to be an ASSERT, because the lines below index into the
  // vector.
  ASSERT_EQ(run.lines.size(), 5u);
  const nlohmann::json& first = run.lines[0];
  EXPECT_EQ(first["turn"], 1);
  EXPECT_EQ(first["player_action"], "Load");
  EXPECT_EQ(first["enemy_action"], "Load");
  // Compares the whole object, so an added or missing key fails too. One Load takes the bullets
  // from 0 to 1; the 3 shield uses come from no field of the scenario.
  EXPECT_EQ(first["player"],
            (nlohmann::json{{"hearts", 3}, {"bullets", 1}, {"shield_uses", 3}, {"booster_uses", 2}}));
  const nlohmann::json& last = run.lines[3];
  EXPECT_EQ(last["turn"], 4);
  EXPECT_EQ(last["player_action"], "BoosterQuickDraw");
  EXPECT_EQ(last["player"]["booster_uses"], 1);
  EXPECT_EQ(last["enemy"]["hearts"], 0);
  // Index 2 is turn 3, the turn in which the script has the enemy shield.
  EXPECT_EQ(run.lines[2]["enemy"]["shield_uses"], 2);
  EXPECT_EQ(run.lines[4], (nlohmann::json{{"outcome", "won"}, {"turns", 4}}));
}

TEST(DuelReplayToolTest, ALostScenarioEndsWithTheLoss) {
  const ToolRun run = RunTool(kLost);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[1]["enemy_action"], "Load");
  // The player's Shield in turn 2 costs one of the 3 uses.
  EXPECT_EQ(run.lines[1]["player"]["shield_uses"], 2);
  EXPECT_EQ(run.lines[2]["enemy_action"], "DoubleDamage");
  EXPECT_EQ(run.lines[2]["player"]["hearts"], 0);
  // The enemy loaded in turns 1 and 2, and DoubleDamage leaves it with no bullets.
  EXPECT_EQ(run.lines[2]["enemy"]["bullets"], 0);
  EXPECT_EQ(run.lines[3], (nlohmann::json{{"outcome", "lost"}, {"turns", 3}}));
}

TEST(DuelReplayToolTest, AScenarioThatStopsEarlyIsUnfinished) {
  std::ostringstream out;
  std::ostringstream err;
  // Names no enemy actions, so the replay has to find the enemy's moves without a script. Two
  // player actions against 3 hearts on each side stop before anyone has won.
  const std::string scenario = R"({"seed": 1, "player": {"hearts": 3},
      "enemy": {"template": "worm_old", "hearts": 3}, "player_actions": ["Load", "Shield"]})";
  EXPECT_EQ(RunDuelReplay(scenario, CORVANE_TEST_ASSETS_DIR, out, err), kReplayUnfinished);
  std::istringstream lines(out.str());
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // Two turns and the outcome line, which is printed for an unfinished duel as well.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(all[2])["outcome"], "unfinished");
}

// A value of any length is quoted in part, on one line.
TEST(DuelReplayToolTest, ALongValueIsQuotedInPart) {
  std::ostringstream out;
  std::ostringstream err;
  // The action is 1,048,576 letters followed by a backslash and an n, which JSON decodes to a real
  // line break. The value could therefore spoil the message both by its length and by splitting
  // it.
  const std::string scenario = R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1},
      "player_actions": [")" + std::string(1 << 20, 'x') + "\\n" + R"("]})";
  EXPECT_EQ(RunDuelReplay(scenario, CORVANE_TEST_ASSETS_DIR, out, err), kReplayBadInput);
  const std::string message = err.str();
  // The one line break allowed is the one that ends the message.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  EXPECT_LT(message.size(), 300u);
  EXPECT_NE(message.find("/player_actions/0 is not an action name: \"xxxxxxxx"), std::string::npos)
      << message.substr(0, 300);
}

// A value nested far deeper than a scenario needs is refused before an error message prints it (a
// recursion as deep as the nesting, which ran out of stack).
TEST(DuelReplayToolTest, ADeeplyNestedValueIsBadInput) {
  std::ostringstream out;
  std::ostringstream err;
  // The brackets are balanced, so the text is well-formed JSON and only its depth, 200000 levels
  // against a limit of 64, can be the reason for refusal.
  const std::string scenario =
      R"({"seed": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(RunDuelReplay(scenario, CORVANE_TEST_ASSETS_DIR, out, err), kReplayBadInput);
  // The message names the whole document and not /seed: depth is judged before the type of any
  // field.
  EXPECT_EQ(err.str(), "error: scenario: (document) nests its lists and objects deeper than 64 levels\n");
}

// What goes wrong around the scenario ends with one line and status 2 too, never an abort.
TEST(DuelReplayToolTest, FileSystemAndMemoryFailuresAreOneLineAndStatusTwo) {
  const TempDir dir;
  // The folder itself is passed where a scenario file belongs.
  const ToolRun folder = RunToolOn(dir.str());
  EXPECT_EQ(folder.status, kReplayBadInput);
  EXPECT_EQ(folder.err, "error: " + dir.str() + " is a folder, not a file");

  const ToolRun missing = RunToolOn(dir.str() + "/none.json");
  EXPECT_EQ(missing.status, kReplayBadInput);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;

  // The assignment holds for this one command only, so the test's own temporary folders are
  // unaffected.
  const ToolRun no_temporary_folder = RunTool(kWon, "TMPDIR=/nonexistent/corvane ");
  EXPECT_EQ(no_temporary_folder.status, kReplayBadInput);
  EXPECT_NE(no_temporary_folder.err.find("error: "), std::string::npos);
  // The failure has to come before any turn is printed.
  EXPECT_TRUE(no_temporary_folder.lines.empty());

  // The address sanitizer reserves its shadow memory far past the shell's bound at start.
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
  // Reached only where __has_feature exists; other compilers could not parse this expression,
  // hence the separate branch.
  constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
  constexpr bool kAddressSanitizer = false;
#endif
  if constexpr (!kAddressSanitizer) {
    // Two million actions: a scenario within the file bound whose parse needs far more memory than
    // the 100 MB the shell allows.
    std::string actions;
    // Each entry is 7 characters, about 14 MB in all. The last comma is removed afterwards,
    // because JSON allows no trailing one.
    for (int i = 0; i < 2000000; ++i) actions += "\"Load\",";
    actions.pop_back();
    // The limit is given in units of 1024 bytes and set in the shell that then starts the tool,
    // which inherits it.
    const ToolRun starved = RunTool(R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1},
      "player_actions": [)" + actions + "]}", "ulimit -v 100000; ");
    EXPECT_EQ(starved.status, kReplayBadInput);
    EXPECT_EQ(starved.err, "error: out of memory");
  }
}

// One refused input. `name` becomes part of the test's name, so it must be unique and made of
// letters and digits; `fragment` has to occur somewhere in the error message.
struct BadScenario {
  const char* name;
  const char* text;
  const char* fragment;
};
// GoogleTest finds this by argument lookup and shows the case's name in its reports instead of the
// raw bytes of the struct.
void PrintTo(const BadScenario& c, std::ostream* out) {
  *out << c.name;
}

class DuelReplayInputTest : public ::testing::TestWithParam<BadScenario> {};

TEST_P(DuelReplayInputTest, BadInputIsOneLineAndStatusTwo) {
  const BadScenario& c = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDuelReplay(c.text, CORVANE_TEST_ASSETS_DIR, out, err), kReplayBadInput);
  const std::string message = err.str();
  // Holds for input that itself spans several lines, as most of the cases below do.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
  EXPECT_LT(message.size(), 300u) << "a value from the scenario is quoted only in part";
}

// Several values are picked to get past a weaker check. 4294967298 is 2^32 + 2, which cut to 32
// bits becomes 2 and would lie within 1 to 3. 1e300 has no fraction but fits no integer type, and
// 18446744073709551615 is the largest unsigned 64-bit number. Positions in the action list count
// from 0 while turns count from 1, so "Reload", the second action, is /player_actions/1, and the
// refused first "Shoot" is reported for turn 1.
INSTANTIATE_TEST_SUITE_P(
    Replay, DuelReplayInputTest,
    ::testing::Values(
        BadScenario{"MalformedJson", R"({"seed": 1,)", "not valid JSON"},
        BadScenario{"UnknownAction",
                    R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": ["Load", "Reload"]})",
                    "/player_actions/1 is not an action name: \"Reload\""},
        BadScenario{"MissingField",
                    R"({"seed": 1, "player": {}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/player/hearts is missing"},
        BadScenario{"UnknownTemplate",
                    R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "ghost", "hearts": 1},
                        "player_actions": []})",
                    "/enemy/template names no enemy template"},
        BadScenario{"UnknownBehaviour",
                    R"({"seed": 1, "player": {"hearts": 3},
                        "enemy": {"template": "worm_kid", "behavior": "Mimic", "hearts": 1},
                        "player_actions": []})",
                    "/enemy/behavior"},
        BadScenario{"NotTheEquippedBooster",
                    R"({"seed": 1, "player": {"hearts": 3, "booster": "FullClip", "booster_uses": 1},
                        "enemy": {"template": "worm_kid", "hearts": 1}, "player_actions": ["BoosterDeflect"]})",
                    "player_actions[0]"},
        BadScenario{"AnActionThatCannotBeTaken",
                    R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": ["Shoot"]})",
                    "cannot be taken in turn 1"},
        BadScenario{"MoreEnemyHeartsThanADuelShows",
                    R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1000000},
                        "player_actions": []})",
                    "/enemy/hearts must lie between 1 and 16, not 1000000"},
        BadScenario{"MorePlayerHeartsThanTheRowHolds",
                    R"({"seed": 1, "player": {"hearts": 4}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/player/hearts must lie between 1 and 3"},
        BadScenario{"WrappingHearts",
                    R"({"seed": 1, "player": {"hearts": 4294967298}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/player/hearts must be a whole number"},
        BadScenario{"FractionalHearts",
                    R"({"seed": 1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 2.7},
                        "player_actions": []})",
                    "/enemy/hearts must be a whole number"},
        BadScenario{"NegativeSeed",
                    R"({"seed": -1, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/seed must be a whole number from 0 to 18446744073709551615"},
        BadScenario{"FractionalSeed",
                    R"({"seed": 1e300, "player": {"hearts": 3}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/seed must be a whole number"},
        BadScenario{"MoreBulletsThanTheCounterHolds",
                    R"({"seed": 1, "player": {"hearts": 3, "bullets": 7}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/player/bullets must lie between 0 and 6"},
        BadScenario{"NegativeBullets",
                    R"({"seed": 1, "player": {"hearts": 3, "bullets": -1}, "enemy": {"template": "worm_kid", "hearts": 1},
                        "player_actions": []})",
                    "/player/bullets must lie between 0 and 6"},
        BadScenario{"NegativeBoosterUses",
                    R"({"seed": 1, "player": {"hearts": 3, "booster": "FullClip", "booster_uses": -2},
                        "enemy": {"template": "worm_kid", "hearts": 1}, "player_actions": []})",
                    "/player/booster_uses must lie between 0 and 6"},
        BadScenario{"FavourAboveAHundred",
                    R"({"seed": 1, "player": {"hearts": 3},
                        "enemy": {"template": "worm_kid", "hearts": 1, "favor_the_player_pct": 150},
                        "player_actions": []})",
                    "/enemy/favor_the_player_pct must lie between 0 and 100"},
        BadScenario{"HugeFavour",
                    R"({"seed": 1, "player": {"hearts": 3},
                        "enemy": {"template": "worm_kid", "hearts": 1, "favor_the_player_pct": 1e300},
                        "player_actions": []})",
                    "/enemy/favor_the_player_pct must be a number from"},
        BadScenario{"HugeEnemyType",
                    R"({"seed": 1, "player": {"hearts": 3},
                        "enemy": {"config": {"id": "x", "type": 1e300}, "hearts": 1}, "player_actions": []})",
                    "/enemy/config/type must be a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::testing
