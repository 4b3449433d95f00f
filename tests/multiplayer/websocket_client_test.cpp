/*
 * Runs WebSocketClient over loopback against the real game server or a scripted one and checks the
 * events it reports. The fixture issues certificates from its own authority and builds endpoints
 * that trust that authority or not. A test starts its server first, since the endpoint needs the
 * port, then opens a socket and takes its events off a queue with a time-out. Next looks at the
 * very next event, while WaitFor drops whatever comes before the wanted kind, so the choice
 * between them decides whether the order is tested.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "multiplayer/connection/websocket_client.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "tests/support/loopback_https.h"
#include "tests/support/test_support.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tools/game_server/game_server.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedServer;
using testing::TestSocket;

class WebSocketClientTest : public ::testing::Test {
 protected:
  WebSocketClientTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    authority_.WritePem(ca_bundle_);
  }

  // A certificate for the given names, signed by the test authority, written as PEM files.
  std::pair<std::string, std::string> Certificate(const std::string& names, const std::string& stem) {
    const testing::KeyAndCert pair = authority_.Issue("corvane test", names);
    const std::string cert = (dir_.path() / (stem + "_cert.pem")).string();
    const std::string key = (dir_.path() / (stem + "_key.pem")).string();
    testing::WritePem(pair, cert, key);
    return {cert, key};
  }

  WebSocketEndpoint Endpoint(std::uint16_t port, bool secure, bool trust = true) const {
    WebSocketEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = port;
    endpoint.secure = secure;
    endpoint.ca_bundle = trust ? ca_bundle_ : "";
    // Shorter than the 5 s default of the waits, so a connect that times out can still report its
    // event before the test gives up.
    endpoint.connect_timeout_seconds = 3;
    return endpoint;
  }

  // Declared before ca_bundle_, whose initializer reads the directory's path; members are built in
  // this order, and the constructor body then writes the bundle there.
  testing::TempDir dir_;
  testing::TestAuthority authority_;
  std::string ca_bundle_ = (dir_.path() / "ca.pem").string();
};

TEST_F(WebSocketClientTest, APlainSocketTalksToTheGameServer) {
  game_server::Options options;
  // Port 0 lets the system pick a free port, so the real number is read from port() after Start().
  options.port = 0;
  game_server::Server server(options);
  server.Start();
  TestSocket socket(Endpoint(server.port(), false));
  ASSERT_TRUE(socket.WaitOpen());
  socket.Send(command::VerifyClient("player-1", 1));
  const nlohmann::json answer = socket.NextCommand("verify_client_response");
  // A time-out gives a null json, and indexing that const value by key would throw, so the test
  // stops here instead.
  ASSERT_FALSE(answer.is_null());
  EXPECT_EQ(answer["verified"], true);
}

TEST_F(WebSocketClientTest, ASecureSocketTrustsTheBundleAndChecksTheHostName) {
  const auto [cert, key] = Certificate("IP:127.0.0.1,DNS:localhost", "good");
  game_server::Options options;
  options.port = 0;
  options.cert_file = cert;
  options.key_file = key;
  game_server::Server server(options);
  server.Start();
  ASSERT_TRUE(server.secure());

  TestSocket trusted(Endpoint(server.port(), true));
  ASSERT_TRUE(trusted.WaitOpen());
  trusted.Send(command::VerifyClient("player-1", 1));
  EXPECT_FALSE(trusted.NextCommand("verify_client_response").is_null());

  // Without the bundle the test authority is nobody the client trusts.
  TestSocket untrusted(Endpoint(server.port(), true, false));
  // Taken with Next because the Error has to be the first event: an Open before it would mean the
  // handshake had been accepted.
  std::optional<SocketEvent> event = untrusted.events().Next();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Error);
  EXPECT_NE(event->text.find("certificate verify failed"), std::string::npos) << event->text;
  EXPECT_TRUE(untrusted.events().WaitFor(SocketEvent::Kind::Close));
}

TEST_F(WebSocketClientTest, ACertificateForAnotherHostIsRefused) {
  const auto [cert, key] = Certificate("DNS:elsewhere.example", "other");
  testing::ScriptedServerOptions options;
  options.cert_file = cert;
  options.key_file = key;
  ScriptedServer server(options);
  TestSocket socket(Endpoint(server.port(), true));
  std::optional<SocketEvent> event = socket.events().Next();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Error) << event->text;
  EXPECT_TRUE(socket.events().WaitFor(SocketEvent::Kind::Close));
  EXPECT_EQ(server.connections(), 0u);
}

TEST_F(WebSocketClientTest, AHostNameGoesOutInSniAndAnAddressDoesNot) {
  const auto [cert, key] = Certificate("IP:127.0.0.1,DNS:localhost", "sni");
  testing::ScriptedServerOptions options;
  options.cert_file = cert;
  options.key_file = key;
  ScriptedServer server(options);
  WebSocketEndpoint by_name = Endpoint(server.port(), true);
  by_name.host = "localhost";
  {
    TestSocket socket(by_name);
    ASSERT_TRUE(socket.WaitOpen());
    // The server keeps only the last client's name, so it is read while this socket is the newest
    // one, before the next connects.
    EXPECT_EQ(server.last_sni(), "localhost");
  }
  TestSocket by_address(Endpoint(server.port(), true));
  ASSERT_TRUE(by_address.WaitOpen());
  EXPECT_EQ(server.last_sni(), "");
}

TEST_F(WebSocketClientTest, OversizedAndBinaryFramesAreDroppedAndTheNextFrameComes) {
  ScriptedServer server;
  TestSocket socket(server.Endpoint());
  ASSERT_TRUE(socket.WaitOpen());
  // Open is the client's view only; connection 0 exists for Send once the server has accepted it
  // too.
  ASSERT_TRUE(server.WaitConnections(1));
  // 10 * 1024 * 1024 is 10485760, the size the Dropped event has to name.
  server.Send(0, std::string(10 * 1024 * 1024, 'x'));
  server.Send(0, std::string(WebSocketClient::kMaxFrameBytes, 'y'));
  server.Send(0, "binary", true);
  server.Send(0, R"({"command":"next"})");
  std::optional<SocketEvent> event = socket.events().Next(10s);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Dropped);
  EXPECT_NE(event->text.find("10485760 bytes"), std::string::npos) << event->text;
  event = socket.events().Next();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Message);  // exactly the cap is still a frame
  EXPECT_EQ(event->text.size(), WebSocketClient::kMaxFrameBytes);
  event = socket.events().Next();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Dropped);
  EXPECT_EQ(event->text, "a binary frame");
  EXPECT_EQ(socket.NextFrame()["command"], "next");
}

TEST_F(WebSocketClientTest, AFloodArrivesWholeAndInOrderWhileReadingPauses) {
  ScriptedServer server;
  testing::EventQueue events;
  // Events queued but not yet taken. The first seven leave the handler returning true; the eighth
  // makes it return false, which pauses reading.
  std::atomic<int> waiting{0};
  WebSocketClient client(server.Endpoint(), [&](SocketEvent event) {
    events.Push(std::move(event));
    return ++waiting < 8;
  });
  client.Connect();
  ASSERT_TRUE(events.WaitFor(SocketEvent::Kind::Open));
  // The handler counted the Open event as well; without this the count would never fall back to 0
  // in step with the queue.
  --waiting;
  ASSERT_TRUE(server.WaitConnections(1));
  constexpr int kFrames = 2000;
  for (int i = 0; i < kFrames; ++i) server.Send(0, std::to_string(i));
  for (int i = 0; i < kFrames; ++i) {
    std::optional<SocketEvent> event = events.Next();
    ASSERT_TRUE(event) << "frame " << i;
    ASSERT_EQ(event->text, std::to_string(i));
    // Reading resumes only when the backlog is fully drained, so 2000 frames pass through many
    // pauses, and a frame lost or swapped at one fails the comparison above.
    if (--waiting == 0) client.ResumeReading();
  }
}

TEST_F(WebSocketClientTest, EverySocketEndsWithOneCloseEvent) {
  ScriptedServer server;
  {
    TestSocket socket(server.Endpoint());
    ASSERT_TRUE(socket.WaitOpen());
    socket.Close();
    ASSERT_TRUE(socket.events().WaitFor(SocketEvent::Kind::Close));
    // A second Close, or anything else after the first, would turn up in this wait.
    EXPECT_FALSE(socket.events().Next(200ms));
  }
  {
    // The server ends it.
    TestSocket socket(server.Endpoint());
    ASSERT_TRUE(socket.WaitOpen());
    // The same server took the socket of the block above as number 0, so this one is number 1 and
    // the count to wait for is 2.
    ASSERT_TRUE(server.WaitConnections(2));
    server.Close(1);
    EXPECT_TRUE(socket.events().WaitFor(SocketEvent::Kind::Close));
  }
  // Nobody listens: the error, then the close.
  WebSocketEndpoint nowhere = server.Endpoint();
  nowhere.port = 1;
  TestSocket refused(nowhere);
  std::optional<SocketEvent> event = refused.events().Next();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Error);
  event = refused.events().Next();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, SocketEvent::Kind::Close);
}

}  // namespace
}  // namespace corvane
