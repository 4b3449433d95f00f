/*
 * Runs the real server and the real game as two processes that meet over HTTPS on the loopback
 * address. The server starts first on port 0, and the port it writes to a file goes into the URLs
 * of the game's settings, so the order of these steps is fixed. Once the game has exited cleanly,
 * the server's message log is read for the events that mark its start and end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_https.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace corvane::testing {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child process, ended (and waited for) when this goes.
class Child {
 public:
  // The arguments are taken by value because argv points into these strings, which must live until
  // posix_spawn returns. The closing null ends the list, and argv[0] must be a path, since
  // posix_spawn does not search PATH.
  explicit Child(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait();
    }
  }
  bool started() const { return pid_ > 0; }
  int Wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    // Once reaped, the id may be given to another process, so it is forgotten here and the
    // destructor sends no signal to it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// The game against tools/services_server, as an operator would run it on one machine.
TEST(ServicesServerTest, TheGameSendsItsStartEventsToTheLocalServer) {
  TempDir dir;
  const std::string folder = dir.str();
  TestAuthority authority;
  authority.WritePem(folder + "/ca.pem");
  WritePem(authority.Issue("127.0.0.1", "IP:127.0.0.1"), folder + "/cert.pem", folder + "/key.pem");
  std::ofstream(folder + "/config.json") << R"({"ad_reward_on_no_fill":true})";
  std::ofstream(folder + "/credential") << "dummy:dummy\n";

  Child server({SERVICES_SERVER_PATH, "--cert", folder + "/cert.pem", "--key", folder + "/key.pem",
                "--config", folder + "/config.json", "--messages", folder + "/messages.jsonl",
                "--port", "0", "--port-file", folder + "/port", "--credential-file",
                folder + "/credential", "--max-seconds", "60"});
  ASSERT_TRUE(server.started());
  std::string port;
  for (int i = 0; i < 500 && port.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string text = ReadText(folder + "/port");
    // The newline shows that the number is complete: a read that catches "80" of "8080\n" is
    // passed over and tried again.
    if (!text.empty() && text.back() == '\n') std::istringstream(text) >> port;
  }
  ASSERT_FALSE(port.empty()) << "the server never said where it listens";

  const std::string base = "https://127.0.0.1:" + port;
  // The temporary stream closes at the end of the statement, so the file is whole before the game
  // is spawned.
  std::ofstream(folder + "/settings.json")
      << nlohmann::json{{"remote_config_url", base + "/config/molleg"},
                        {"analytics_url", base + "/"},
                        {"ca_bundle", folder + "/ca.pem"}}
             .dump();
  // The credential sits beside the settings, in a file of its own.
  std::ofstream(folder + "/analytics_credential") << "dummy:dummy\n";
  Child game({CORVANE_PATH, "--headless", "--frames", "240", "--settings",
              folder + "/settings.json", "--data-folder", folder + "/data"});
  ASSERT_EQ(game.Wait(), 0);

  std::vector<std::string> events;
  for (int i = 0; i < 300; ++i) {
    // Each pass reads the log from its beginning, so events kept from the last pass would be
    // counted twice.
    events.clear();
    std::istringstream lines(ReadText(folder + "/messages.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      const auto entry = nlohmann::json::parse(line);
      EXPECT_EQ(entry["game"], "molleg");
      if (entry["type"] == "Analytics") events.push_back(entry["message"]["data"]["event_name"]);
    }
    if (events.size() >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(events.empty());
  EXPECT_NE(std::find(events.begin(), events.end(), "StartSession"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "EndSession"), events.end());
}

}  // namespace
}  // namespace corvane::testing
