/*
 * Runs the replay tool as a child process against a game server living inside the test, and checks
 * the lines it prints and its exit status. Each server is given port 0, so the system picks a free
 * port, which the test reads back after Start and passes on the command line. A host's first line
 * carries the room code, so it must be read before a second replay or a hand-driven socket can
 * join. Exit statuses come last, since waiting for one throws away whatever output is still
 * unread.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/protocol/multiplayer_records.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tools/game_server/game_server.h"

namespace corvane {
namespace {

// Ordered, so that a comparison also checks the documented order of the members.
using json = nlohmann::ordered_json;

// A running pvp_replay whose lines are read as they come.
class ReplayProcess {
 public:
  explicit ReplayProcess(const std::string& arguments) {
    // The shell splits the arguments at spaces. Error output is folded into the same pipe, so
    // messages and results arrive as one stream of lines.
    const std::string command = std::string(PVP_REPLAY_PATH) + " " + arguments + " 2>&1";
    pipe_ = ::popen(command.c_str(), "r");
  }
  // Reaps the child even when an ASSERT leaves the test early. This blocks until the tool ends;
  // after an explicit Wait it does nothing.
  ~ReplayProcess() { Wait(); }

  // The next line, or empty at the end.
  std::string NextLine() {
    std::string line;
    if (pipe_ == nullptr) return line;
    // An int, because EOF must stay distinct from the byte 0xFF.
    int c = 0;
    while ((c = std::fgetc(pipe_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    return line;
  }
  // Stops at the first empty line, which is also what NextLine gives at the end. Text that is not
  // JSON becomes a discarded value instead of throwing, so a stray message still counts as a line.
  std::vector<json> Rest() {
    std::vector<json> lines;
    for (std::string line = NextLine(); !line.empty(); line = NextLine()) {
      lines.push_back(json::parse(line, nullptr, false));
    }
    return lines;
  }
  int Wait() {
    // A repeated call returns the status kept from the first, or -1 if the process never started.
    if (pipe_ == nullptr) return status_;
    // Read to the end, so the tool never writes into a closed pipe.
    while (std::fgetc(pipe_) != EOF) {
    }
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
    // An abnormal end gives -1, which no exit code from 0 to 255 can equal.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  FILE* pipe_ = nullptr;
  int status_ = -1;
};

TEST(PvpReplayTest, TwoReplaysDuelThroughTheGameServerToAResult) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  game_server::Options options;
  options.port = 0;
  game_server::Server server(options);
  server.Start();
  const std::string address = "--server 127.0.0.1:" + std::to_string(server.port()) +
                              " --timeout-seconds 60";

  // The host shoots on turns 1, 3 and 5 while the guest only loads, so the duel ends on turn 5 and
  // the seventh action on each side goes unused.
  ReplayProcess host("--host --name Host --actions Load,Shoot,Load,Shoot,Load,Shoot,Load " + address);
  const json room = json::parse(host.NextLine(), nullptr, false);
  ASSERT_TRUE(room.contains("room")) << room.dump();
  const std::string code = room["room"];
  ReplayProcess guest("--join " + code + " --name Guest --actions Load,Load,Load,Load,Load,Load,Load " +
                      address);
  std::vector<json> host_lines;
  // Both pipes are drained at once, since a replay blocked on a full pipe would stall its opponent
  // too. The join must come before host_lines is read.
  std::thread host_reader([&] { host_lines = host.Rest(); });
  const std::vector<json> guest_lines = guest.Rest();
  host_reader.join();
  EXPECT_EQ(guest.Wait(), 0);
  EXPECT_EQ(host.Wait(), 0);

  // Six turn lines, 0 to 5, and one outcome line. The indexing below relies on these sizes.
  ASSERT_EQ(host_lines.size(), 7u);
  ASSERT_EQ(guest_lines.size(), 7u);
  for (std::size_t turn = 0; turn < 6; ++turn) {
    SCOPED_TRACE(turn);
    // Each side sees the other's action and the same hearts.
    EXPECT_EQ(host_lines[turn]["turn"], turn);
    EXPECT_EQ(host_lines[turn]["enemy_action"], guest_lines[turn]["player_action"]);
    EXPECT_EQ(guest_lines[turn]["enemy_action"], host_lines[turn]["player_action"]);
    EXPECT_EQ(host_lines[turn]["enemy"]["hearts"], guest_lines[turn]["player"]["hearts"]);
  }
  // A turn's members in the README's order.
  const auto keys = [](const json& object) {
    std::vector<std::string> names;
    for (const auto& item : object.items()) names.push_back(item.key());
    return names;
  };
  EXPECT_EQ(keys(host_lines[0]),
            (std::vector<std::string>{"turn", "player_action", "enemy_action", "player", "enemy"}));
  EXPECT_EQ(keys(host_lines[0]["player"]), (std::vector<std::string>{"hearts", "bullets", "shields"}));
  EXPECT_EQ(keys(host_lines[0]["enemy"]), keys(host_lines[0]["player"]));
  EXPECT_EQ(guest_lines[5]["player"]["hearts"], 0);
  EXPECT_EQ(host_lines[6], (json{{"outcome", "won"}, {"turns", 6}}));
  EXPECT_EQ(guest_lines[6], (json{{"outcome", "lost"}, {"turns", 6}}));
}

// What the opponent receives of a replay: its named skins in their slots and the default skins,
// which every player owns, in the others.
TEST(PvpReplayTest, TheRecordCarriesTheNamedSkinsAndTheDefaultsElsewhere) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  game_server::Options options;
  options.port = 0;
  game_server::Server server(options);
  server.Start();
  WebSocketEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = server.port();
  endpoint.secure = false;
  const struct {
    std::string skins;
    // Compared without regard to member order, unlike the alias above. In the second case Shield
    // goes from 2 to 46 and Shoot from 1 to 31, while Load keeps 3.
    nlohmann::json sent;
  } cases[] = {
      {"", {{"Load", 3}, {"Shield", 2}, {"Shoot", 1}}},
      {"--skins HeartShield,BangBang", {{"Load", 3}, {"Shield", 46}, {"Shoot", 31}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skins);
    ReplayProcess host("--host --actions Load --timeout-seconds 30 --server 127.0.0.1:" +
                       std::to_string(server.port()) + " " + c.skins);
    const json room = json::parse(host.NextLine(), nullptr, false);
    ASSERT_TRUE(room.contains("room")) << room.dump();
    testing::TestSocket guest(endpoint);
    ASSERT_TRUE(guest.WaitOpen());
    guest.Send(command::VerifyClient("guest-1", 1));
    ASSERT_FALSE(guest.NextCommand("verify_client_response").is_null());
    MultiplayerPlayerConfig record;
    record.user_id = "guest-1";
    record.skin_config = {
        {EncounterAction::Load, 3}, {EncounterAction::Shield, 2}, {EncounterAction::Shoot, 1}};
    guest.Send(command::JoinRoom(room["room"], record));
    const nlohmann::json start = guest.NextCommand("start_game");
    ASSERT_TRUE(start.contains("users")) << start.dump();
    // Entry 0 is the host's. The guest's own record holds the defaults, so only the second case
    // would reveal a mix-up of the two.
    EXPECT_EQ(start["users"][0]["skin_config"], c.sent);
    // One turn played, so that the host's duel listens, and then the guest leaves it the win.
    guest.Send(command::GameAction("guest-1", EncounterAction::Load, 0));
    EXPECT_FALSE(guest.NextCommand("game_action_dispatch", std::chrono::seconds(20)).is_null());
    guest.Close();
    EXPECT_EQ(host.Wait(), 0);
  }
}

// Status 2 marks bad arguments and 1 a failed join. The runs expecting 2 come before any server is
// started here, so they must fail on their arguments alone.
TEST(PvpReplayTest, BadArgumentsAndAnUnknownRoomAreRefused) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  EXPECT_EQ(ReplayProcess("--host --actions Dance").Wait(), 2);
  EXPECT_EQ(ReplayProcess("--actions Load").Wait(), 2);
  // The largest port is 65535.
  EXPECT_EQ(ReplayProcess("--host --actions Load --server 127.0.0.1:99999").Wait(), 2);
  // A name that is no skin, and two skins for one slot.
  EXPECT_EQ(ReplayProcess("--host --actions Load --skins Dance").Wait(), 2);
  EXPECT_EQ(ReplayProcess("--host --actions Load --skins BangBang,Dragun").Wait(), 2);
  game_server::Options options;
  options.port = 0;
  game_server::Server server(options);
  server.Start();
  ReplayProcess stray("--join 111111 --actions Load --timeout-seconds 20 --server 127.0.0.1:" +
                      std::to_string(server.port()));
  // Read before Wait, which would discard the message.
  EXPECT_NE(stray.NextLine().find("not joined"), std::string::npos);
  EXPECT_EQ(stray.Wait(), 1);
}

}  // namespace
}  // namespace corvane
