#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "tests/support/test_support.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/load_driver.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::TestSocket;

MultiplayerPlayerConfig Player(const std::string& user_id, const std::string& name) {
  MultiplayerPlayerConfig player;
  player.user_id = user_id;
  player.name = name;
  // The numbers differ per action, so a mix-up would show: a test looks for Shoot's 1 in the start
  // message.
  player.skin_config = {{EncounterAction::Load, 3}, {EncounterAction::Shield, 2},
                        {EncounterAction::Shoot, 1}};
  player.character_skin = CharacterSkinType::Alien_1;
  return player;
}

// A WebSocket client made by hand on a plain TCP socket. It reads only when asked to and never
// answers a ping, as a socket whose game has gone away; and it shows the server's close frame.
class RawWebSocket {
 public:
  static constexpr int kText = 1;
  static constexpr int kClose = 8;
  static constexpr int kPing = 9;

  struct Frame {
    int opcode = -1;  // -1: nothing came in time, or the socket ended
    std::string payload;
  };

  explicit RawWebSocket(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      return;
    }
    Write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (buffer_.find("\r\n\r\n") == std::string::npos && Fill(deadline)) {
    }
    const std::size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos) return;
    upgraded_ = buffer_.starts_with("HTTP/1.1 101");
    buffer_.erase(0, end + 4);
  }
  RawWebSocket(const RawWebSocket&) = delete;
  RawWebSocket& operator=(const RawWebSocket&) = delete;
  ~RawWebSocket() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool upgraded() const { return upgraded_; }

  void Send(const nlohmann::ordered_json& frame) {
    const std::string text = frame.dump();
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    std::string bytes(1, '\x81');
    if (text.size() < 126) {
      bytes += static_cast<char>(0x80 | text.size());
    } else {
      bytes += static_cast<char>(0x80 | 126);
      bytes += static_cast<char>(text.size() >> 8);
      bytes += static_cast<char>(text.size() & 0xff);
    }
    bytes.append(mask, 4);
    for (std::size_t i = 0; i < text.size(); ++i) bytes += static_cast<char>(text[i] ^ mask[i % 4]);
    Write(bytes);
  }

  // The closing handshake's answer, as any client library gives it.
  void AnswerClose() { Write(std::string("\x88\x80\x11\x22\x33\x44", 6)); }

  // The next frame of that kind, others skipped.
  Frame Next(int opcode, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      while (std::optional<Frame> frame = Parse()) {
        if (frame->opcode == opcode) return *frame;
      }
      if (!Fill(deadline)) return {};
    }
  }

  // The next text frame of that command, others skipped; null after the time-out.
  json NextCommand(const std::string& command, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      const Frame frame = Next(kText, std::max(left, 0ms));
      if (frame.opcode < 0) return nullptr;
      const json parsed = json::parse(frame.payload, nullptr, false);
      if (parsed.is_object() && parsed.value("command", "") == command) return parsed;
    }
  }

  // Whether the server ends the socket within the time; what it sent before is skipped.
  bool Ends(std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Parse() || Fill(deadline)) {
    }
    return ended_;
  }

 private:
  void Write(const std::string& bytes) {
    EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }

  // Reads what has come, waiting until the deadline; false when nothing more can come by then.
  bool Fill(std::chrono::steady_clock::time_point deadline) {
    if (ended_ || fd_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wanted{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  // One whole frame from the buffer; the server's frames are never masked.
  std::optional<Frame> Parse() {
    if (buffer_.size() < 2) return std::nullopt;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(buffer_[at]); };
    std::size_t length = byte(1) & 0x7f;
    std::size_t header = 2;
    if (length == 126) {
      if (buffer_.size() < 4) return std::nullopt;
      length = (std::size_t{byte(2)} << 8) | byte(3);
      header = 4;
    } else if (length == 127) {
      if (buffer_.size() < 10) return std::nullopt;
      length = 0;
      for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      header = 10;
    }
    if (buffer_.size() < header + length) return std::nullopt;
    Frame frame{byte(0) & 0x0f, buffer_.substr(header, length)};
    buffer_.erase(0, header + length);
    return frame;
  }

  int fd_ = -1;
  std::string buffer_;
  bool upgraded_ = false;
  bool ended_ = false;
};

// Takes every free file descriptor of the process, under a soft limit lowered for the while, and
// gives them back when it goes.
class DescriptorDrought {
 public:
  DescriptorDrought() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int spare = ::open("/dev/null", O_RDONLY);
    int highest = spare;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, static_cast<rlim_t>(highest) + 16);
    setrlimit(RLIMIT_NOFILE, &lowered);
    held_.push_back(spare);
    for (int fd = ::dup(spare); fd >= 0; fd = ::dup(spare)) held_.push_back(fd);
  }
  DescriptorDrought(const DescriptorDrought&) = delete;
  DescriptorDrought& operator=(const DescriptorDrought&) = delete;
  ~DescriptorDrought() {
    for (const int fd : held_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

  // One back, for a socket of the test's own.
  void GiveOne() {
    ::close(held_.back());
    held_.pop_back();
  }

 private:
  rlimit saved_{};
  std::vector<int> held_;
};

class GameServerTest : public ::testing::Test {
 protected:
  GameServerTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // Port 0 lets the system pick a free port, which Connect() and RawSocket() then read from the
    // server.
    options_.port = 0;
  }

  // Time stands still for the rooms until the test moves it.
  void UseTestClock() {
    options_.clock = [this] { return clock_.load(); };
  }
  void MoveClock(double seconds) { clock_.store(clock_.load() + seconds); }

  game_server::Server& Start() {
    // A further call replaces the server, which ends the life of any reference returned earlier.
    server_ = std::make_unique<game_server::Server>(options_);
    server_->Start();
    return *server_;
  }

  // Needs a started server, since the port is read from it.
  std::unique_ptr<TestSocket> Connect() {
    WebSocketEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = server_->port();
    endpoint.secure = false;
    auto socket = std::make_unique<TestSocket>(endpoint);
    EXPECT_TRUE(socket->WaitOpen());
    return socket;
  }

  std::unique_ptr<TestSocket> Verified(const std::string& user_id) {
    auto socket = Connect();
    // The 1 is accepted by the server; the test of an old client sends 0 in its place and is
    // turned down.
    socket->Send(command::VerifyClient(user_id, 1));
    EXPECT_EQ(socket->NextCommand("verify_client_response")["verified"], true) << user_id;
    return socket;
  }

  // Two verified players in one room; the match has started on both sides.
  struct Match {
    std::unique_ptr<TestSocket> host;
    std::unique_ptr<TestSocket> guest;
    std::string code;
  };
  // Leaves the match at turn 0 with neither player having acted. The ids can be chosen so that one
  // test can hold several matches at once.
  Match StartMatch(const std::string& host_id = "host-1", const std::string& guest_id = "guest-1") {
    Match match{Verified(host_id), Verified(guest_id), {}};
    match.host->Send(command::HostRoom(Player(host_id, "Host")));
    match.code = match.host->NextCommand("host_game_response").value("room_id", "");
    match.guest->Send(command::JoinRoom(match.code, Player(guest_id, "Guest")));
    EXPECT_FALSE(match.host->NextCommand("start_game").is_null());
    EXPECT_FALSE(match.guest->NextCommand("start_game").is_null());
    // The response types the tests expect are 2 for joined, 1 for a full room, and 0 for an
    // unknown room or the player's own.
    EXPECT_EQ(match.guest->NextCommand("join_room_response")["response_type"], 2);
    return match;
  }

  // A plain TCP socket to the server that sends `text` and then says nothing more.
  int RawSocket(const std::string& text = "") {
    // The caller owns the descriptor and closes it.
    const int raw = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(raw, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server_->port());
    EXPECT_EQ(::connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (!text.empty()) {
      EXPECT_EQ(::send(raw, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    }
    return raw;
  }

  // Counters move on the server's thread, a moment after the frames they count went out.
  bool Eventually(const std::function<bool(const game_server::Stats&)>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The condition is tried before the deadline is looked at, so one that already holds returns
    // at once; otherwise it is tried again every 5 ms for about 5 s.
    while (!holds(server_->stats())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::atomic<double> clock_{1000};
  game_server::Options options_;
  std::unique_ptr<game_server::Server> server_;
};

TEST_F(GameServerTest, AnOldClientIsNotVerified) {
  Start();
  auto socket = Connect();
  socket->Send(command::VerifyClient("old-1", 0));
  EXPECT_EQ(socket->NextCommand("verify_client_response")["verified"], false);
  // Unverified, the socket is nobody: hosting is refused without an answer.
  socket->Send(command::HostRoom(Player("old-1", "Old")));
  EXPECT_TRUE(socket->Silent());
}

TEST_F(GameServerTest, AHostGetsASixDigitCodeAndAGuestStartsTheMatchForBoth) {
  Start();
  auto host = Verified("host-1");
  auto guest = Verified("guest-1");
  host->Send(command::HostRoom(Player("host-1", "Host")));
  const json hosted = host->NextCommand("host_game_response");
  const std::string code = hosted.value("room_id", "");
  // An ASSERT, because the digits and the join below mean nothing without a whole code.
  ASSERT_EQ(code.size(), 6u);
  for (const char digit : code) EXPECT_TRUE(digit >= '1' && digit <= '5') << code;
  EXPECT_EQ(hosted["discord_publish_cooldown"], 0);

  guest->Send(command::JoinRoom(code, Player("guest-1", "Guest")));
  // Both sides must be told the same order, the host first, whichever of them is reading.
  for (TestSocket* side : {host.get(), guest.get()}) {
    const json start = side->NextCommand("start_game");
    ASSERT_EQ(start["users"].size(), 2u);
    EXPECT_EQ(start["users"][0]["user_id"], "host-1");
    EXPECT_EQ(start["users"][0]["name"], "Host");
    EXPECT_EQ(start["users"][0]["is_bot"], false);
    EXPECT_EQ(start["users"][1]["user_id"], "guest-1");
    EXPECT_EQ(start["users"][1]["skin_config"]["Shoot"], 1);
  }
  // The join's answer comes after the start, which the lobby has stopped waiting for by then.
  EXPECT_EQ(guest->NextCommand("join_room_response")["response_type"], 2);
  EXPECT_EQ(server_->stats().matches_started, 1u);
}

TEST_F(GameServerTest, JoiningAnUnknownFullOrOwnRoomIsAnswered) {
  Start();
  Match match = StartMatch();
  auto third = Verified("third-1");
  // No room can have this code if codes use only the digits 1 to 5, as the test above expects.
  third->Send(command::JoinRoom("999999", Player("third-1", "Third")));
  EXPECT_EQ(third->NextCommand("join_room_response")["response_type"], 0);
  third->Send(command::JoinRoom(match.code, Player("third-1", "Third")));
  EXPECT_EQ(third->NextCommand("join_room_response")["response_type"], 1);
  // The third player was refused twice but is still verified, so hosting works and gives a code to
  // try on its own room.
  third->Send(command::HostRoom(Player("third-1", "Third")));
  const std::string own = third->NextCommand("host_game_response").value("room_id", "");
  third->Send(command::JoinRoom(own, Player("third-1", "Third")));
  EXPECT_EQ(third->NextCommand("join_room_response")["response_type"], 0);
}

// Follows one match through two turns: turn 0 settles once both have acted, and is then asked for
// again while turn 1 is still open.
TEST_F(GameServerTest, BothActionsOfATurnGoOutInOneDispatch) {
  Start();
  Match match = StartMatch();
  match.host->Send(command::GameAction("host-1", EncounterAction::Load, 0));
  EXPECT_TRUE(match.guest->Silent()) << "nothing is dispatched before both have acted";
  // A second action for the same turn does not replace the first.
  match.host->Send(command::GameAction("host-1", EncounterAction::Shield, 0));
  match.guest->Send(command::GameAction("guest-1", EncounterAction::BoosterQuickDraw, 0));
  for (TestSocket* side : {match.host.get(), match.guest.get()}) {
    const json dispatch = side->NextCommand("game_action_dispatch");
    // Load, not Shield: the first action sent for a turn stands.
    EXPECT_EQ(dispatch["host-1"], "Load");
    EXPECT_EQ(dispatch["guest-1"], "BoosterQuickDraw");
    EXPECT_EQ(dispatch["turn"], 0);
  }
  // A turn ahead is refused; asking for a settled turn sends it again; an open one sends nothing.
  match.host->Send(command::GameAction("host-1", EncounterAction::Shoot, 5));
  match.host->Send(command::GetGameActions("host-1", 0));
  EXPECT_EQ(match.host->NextCommand("game_action_dispatch")["turn"], 0);
  // Turn 1 has no actions yet, so there is nothing to send again.
  match.host->Send(command::GetGameActions("host-1", 1));
  EXPECT_TRUE(match.host->Silent());
  match.guest->Send(command::GameAction("guest-1", EncounterAction::Shoot, 1));
  match.host->Send(command::GameAction("host-1", EncounterAction::Load, 1));
  const json second = match.guest->NextCommand("game_action_dispatch");
  EXPECT_EQ(second["turn"], 1);
  EXPECT_EQ(second["host-1"], "Load");
}

TEST_F(GameServerTest, ASocketIsOnePlayerAndSpeaksOnlyForItself) {
  Start();
  Match match = StartMatch();
  // The guest acts in the host's name: refused, nothing is recorded for the host.
  match.guest->Send(command::GameAction("host-1", EncounterAction::Shoot, 0));
  match.guest->Send(command::GameAction("guest-1", EncounterAction::Load, 0));
  // Had the forged action counted, both players would have acted and a dispatch would have gone
  // out.
  EXPECT_TRUE(match.host->Silent());
  // A second id on the same socket is refused; the socket stays the guest.
  match.guest->Send(command::VerifyClient("someone-else", 1));
  EXPECT_TRUE(match.guest->Silent());
  // Ids that would collide with a dispatch's members never get a socket.
  auto sly = Connect();
  // A dispatch is one JSON object with the players' ids as keys beside "turn", so a player with
  // this id would overwrite the turn number.
  sly->Send(command::VerifyClient("turn", 1));
  EXPECT_TRUE(sly->Silent());
  match.host->Send(command::GameAction("host-1", EncounterAction::Shoot, 0));
  // The guest's own Load survived both refusals, and the host's real action completes the turn.
  EXPECT_EQ(match.guest->NextCommand("game_action_dispatch")["guest-1"], "Load");
}

// User ids are no secret: every opponent reads them in start_game.
TEST_F(GameServerTest, ASecondSocketIsRefusedWhileTheHolderOfItsIdAnswersPings) {
  UseTestClock();  // frozen: only the holder's pong can settle the newcomer's claim
  Start();
  Match match = StartMatch();
  RawWebSocket newcomer(server_->port());
  ASSERT_TRUE(newcomer.upgraded());
  newcomer.Send(command::VerifyClient("host-1", 1));
  // The holder's client library answers the ping: the newcomer is told to try again later.
  const RawWebSocket::Frame close = newcomer.Next(RawWebSocket::kClose, 10s);
  ASSERT_GE(close.payload.size(), 2u) << close.opcode;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(close.payload[at]); };
  EXPECT_EQ((byte(0) << 8) | byte(1), 1013);
  EXPECT_EQ(close.payload.substr(2), "user id in use on another socket");
  newcomer.AnswerClose();
  EXPECT_TRUE(newcomer.Ends());
  EXPECT_EQ(server_->stats().refused_seats, 1u);
  // The holder keeps its seat and its match.
  match.host->Send(command::GameAction("host-1", EncounterAction::Load, 0));
  match.guest->Send(command::GameAction("guest-1", EncounterAction::Shoot, 0));
  const json next = match.guest->NextFrame();
  EXPECT_EQ(next.value("command", ""), "game_action_dispatch") << next;
  EXPECT_EQ(next.value("host-1", ""), "Load") << next;
}

TEST_F(GameServerTest, AHolderThatAnswersNoPingGivesItsSeatToTheNewcomer) {
  UseTestClock();
  options_.seat_probe_seconds = 3;
  Start();
  RawWebSocket holder(server_->port());
  ASSERT_TRUE(holder.upgraded());
  holder.Send(command::VerifyClient("host-1", 1));
  EXPECT_EQ(holder.NextCommand("verify_client_response")["verified"], true);
  holder.Send(command::HostRoom(Player("host-1", "Host")));
  const std::string code = holder.NextCommand("host_game_response").value("room_id", "");
  auto guest = Verified("guest-1");
  guest->Send(command::JoinRoom(code, Player("guest-1", "Guest")));
  EXPECT_FALSE(guest->NextCommand("start_game").is_null());

  auto newcomer = Connect();
  newcomer->Send(command::VerifyClient("host-1", 1));
  // The ping reaches the holder, which reads it and says nothing back; the newcomer waits.
  EXPECT_EQ(holder.Next(RawWebSocket::kPing, 10s).opcode, RawWebSocket::kPing);
  EXPECT_TRUE(newcomer->Silent());
  MoveClock(3.5);
  EXPECT_EQ(newcomer->NextCommand("verify_client_response", 10s)["verified"], true);
  EXPECT_TRUE(holder.Ends(10s));
  // The silent holder was in a match: its opponent wins.
  EXPECT_EQ(guest->NextCommand("opponent_disconnected")["user_id"], "host-1");
  newcomer->Send(command::HostRoom(Player("host-1", "Host")));
  EXPECT_EQ(newcomer->NextCommand("host_game_response").value("room_id", "").size(), 6u);
  EXPECT_EQ(server_->stats().refused_seats, 0u);
}

// A game says "dummy" until it knows its own id: that is nobody, and any number may say it.
TEST_F(GameServerTest, DummyIsNobodysIdAndNeverTakesOrCostsASeat) {
  UseTestClock();  // frozen: a claim on a seat could never settle by the clock
  Start();
  auto first = Verified("dummy");
  first->Send(command::HostRoom(Player("dummy", "First")));
  const std::string code = first->NextCommand("host_game_response").value("room_id", "");
  auto second = Verified("dummy");
  auto third = Verified("dummy");
  // The first keeps its room: a guest joins it.
  auto guest = Verified("guest-1");
  guest->Send(command::JoinRoom(code, Player("guest-1", "Guest")));
  EXPECT_FALSE(first->NextCommand("start_game").is_null());
  second->Send(command::HostRoom(Player("dummy", "Second")));
  EXPECT_EQ(second->NextCommand("host_game_response").value("room_id", "").size(), 6u);
  third->Send(command::HostRoom(Player("dummy", "Third")));
  EXPECT_EQ(third->NextCommand("host_game_response").value("room_id", "").size(), 6u);
  EXPECT_EQ(server_->stats().refused_seats, 0u);
}

// Three ways out of a room: leaving before a guest has come, giving up a match, and a closed
// connection.
TEST_F(GameServerTest, LeavingOrForfeitingEndsTheRoom) {
  Start();
  {
    auto host = Verified("host-1");
    host->Send(command::HostRoom(Player("host-1", "Host")));
    const std::string code = host->NextCommand("host_game_response").value("room_id", "");
    host->Send(command::LeaveRoom(Player("host-1", "Host")));
    auto guest = Verified("guest-1");
    guest->Send(command::JoinRoom(code, Player("guest-1", "Guest")));
    // Type 0 means the code is no longer known, so the room went when its host left.
    EXPECT_EQ(guest->NextCommand("join_room_response")["response_type"], 0);
    // A leave after a bot search, with no room at all, is simply nothing.
    guest->Send(command::LeaveRoom(Player("guest-1", "Guest")));
  }
  Match forfeit = StartMatch("host-2", "guest-2");
  forfeit.guest->Send(command::UserDisconnect("guest-2"));
  EXPECT_EQ(forfeit.host->NextCommand("opponent_disconnected")["user_id"], "guest-2");
  Match dropped = StartMatch("host-3", "guest-3");
  dropped.host->Close();
  EXPECT_EQ(dropped.guest->NextCommand("opponent_disconnected")["user_id"], "host-3");
  // The sockets of the forfeited match are still open here, so its room has to go because of the
  // forfeit itself.
  EXPECT_TRUE(Eventually([](const game_server::Stats& stats) { return stats.rooms == 0; }));
}

// A player may claim that the opponent ran out of time; the server must check both the time and
// who has acted.
TEST_F(GameServerTest, ATimeOutClaimIsJudgedOnTheServersOwnClock) {
  options_.turn_seconds = 0.4;
  options_.first_turn_grace_seconds = 0;
  options_.turn_grace_seconds = 0;
  // Long enough that the server does not end the turn by itself while the claims are being tried.
  options_.unclaimed_timeout_seconds = 30;
  Start();
  Match match = StartMatch();
  match.host->Send(command::GameAction("host-1", EncounterAction::Load, 0));
  // Too early: the guest's time is not over.
  match.host->Send(command::OpponentTimeout("host-1"));
  EXPECT_TRUE(match.guest->Silent(200ms));
  // The 200 ms of silence above and these 300 ms make 500 ms, past the turn's 400 ms.
  std::this_thread::sleep_for(300ms);
  // The guest claims the host timed out, but the host has acted: refused.
  match.guest->Send(command::OpponentTimeout("guest-1"));
  EXPECT_TRUE(match.host->Silent(200ms));
  // The same claim as before, now accepted: the host has acted, the guest has not, and the time is
  // over.
  match.host->Send(command::OpponentTimeout("host-1"));
  EXPECT_FALSE(match.guest->NextCommand("action_timeout").is_null());
  EXPECT_EQ(match.host->NextCommand("opponent_disconnected")["user_id"], "guest-1");
  EXPECT_TRUE(Eventually([](const game_server::Stats& stats) { return stats.rooms == 0; }));
}

TEST_F(GameServerTest, ATurnNobodyClaimsEndsByItself) {
  options_.turn_seconds = 0.2;
  options_.first_turn_grace_seconds = 0;
  // With turns of 0.2 s and no grace on the first, the turn should end after about 0.5 s, well
  // within the 3 s waited below.
  options_.unclaimed_timeout_seconds = 0.3;
  Start();
  Match match = StartMatch();
  // Neither acts: both lose their match.
  EXPECT_FALSE(match.host->NextCommand("action_timeout", 3s).is_null());
  EXPECT_FALSE(match.guest->NextCommand("action_timeout", 3s).is_null());
}

TEST_F(GameServerTest, PublishingHasACoolDown) {
  options_.publish_cooldown_seconds = 60;
  Start();
  auto host = Verified("host-1");
  host->Send(command::PublishRoomDiscord("host-1"));
  EXPECT_EQ(host->NextCommand("publish_room_discord_response")["published"], false)
      << "nothing to publish without a room";
  host->Send(command::HostRoom(Player("host-1", "Host")));
  host->NextCommand("host_game_response");
  // Succeeds straight after the refused attempt, so a refusal must not start the cool-down.
  host->Send(command::PublishRoomDiscord("host-1"));
  const json first = host->NextCommand("publish_room_discord_response");
  EXPECT_EQ(first["published"], true);
  // Just under 60 is allowed for, as some time may pass before the answer is made.
  EXPECT_GT(first["discord_publish_cooldown"].get<double>(), 59);
  host->Send(command::PublishRoomDiscord("host-1"));
  EXPECT_EQ(host->NextCommand("publish_room_discord_response")["published"], false);
  // A new room keeps the player's cool-down.
  host->Send(command::HostRoom(Player("host-1", "Host")));
  EXPECT_GT(host->NextCommand("host_game_response")["discord_publish_cooldown"].get<double>(), 59);
}

// Sends frames that are broken as JSON, have the wrong shape or hold values out of range, all on
// one verified socket that must stay usable.
TEST_F(GameServerTest, MalformedFramesAreRefusedAndTheNextGoodFrameIsAnswered) {
  Start();
  auto socket = Verified("player-1");
  const std::string bad[] = {
      R"({"command":"verify_cli)",
      "[1,2,3]",
      "null",
      R"({"command":12})",
      R"({"no_command":true})",
      R"({"command":"host_room","user_id":"player-1","booster":99})",
      R"({"command":"host_room","user_id":"player-1","booster":1e400})",
      R"({"command":"host_room","user_id":"player-1","skin_config":"all"})",
      R"({"command":"game_action","user_id":"player-1","action":"Nuke","turn":0})",
      R"({"command":"get_game_actions","user_id":"player-1","turn":-4})",
      R"({"command":"get_game_actions","user_id":"player-1","turn":99999999999999})",
      R"({"command":"launch_missiles","user_id":"player-1"})",
      R"({"command":"x","deep":)" + std::string(200, '[') + std::string(200, ']') + "}",
      std::string(10 * 1024 * 1024, '{'),
  };
  // Everything goes out without waiting for answers, so the good frame queues behind all the bad
  // ones.
  for (const std::string& frame : bad) socket->SendText(frame);
  socket->Send(command::HostRoom(Player("player-1", "Player")));
  // The longer wait leaves time to get through the 10 MiB frame ahead of it.
  EXPECT_EQ(socket->NextCommand("host_game_response", 10s).value("room_id", "").size(), 6u);
  EXPECT_TRUE(Eventually([&](const game_server::Stats& stats) {
    // Exactly one count for each bad frame: fewer would mean one was accepted, more that a good
    // frame was counted too.
    return stats.bad_frames == std::size(bad);
  })) << server_->stats().bad_frames;
}

TEST_F(GameServerTest, AFloodIsCutDownAndOtherPlayersAreServedMeanwhile) {
  options_.frames_per_second = 50;
  Start();
  auto flooder = Verified("flood-1");
  auto other = Verified("calm-1");
  // Sent as fast as the socket takes them, far above the 50 frames a second allowed.
  for (int i = 0; i < 1000; ++i) flooder->Send(command::GetGameActions("flood-1", i));
  other->Send(command::HostRoom(Player("calm-1", "Calm")));
  EXPECT_FALSE(other->NextCommand("host_game_response").is_null());
  // 1003 is the 1000 flood frames, the two that verified the players and the calm player's one;
  // refused frames are counted here as well.
  EXPECT_TRUE(Eventually([](const game_server::Stats& stats) { return stats.frames >= 1003; }));
  // At least 800 of the flood must be refused; the margin of 200 covers those let through while it
  // lasts.
  EXPECT_GE(server_->stats().bad_frames, 800u);
  // Once the flood has passed, the flooder is heard again.
  std::this_thread::sleep_for(200ms);
  // At 50 frames a second, the 200 ms just slept is the time of ten frames, and only one is sent.
  flooder->Send(command::HostRoom(Player("flood-1", "Flood")));
  EXPECT_FALSE(flooder->NextCommand("host_game_response").is_null());
}

// A socket that connected but never sent its upgrade is not a player yet; a stop still ends it
// at once instead of waiting out its handshake.
TEST_F(GameServerTest, AStopEndsASocketStillInItsHandshake) {
  Start();
  const int raw = RawSocket();
  const auto verified = Verified("player-1");  // the server has taken the silent socket by now
  const auto before = std::chrono::steady_clock::now();
  server_->Stop();
  // The bound is loose on purpose of a busy machine; what matters is that the stop does not wait
  // for the silent socket.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  ::close(raw);
}

// A stop may come at any moment: amid a load served on one thread or several, with sockets
// still in their handshakes (one silent, one halfway through its upgrade request) and with a
// tick due; it ends every socket at once, and the same server starts and serves again.
TEST_F(GameServerTest, AStopUnderLoadEndsEverySocketAtOnceAndTheServerStartsAgain) {
  // Puts the flood limit out of the load's reach, so the frames are served rather than refused.
  options_.frames_per_second = 1e6;
  // With a tick every millisecond, a stop is likely to meet one that is due.
  options_.tick_seconds = 0.001;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    options_.threads = threads;
    // The second pass builds a new server with four threads; within a pass the four rounds stop
    // and restart the same object.
    game_server::Server& server = Start();
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(round);
      // Start() has already started it for round 0.
      if (round > 0) server.Start();
      const int silent = RawSocket();
      // The blank line that ends an HTTP request's headers is left out, so the server keeps
      // waiting for the rest.
      const int halfway = RawSocket("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n");
      // Served: the two sockets before it have been taken by now.
      Verified("probe-" + std::to_string(round));
      game_server::LoadOptions load;
      load.port = server.port();
      load.rooms = 20;
      // 20 rooms of 2000 turns make up to 40000 turns, while the stop comes after some 200
      // dispatches, so it falls in the middle of the load.
      load.turns = 2000;
      load.threads = 2;
      load.max_seconds = 30;
      std::thread driver([load] { game_server::RunLoad(load); });
      // Taken afresh in each round, so dispatches counted earlier cannot satisfy the wait below.
      const std::uint64_t before_load = server.stats().dispatches;
      EXPECT_TRUE(Eventually([&](const game_server::Stats& stats) {
        return stats.dispatches >= before_load + 200;
      }));
      const auto before = std::chrono::steady_clock::now();
      server.Stop();
      EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
      // Read before the driver is joined, so it shows the state the stop itself left behind.
      EXPECT_EQ(server.stats().sockets, 0u) << "every socket the rooms knew was closed";
      // The thread must be joined before it is destroyed, or the process is terminated; the checks
      // above are EXPECTs, which do not return early and skip this.
      driver.join();
      ::close(silent);
      ::close(halfway);
    }
  }
}

// Room codes are few (six icons of five), so failed joins are limited per socket and per address;
// a join past the limit is answered NotFound, also for a room that is there, until the window ends.
struct JoinLimitCase {
  const char* name;
  std::size_t per_socket;
  std::size_t per_address;
  int guessers;  // the sockets that share the failures
  bool fresh_socket_refused;
};

void PrintTo(const JoinLimitCase& c, std::ostream* out) { *out << c.name; }

class GameServerJoinLimitTest : public GameServerTest,
                                public ::testing::WithParamInterface<JoinLimitCase> {};

TEST_P(GameServerJoinLimitTest, FailedJoinsAreLimitedUntilTheWindowEnds) {
  const JoinLimitCase& c = GetParam();
  constexpr int kFailures = 3;
  UseTestClock();
  options_.failed_joins_per_socket = c.per_socket;
  options_.failed_joins_per_address = c.per_address;
  options_.failed_join_window_seconds = 60;
  Start();
  auto host = Verified("host-1");
  host->Send(command::HostRoom(Player("host-1", "Host")));
  const std::string code = host->NextCommand("host_game_response").value("room_id", "");
  std::vector<std::unique_ptr<TestSocket>> guessers;
  const auto guess = [](int i) { return Player("guess-" + std::to_string(i), "Guess"); };
  for (int i = 0; i < c.guessers; ++i) guessers.push_back(Verified(guess(i).user_id));
  for (int i = 0; i < kFailures; ++i) {
    TestSocket& guesser = *guessers[static_cast<std::size_t>(i % c.guessers)];
    // No code holds a 0: never a room.
    guesser.Send(command::JoinRoom("000000", guess(i % c.guessers)));
    EXPECT_EQ(guesser.NextCommand("join_room_response")["response_type"], 0);
  }
  EXPECT_EQ(server_->stats().refused_joins, 0u);

  TestSocket& last = *guessers.back();
  last.Send(command::JoinRoom(code, guess(c.guessers - 1)));
  EXPECT_EQ(last.NextCommand("join_room_response")["response_type"], 0);
  EXPECT_EQ(server_->stats().refused_joins, 1u);
  auto fresh = Verified("fresh-1");
  fresh->Send(command::JoinRoom(code, Player("fresh-1", "Fresh")));
  if (c.fresh_socket_refused) {
    EXPECT_EQ(fresh->NextCommand("join_room_response")["response_type"], 0);
    EXPECT_TRUE(host->Silent()) << "nobody joined";
  } else {
    EXPECT_FALSE(host->NextCommand("start_game").is_null());
  }

  MoveClock(60);
  auto second_host = Verified("host-2");
  second_host->Send(command::HostRoom(Player("host-2", "Host")));
  const std::string second_code =
      second_host->NextCommand("host_game_response").value("room_id", "");
  last.Send(command::JoinRoom(second_code, guess(c.guessers - 1)));
  EXPECT_FALSE(second_host->NextCommand("start_game").is_null()) << "the window has ended";
}

INSTANTIATE_TEST_SUITE_P(
    GameServer, GameServerJoinLimitTest,
    ::testing::Values(JoinLimitCase{.name = "OneSocket", .per_socket = 3, .per_address = 100,
                                    .guessers = 1, .fresh_socket_refused = false},
                      JoinLimitCase{.name = "OneAddress", .per_socket = 100, .per_address = 3,
                                    .guessers = 3, .fresh_socket_refused = true}),
    [](const ::testing::TestParamInfo<JoinLimitCase>& info) {
      return std::string(info.param.name);
    });

// Half-sent handshakes hold file descriptors: one address may hold only so many sockets at once.
TEST_F(GameServerTest, OneAddressHoldsOnlySoManySocketsAtOnce) {
  options_.max_sockets_per_loopback_address = 3;
  Start();
  const int silent[] = {RawSocket(), RawSocket(), RawSocket("GET / HTTP/1.1\r\n")};
  EXPECT_TRUE(Eventually([](const game_server::Stats& stats) { return stats.connections == 3; }));
  WebSocketEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = server_->port();
  endpoint.secure = false;
  TestSocket refused(endpoint);
  std::optional<SocketEvent> event = refused.events().Next(10s);
  while (event && event->kind != SocketEvent::Kind::Close) {
    EXPECT_NE(event->kind, SocketEvent::Kind::Open);
    event = refused.events().Next(10s);
  }
  EXPECT_TRUE(event.has_value()) << "the fourth socket is closed at once";
  EXPECT_EQ(server_->stats().refused_sockets, 1u);
  // A socket that goes frees its place.
  ::close(silent[0]);
  EXPECT_TRUE(Eventually([](const game_server::Stats& stats) { return stats.connections == 2; }));
  Verified("late-1");
  ::close(silent[1]);
  ::close(silent[2]);
}

// Out of file descriptors, the listening socket stays readable and every accept fails at once.
TEST_F(GameServerTest, OutOfFileDescriptorsTheServerWaitsServesItsSocketsAndRecovers) {
  Start();
  auto holder = Verified("holder-1");
  // Each time the holder's last room closes and a new one opens.
  const auto host_again = [&] {
    holder->Send(command::HostRoom(Player("holder-1", "Holder")));
    EXPECT_EQ(holder->NextCommand("host_game_response").value("room_id", "").size(), 6u);
  };
  // Done before the drought too: the sanitizers' first look at a type takes descriptors.
  host_again();
  host_again();
  int waiting = -1;
  {
    DescriptorDrought drought;
    drought.GiveOne();
    // The kernel takes it into the backlog; the server has nothing to accept it with.
    waiting = RawSocket();
    ASSERT_GE(waiting, 0);
    ASSERT_TRUE(
        Eventually([](const game_server::Stats& stats) { return stats.accept_failures > 0; }));
    const auto since = std::chrono::steady_clock::now();
    const std::uint64_t failures = server_->stats().accept_failures;
    // The sockets it has are served meanwhile.
    host_again();
    // A while for a spinning accept to show. A retry waits at least 10 ms, so that however slowly
    // this machine runs, there are no more of them than that allows.
    std::this_thread::sleep_for(300ms);
    const double waited_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    const std::uint64_t retries = server_->stats().accept_failures - failures;
    EXPECT_LE(static_cast<double>(retries), waited_ms / 10 + 2);
  }
  // With descriptors back, the socket that waited is taken, and new players are served.
  EXPECT_TRUE(Eventually([](const game_server::Stats& stats) { return stats.connections == 2; }));
  Verified("late-1");
  ::close(waiting);
}

TEST_F(GameServerTest, OptionsOutOfRangeAreRefusedAtTheStart) {
  const std::pair<const char*, std::function<void(game_server::Options&)>> cases[] = {
      {"no threads", [](game_server::Options& options) { options.threads = 0; }},
      {"too many threads", [](game_server::Options& options) { options.threads = 65; }},
      {"no tick", [](game_server::Options& options) { options.tick_seconds = 0; }},
      {"a tick of NaN", [](game_server::Options& options) { options.tick_seconds = std::nan(""); }},
      {"no time to answer a ping",
       [](game_server::Options& options) { options.seat_probe_seconds = 0; }},
      {"a window of NaN",
       [](game_server::Options& options) { options.failed_join_window_seconds = std::nan(""); }},
      {"no socket per address",
       [](game_server::Options& options) { options.max_sockets_per_address = 0; }},
      {"no failed join",
       [](game_server::Options& options) { options.failed_joins_per_address = 0; }},
  };
  for (const auto& [name, change] : cases) {
    game_server::Options options = options_;
    change(options);
    game_server::Server server(options);
    EXPECT_THROW(server.Start(), std::runtime_error) << name;
  }
  game_server::Server& server = Start();
  EXPECT_THROW(server.Start(), std::logic_error) << "a second start while it serves";
}

TEST_F(GameServerTest, PlainWebSocketsAreOnlyServedOnTheLoopbackAddress) {
  // This address means all interfaces, so other machines could reach the unencrypted port; the
  // start has to fail instead of listening there.
  options_.host = "0.0.0.0";
  game_server::Server server(options_);
  EXPECT_THROW(server.Start(), std::runtime_error);
}

}  // namespace
}  // namespace corvane
