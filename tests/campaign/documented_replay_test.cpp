// The examples in tools/duel_replay/README.md, run through the built tool: each scenario shown
// must print exactly the lines shown after it, members in the documented order.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

struct Example {
  int line = 0;  // where its scenario starts in the README
  std::string scenario;
  std::string output;
};

// Every ```json block of the README and the plain block that follows it.
std::vector<Example> ReadmeExamples() {
  std::ifstream readme(std::string(CORVANE_SOURCE_DIR) + "/tools/duel_replay/README.md");
  std::vector<Example> examples;
  enum class In { Text, Scenario, Output, Other } in = In::Text;
  bool awaiting_output = false;
  int number = 0;
  for (std::string line; std::getline(readme, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (in != In::Text) {
        if (in == In::Scenario) awaiting_output = true;
        in = In::Text;
      } else if (line == "```json") {
        examples.push_back({number + 1, "", ""});
        in = In::Scenario;
      } else if (line == "```" && awaiting_output) {
        in = In::Output;
        awaiting_output = false;
      } else {
        in = In::Other;
      }
      continue;
    }
    if (in == In::Scenario) examples.back().scenario += line + "\n";
    if (in == In::Output) examples.back().output += line + "\n";
  }
  return examples;
}

std::string RunTool(const std::string& scenario, int& status) {
  const TempDir dir;
  const std::string path = dir.str() + "/scenario.json";
  std::ofstream(path) << scenario;
  FILE* pipe = ::popen((std::string(DUEL_REPLAY_PATH) + " '" + path + "' 2>/dev/null").c_str(), "r");
  std::string out;
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, read);
  const int raw = ::pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

TEST(DocumentedReplayTest, EveryExampleOfTheReadmePrintsWhatItShows) {
  const std::vector<Example> examples = ReadmeExamples();
  // A single duel and a whole wanted's run.
  ASSERT_EQ(examples.size(), 2u) << "the README's examples were not found";
  for (const Example& example : examples) {
    SCOPED_TRACE("README line " + std::to_string(example.line));
    ASSERT_FALSE(example.output.empty()) << "no output block after the scenario";
    int status = -1;
    EXPECT_EQ(RunTool(example.scenario, status), example.output);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
}  // namespace corvane::testing
