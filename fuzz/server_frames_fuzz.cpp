// Frames from clients as the game server's hub handles them, without sockets: three players on a
// clock of the input's own. Each record of the input (separated by NUL bytes) begins with one byte
// saying whose frame it is (its low two bits; 3 lets the clock run and the hub tick), whether that
// socket closes after it (bit 2) and how many seconds pass (the bits above); "@ROOM@" in a frame
// stands for the last room code the hub handed out. A socket the hub pinged answers at the next
// tick that lets no time pass, and stays silent at one that does. After every record, every room
// must hold its players, every player its room, and no user id but "dummy" more than one socket;
// once every socket has closed, no room may be left.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/log.h"
#include "multiplayer/protocol/frame.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "tools/game_server/hub.h"

namespace {

namespace gs = corvane::game_server;

constexpr int kPlayers = 3;
constexpr std::string_view kRoomMark = "@ROOM@";

class FakePeer final : public gs::Peer, public std::enable_shared_from_this<FakePeer> {
 public:
  explicit FakePeer(std::string& room_code) : room_code_(room_code) {}

  void Send(std::string text) override {
    // What the hub sends must be a frame a client can read.
    const corvane::ParsedFrame frame = corvane::ParseFrame(std::move(text), "the hub's frame");
    if (frame.command == corvane::command::kHostGameResponse) {
      room_code_ = frame.node.Get<std::string>("room_id");
    }
  }
  void Drop() override { dropped = true; }
  void Refuse(std::string) override { dropped = true; }
  void Ping() override { pinged = true; }
  std::shared_ptr<gs::Peer> Self() override { return shared_from_this(); }

  bool dropped = false;
  bool pinged = false;

 private:
  std::string& room_code_;
};

std::string WithRoomCode(std::string_view frame, const std::string& code) {
  std::string text(frame);
  for (std::size_t at = text.find(kRoomMark); at != std::string::npos;
       at = text.find(kRoomMark, at + code.size())) {
    text.replace(at, kRoomMark.size(), code);
  }
  return text;
}

class Harness {
 public:
  Harness() : hub_(options_, counters_, [this] { return now_; }, 1) {
    for (auto& peer : peers_) peer = Open();
  }

  void Record(std::string_view record) {
    if (record.empty()) return;
    const auto head = static_cast<unsigned char>(record.front());
    const int who = head & 3;
    now_ += head >> 3;
    if (who == kPlayers) {
      for (auto& peer : peers_) {
        if (!peer->pinged || (head >> 3) != 0) continue;
        peer->pinged = false;
        hub_.Ponged(peer);
      }
      hub_.Tick();
    } else {
      hub_.Received(peers_[who], WithRoomCode(record.substr(1), room_code_));
      if (head & 4) peers_[who]->dropped = true;
    }
    // A socket the hub dropped closes later, as a real one does; its player may connect again.
    for (auto& peer : peers_) {
      if (!peer->dropped) continue;
      hub_.Closed(peer);
      peer = Open();
    }
    CheckRooms();
  }

  void CloseAll() {
    for (auto& peer : peers_) hub_.Closed(peer);
    if (hub_.room_count() != 0) std::abort();
  }

 private:
  std::shared_ptr<FakePeer> Open() {
    auto peer = std::make_shared<FakePeer>(room_code_);
    hub_.Opened(peer);
    return peer;
  }

  void CheckRooms() const {
    for (const auto& peer : peers_) {
      const auto room = peer->room.lock();
      if (!room) continue;
      if (room->host.peer.lock() != peer && room->guest.peer.lock() != peer) std::abort();
    }
    for (int i = 0; i < kPlayers; ++i) {
      const std::string& id = peers_[i]->user_id;
      if (id.empty() || id == gs::kNoIdentity) continue;
      for (int j = i + 1; j < kPlayers; ++j) {
        if (peers_[j]->user_id == id) std::abort();
      }
    }
  }

  gs::Options options_;
  gs::Counters counters_;
  double now_ = 1000;
  std::string room_code_ = "000000";
  gs::Hub hub_;
  std::shared_ptr<FakePeer> peers_[kPlayers];
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Harness harness;
  while (!input.empty()) {
    const std::size_t end = input.find('\0');
    harness.Record(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  harness.CloseAll();
  return 0;
}
