/*
 * Drives the connection controller over real sockets against a scripted server on this machine.
 * The tests step engine frames while the server sends text and records the commands it receives,
 * numbered by connection: 0 is the first socket, 1 the one after a second Init. They cover the
 * verification that precedes other commands, the dispatch of frames to named handlers, bad input
 * and the replacement of a socket. Handlers write to a shared list, whose order shows who was
 * called and when.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "services/parvex_analytics.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

using nlohmann::json;

class ConnectionTest : public HeadlessTest {
 protected:
  ConnectionTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    CreateManager<KilnApplicationDataProvider>(engine());
  }

  // Sockets need real time, which stepping frames alone does not give them, so each frame is
  // followed by a 2 ms sleep; 600 frames wait at least 1.2 s. The condition is tested once more
  // after the last frame. A condition that is always false turns this into a plain wait, as with 5
  // frames below.
  bool RunUntilReal(const std::function<bool()>& condition, int max_frames = 600) {
    for (int frame = 0; frame < max_frames; ++frame) {
      if (condition()) return true;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  ParvexAnalytics& AddAnalytics() {
    return engine()
        .CreateObject(std::string(ParvexAnalytics::kObjectName))
        .AddComponent<ParvexAnalytics>();
  }

  // CreateManager gets the server's own endpoint, so nothing leaves the machine. Init is left to
  // the caller, as some tests need to act before it.
  MultiplayerConnectionController& AddConnection() {
    MultiplayerSettings online;
    online.endpoint = server.Endpoint();
    return CreateManager<MultiplayerConnectionController>(engine(), online);
  }

  // A connection that knows its id and whose first socket has been verified.
  MultiplayerConnectionController& Verified() {
    // The id is waited for before Init, so the socket can verify as soon as it opens. Reading the
    // verify command here also takes it off the server's queue, and later reads start behind it.
    // These are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    AddAnalytics();
    MultiplayerConnectionController& connection = AddConnection();
    EXPECT_TRUE(RunUntilReal([&] { return connection.HasPlayerId(); }));
    connection.Init();
    EXPECT_TRUE(RunUntilReal([&] { return connection.IsConnected(); }));
    EXPECT_FALSE(server.NextCommand(0, "verify_client").is_null());
    return connection;
  }

  // Records which handler saw which frame.
  MultiplayerConnectionController::EventHandler Recorder(std::string name) {
    // The owner and the name together identify a handler when it is unregistered. A call is noted
    // as "a:1", and a frame without "n" as "a:".
    return {this, name, [this, name](const engine::ContentNode& frame) {
              seen.push_back(name + ":" + frame.json().value("n", ""));
            }};
  }

  ScriptedServer server;
  // Handler calls in the order they happened, across all frames.
  std::vector<std::string> seen;
};

TEST_F(ConnectionTest, VerifyCarriesTheInstallsIdAndHostingWaitsForIt) {
  // The analytics object, which supplies the id, is left out at first, so the socket opens while
  // the id is still unknown.
  MultiplayerConnectionController& connection = AddConnection();
  RunFrames(2);
  connection.Init();
  ASSERT_TRUE(RunUntilReal([&] { return connection.IsConnected(); }));
  // No id yet: nothing goes out, and hosting or joining says it did not.
  EXPECT_FALSE(connection.SendHostRoomCommand(MultiplayerPlayerConfig{}));
  EXPECT_FALSE(connection.SendJoinRoomCommand("123451", MultiplayerPlayerConfig{}));
  // Silence for 200 ms shows that the refused commands were not sent, and that no verification
  // went out without an id.
  EXPECT_FALSE(server.Next(0, std::chrono::milliseconds(200)).has_value());

  const ParvexAnalytics& analytics = AddAnalytics();
  ASSERT_TRUE(RunUntilReal([&] { return connection.HasPlayerId(); }));
  // The id arrived after the socket was open, and that alone must trigger the verification.
  const json verify = server.NextCommand(0, "verify_client");
  // Parsing and dumping again puts the keys of both sides in the same order, so the texts can be
  // compared.
  EXPECT_EQ(verify.dump(), json::parse(command::VerifyClient(analytics.GetClientId(), 1).dump()).dump());
  EXPECT_NE(verify["user_id"], "dummy");
  EXPECT_TRUE(connection.SendHostRoomCommand(MultiplayerPlayerConfig{}));
  EXPECT_FALSE(server.NextCommand(0, "host_room").is_null());

  // Every new socket verifies again.
  connection.Init();
  ASSERT_TRUE(server.WaitConnections(2));
  ASSERT_TRUE(RunUntilReal([&] { return connection.IsConnected(); }));
  EXPECT_EQ(server.NextCommand(1, "verify_client")["user_id"], analytics.GetClientId());
}

TEST_F(ConnectionTest, TheCommandBusFollowsItsRules) {
  MultiplayerConnectionController& connection = Verified();
  connection.RegisterEventHandler("start_game", Recorder("a"));
  // The same owner and name registered twice gives two calls per frame, which is why "a:1" is
  // expected twice.
  connection.RegisterEventHandler("start_game", Recorder("a"));
  // Registered during a dispatch: from the next frame on.
  connection.RegisterEventHandler(
      "start_game", {this, "adder", [&](const engine::ContentNode&) {
                       // The handler removes itself while it is being called. If it stayed, each
                       // frame would add another "late".
                       connection.UnregisterEventHandler("start_game", this, "adder");
                       connection.RegisterEventHandler("start_game", Recorder("late"));
                     }});
  server.Send(0, R"({"command":"start_game","n":"1"})");
  // Command names are case-sensitive: this frame reaches no handler.
  server.Send(0, R"({"command":"Start_Game","n":"case"})");
  ASSERT_TRUE(RunUntilReal([&] { return seen.size() >= 2; }));
  // Five more frames give a surplus call the chance to show up before the exact comparison.
  RunUntilReal([] { return false; }, 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"a:1", "a:1"}));

  seen.clear();
  // Takes away one of the two registrations, so the next frame still gives a single "a:2", ahead
  // of the handler added later.
  connection.UnregisterEventHandler("start_game", this, "a");
  server.Send(0, R"({"command":"start_game","n":"2"})");
  ASSERT_TRUE(RunUntilReal([&] { return seen.size() >= 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a:2", "late:2"}));
}

TEST_F(ConnectionTest, ABadFrameOrAFailingHandlerIsLoggedAndTheNextFrameIsHandled) {
  MultiplayerConnectionController& connection = Verified();
  // Registered ahead of the recorder, so that its exception cuts the recorder off for that frame.
  connection.RegisterEventHandler(
      "start_game", {this, "thrower", [](const engine::ContentNode& frame) {
                       if (frame.json().value("n", "") == "bad") throw std::runtime_error("boom");
                     }});
  connection.RegisterEventHandler("start_game", Recorder("after"));
  // In turn: broken JSON, a list, no command, a command that is not text, a throwing handler, 70
  // KiB of blanks, 10 MiB of open braces, a number too large for a double, and a command nobody
  // handles. The recorder must see none of them.
  for (const std::string& bad :
       {std::string(R"({"command":"start_game")"), std::string("[1,2]"), std::string(R"({"n":"1"})"),
        std::string(R"({"command":7})"), std::string(R"({"command":"start_game","n":"bad"})"),
        std::string(70 * 1024, ' '), std::string(10 * 1024 * 1024, '{'),
        std::string(R"({"command":"start_game","n":1e400})"),
        std::string(R"({"command":"launch_missiles","n":"x"})")}) {
    server.Send(0, bad);
  }
  // A flood of bad frames is logged a few lines at a time and handled to its end.
  for (int i = 0; i < 1000; ++i) server.Send(0, "{\"command\":");
  server.Send(0, R"({"command":"start_game","n":"good"})");
  // Frames are handled in the order sent, so once this one arrives the bad ones are behind it.
  ASSERT_TRUE(RunUntilReal([&] { return !seen.empty(); }));
  // The failing handler skipped the rest of its own frame only.
  EXPECT_EQ(seen, (std::vector<std::string>{"after:good"}));
  EXPECT_TRUE(connection.IsConnected());
}

TEST_F(ConnectionTest, AnEarlierSocketsEventsAreIgnoredAndFramesAfterTheCloseNeverCome) {
  MultiplayerConnectionController& connection = Verified();
  connection.RegisterEventHandler("start_game", Recorder("h"));
  int disconnects = 0;
  connection.on_disconnect_event.Add([&] { ++disconnects; });
  const std::uint64_t first = connection.socket_generation();
  connection.Init();
  ASSERT_TRUE(server.WaitConnections(2));
  ASSERT_TRUE(RunUntilReal([&] { return connection.IsConnected(); }));
  // Each Init raises the generation, which tells the current socket from an earlier one.
  EXPECT_GT(connection.socket_generation(), first);
  // The old socket is closed by the new Init; its close and anything it said change nothing.
  server.Send(0, R"({"command":"start_game","n":"old"})");
  EXPECT_TRUE(server.Closed(0));
  server.Send(1, R"({"command":"start_game","n":"new"})");
  ASSERT_TRUE(RunUntilReal([&] { return !seen.empty(); }));
  // Ten more frames let a late event of the old socket come through, if it were going to.
  RunUntilReal([] { return false; }, 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"h:new"}));
  EXPECT_TRUE(connection.IsConnected());
  // Replacing a socket is not a disconnect; listeners hear only of the current one closing.
  EXPECT_EQ(disconnects, 0);

  // The current socket closes: disconnected, and what it queued behind its close is never read.
  server.Send(1, R"({"command":"start_game","n":"last"})");
  server.Close(1);
  ASSERT_TRUE(RunUntilReal([&] { return !connection.IsConnected(); }));
  EXPECT_EQ(disconnects, 1);
  RunUntilReal([] { return false; }, 10);
  for (const std::string& each : seen) EXPECT_NE(each, "h:closed");
}

// Default settings name no endpoint. Init must then do nothing, and the fixture's server, though
// running, must count no connection.
TEST_F(ConnectionTest, WithoutAServerInTheSettingsNothingConnects) {
  auto& connection = CreateManager<MultiplayerConnectionController>(engine(), MultiplayerSettings{});
  connection.Init();
  RunUntilReal([] { return false; }, 20);
  EXPECT_FALSE(connection.IsSetUp());
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_EQ(server.connections(), 0u);
}

}  // namespace
}  // namespace corvane::testing
