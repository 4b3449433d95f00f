/*
 * Plays many two-player matches at once against a running server over plain ws and measures turn
 * rate and latency. RunLoad starts the threads, gives each room a Pair and waits on Totals until
 * every room is done, something fails or time runs out. Each Pair takes its host and guest through
 * verifying, hosting and joining, and from then on each dispatch triggers that side's next action.
 * Latencies stay inside their Pair and are gathered only after the threads have been joined.
 */
#include "tools/game_server/load_driver.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "multiplayer/connection/websocket_client.h"
#include "multiplayer/protocol/multiplayer_commands.h"

namespace corvane::game_server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<EncounterAction, 3> kActions{EncounterAction::Load, EncounterAction::Shield,
                                                  EncounterAction::Shoot};

// Shared by all pairs under its mutex while the threads run. RunLoad's wait depends on rooms_done
// and failure, so a change that can end the wait has to notify.
struct Totals {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t rooms_done = 0;
  std::uint64_t turns = 0;
  std::uint64_t foreign = 0;
  std::string failure;
  std::optional<Clock::time_point> first_start;
  Clock::time_point last_dispatch;
};

// The socket and timer callbacks hold a raw pointer to the Pair, so it must stay at one address
// and outlive their last run. mutex_ guards what the two sides share. It is never held together
// with the mutex of Totals, which rules out a deadlock between them.
class Pair {
 public:
  // `first_pause` delays the first action of the match: rooms that would all start at once are
  // spread over a pause, as independent matches are.
  Pair(std::size_t index, int turns, double think_ms, double first_pause_ms, Totals& totals)
      : turns_(turns), think_(Milliseconds(think_ms)), first_pause_(Milliseconds(first_pause_ms)),
        totals_(totals), sent_(static_cast<std::size_t>(turns)) {
    // Ids differ by room and side because the server keeps one socket per user id: a second one
    // with the same id would push out the first.
    ids_[0] = "load-host-" + std::to_string(index);
    ids_[1] = "load-guest-" + std::to_string(index);
  }

  void Connect(boost::asio::io_context& context, const WebSocketEndpoint& endpoint) {
    for (int side = 0; side < 2; ++side) {
      thinking_[side] = std::make_unique<boost::asio::steady_timer>(context);
      clients_[side] = std::make_unique<WebSocketClient>(
          context, endpoint, [this, side](SocketEvent event) {
            OnEvent(side, std::move(event));
            return true;
          });
    }
    // Connecting starts only once both clients exist, because the host's answer makes the guest's
    // client send.
    for (auto& client : clients_) client->Connect();
  }

  void Disconnect() {
    for (auto& client : clients_) client.reset();
  }

  // Read once the sockets are gone.
  const std::vector<double>& latencies_ms() const { return latencies_ms_; }

 private:
  MultiplayerPlayerConfig Config(int side) const {
    MultiplayerPlayerConfig config;
    config.user_id = ids_[side];
    config.name = side == 0 ? "Host" : "Guest";
    config.skin_config = {{EncounterAction::Load, 3}, {EncounterAction::Shield, 2},
                          {EncounterAction::Shoot, 1}};
    config.character_skin = CharacterSkinType::Alien_1;
    return config;
  }

  void OnEvent(int side, SocketEvent event) {
    if (event.kind == SocketEvent::Kind::Open) {
      clients_[side]->Send(command::VerifyClient(ids_[side], 1).dump());
    } else if (event.kind == SocketEvent::Kind::Error) {
      Fail(ids_[side] + ": " + event.text);
    } else if (event.kind == SocketEvent::Kind::Message) {
      // With exceptions turned off, malformed text yields a discarded value, which is not an
      // object and so fails on the next line.
      const nlohmann::json frame = nlohmann::json::parse(event.text, nullptr, false);
      if (!frame.is_object()) return Fail(ids_[side] + " got a frame that is not an object");
      OnFrame(side, frame);
    }
  }

  // The guest can join once it is verified and the room code is known, and these arrive in either
  // order. Each branch records its own half and checks the other under mutex_, so whichever comes
  // second sends the join, and only that one.
  void OnFrame(int side, const nlohmann::json& frame) {
    const std::string name = frame.value("command", "");
    if (name == command::kVerifyClientResponse) {
      std::unique_lock lock(mutex_);
      verified_[side] = true;
      if (side == 0) {
        lock.unlock();
        clients_[0]->Send(command::HostRoom(Config(0)).dump());
      } else if (!code_.empty()) {
        lock.unlock();
        clients_[1]->Send(command::JoinRoom(code_, Config(1)).dump());
      }
    } else if (name == command::kHostGameResponse) {
      std::unique_lock lock(mutex_);
      code_ = frame.value("room_id", "");
      if (verified_[1]) {
        lock.unlock();
        clients_[1]->Send(command::JoinRoom(code_, Config(1)).dump());
      }
    } else if (name == command::kStartGame) {
      {
        // Only the first match to start sets the time from which the whole run is measured.
        std::lock_guard lock(totals_.mutex);
        if (!totals_.first_start) totals_.first_start = Clock::now();
      }
      ActAfter(side, 0, first_pause_);
    } else if (name == command::kGameActionDispatch) {
      OnDispatch(side, frame);
    } else if (name == command::kJoinRoomResponse) {
      // A missing type reads as -1 and fails the run like any other unexpected one.
      if (frame.value("response_type", -1) != 2) Fail(ids_[1] + " could not join " + code_);
    } else {
      // This includes the server's time-out and disconnect frames, so a match that is cut short
      // fails the run instead of leaving it waiting.
      Fail(ids_[side] + " got " + name);
    }
  }

  void Act(int side, int turn) {
    // The sides are one step apart in the cycle: on turn 0 the host loads and the guest shields,
    // on turn 1 the host shields and the guest shoots.
    const EncounterAction action = kActions[static_cast<std::size_t>(turn + side) % kActions.size()];
    {
      std::lock_guard lock(mutex_);
      // Stamped before sending, so the time is in place when the dispatch arrives, however fast
      // that is.
      sent_[static_cast<std::size_t>(turn)][side] = Clock::now();
    }
    clients_[side]->Send(command::GameAction(ids_[side], action, turn).dump());
  }

  void OnDispatch(int side, const nlohmann::json& frame) {
    // Taken before any lock, so waiting for a mutex does not count as latency.
    const Clock::time_point arrived = Clock::now();
    const int turn = frame.value("turn", -1);
    // The four members are the command, both user ids and the turn. A dispatch for another room or
    // out of sequence is counted as foreign and not answered. The check also keeps an unexpected
    // turn from being used as an index into sent_.
    const bool own = frame.size() == 4 && frame.contains(ids_[0]) && frame.contains(ids_[1]) &&
                     turn == seen_[side];
    if (!own) {
      std::lock_guard lock(totals_.mutex);
      ++totals_.foreign;
      return;
    }
    ++seen_[side];
    bool later = false;
    bool room_done = false;
    {
      std::lock_guard lock(mutex_);
      const auto& sends = sent_[static_cast<std::size_t>(turn)];
      // One of the two records each turn, also when both left at the same instant.
      later = side == 0 ? sends[0] >= sends[1] : sends[1] > sends[0];
      // The server dispatches when the second action arrives, so latency runs from the later send.
      // If the host sends at 10 ms, the guest at 14 and the dispatch arrives at 15, the guest
      // records 1 ms and the host nothing.
      if (later) {
        latencies_ms_.push_back(std::chrono::duration<double, std::milli>(arrived - sends[side]).count());
      }
      // Only the second side to finish sees the count reach 2, so a room is reported once.
      if (seen_[side] == turns_) room_done = ++sides_done_ == 2;
    }
    if (later || room_done) {
      {
        std::lock_guard lock(totals_.mutex);
        if (later) {
          ++totals_.turns;
          // Threads may get here in a different order from their arrival times, so the latest is
          // kept.
          totals_.last_dispatch = std::max(totals_.last_dispatch, arrived);
        }
        if (room_done) ++totals_.rooms_done;
      }
      if (room_done) totals_.changed.notify_all();
    }
    if (seen_[side] < turns_) ActAfter(side, seen_[side], think_);
  }

  static Clock::duration Milliseconds(double ms) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(std::max(0.0, ms)));
  }

  // A zero pause acts at once, without the timer. Each side has at most one wait pending, because
  // the next starts only after the dispatch that answers its last action.
  void ActAfter(int side, int turn, Clock::duration pause) {
    if (pause == Clock::duration::zero()) return Act(side, turn);
    thinking_[side]->expires_after(pause);
    thinking_[side]->async_wait([this, side, turn](const boost::system::error_code& error) {
      if (!error) Act(side, turn);
    });
  }

  // Only the first failure is kept, as later ones are often its consequences. It wakes RunLoad,
  // which ends the run for all rooms.
  void Fail(const std::string& why) {
    {
      std::lock_guard lock(totals_.mutex);
      if (totals_.failure.empty()) totals_.failure = why;
    }
    totals_.changed.notify_all();
  }

  const int turns_;
  const Clock::duration think_;
  const Clock::duration first_pause_;
  Totals& totals_;
  std::array<std::string, 2> ids_;
  std::array<std::unique_ptr<WebSocketClient>, 2> clients_;
  // On the same context as the side's socket.
  std::array<std::unique_ptr<boost::asio::steady_timer>, 2> thinking_;
  std::mutex mutex_;
  bool verified_[2] = {false, false};
  std::string code_;
  std::vector<std::array<Clock::time_point, 2>> sent_;
  std::vector<double> latencies_ms_;
  // Each side's next expected turn; touched only on that side's strand.
  int seen_[2] = {0, 0};
  int sides_done_ = 0;
};

// Partly reorders the values instead of sorting them all. The rank is rounded down: for 200 values
// and 0.5 it is 99.5, so index 99, the 100th smallest. No values give 0.
double Percentile(std::vector<double>& values, double fraction) {
  if (values.empty()) return 0;
  const std::size_t rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
  return values[rank];
}

}  // namespace

LoadReport RunLoad(const LoadOptions& options) {
  Totals totals;
  // One context for each thread, and both players of a room on one of them: a frame's work never
  // waits for a wake-up of another thread.
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
  // The threads start before any pair connects; without these guards run() would find no work and
  // return at once.
  std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
  for (int i = 0; i < std::max(1, options.threads); ++i) {
    contexts.push_back(std::make_unique<boost::asio::io_context>(1));
    work.push_back(boost::asio::make_work_guard(*contexts.back()));
  }

  std::vector<std::thread> threads;
  for (const auto& context : contexts) {
    threads.emplace_back([context = context.get()] { context->run(); });
  }

  WebSocketEndpoint endpoint;
  endpoint.host = options.host;
  endpoint.port = options.port;
  endpoint.secure = false;
  endpoint.connect_timeout_seconds = 10;
  std::vector<std::unique_ptr<Pair>> pairs;
  for (std::size_t i = 0; i < options.rooms; ++i) {
    // Spreads the first actions evenly over one think time: 4 rooms at 100 ms start after 0, 25,
    // 50 and 75 ms.
    const double first_pause_ms =
        options.think_ms * static_cast<double>(i) / static_cast<double>(options.rooms);
    pairs.push_back(
        std::make_unique<Pair>(i, options.turns, options.think_ms, first_pause_ms, totals));
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Rooms are dealt out in turn: with 4 contexts, room 5 lands on context 1.
    pairs[i]->Connect(*contexts[i % contexts.size()], endpoint);
  }

  LoadReport report;
  {
    std::unique_lock lock(totals.mutex);
    totals.changed.wait_for(lock, std::chrono::duration<double>(options.max_seconds), [&] {
      return totals.rooms_done == options.rooms || !totals.failure.empty();
    });
    // Decided under the lock, as the matches are still running. A wait that ends with neither all
    // rooms done nor a failure ran out of time.
    report.finished = totals.rooms_done == options.rooms && totals.failure.empty();
    report.failure = totals.failure.empty() && !report.finished ? "out of time" : totals.failure;
  }
  // The players go once no thread runs their events any more: one still answering a frame would
  // otherwise send on a client that is being destroyed.
  for (const auto& context : contexts) context->stop();
  for (auto& thread : threads) thread.join();
  // Only the clients go here. The timers go with the pairs, which are declared after the contexts
  // and therefore destroyed before them.
  for (auto& pair : pairs) pair->Disconnect();

  // No lock is needed from here on, since the joined threads were the only writers.
  report.rooms_done = totals.rooms_done;
  report.turns = totals.turns;
  report.foreign_frames = totals.foreign;
  if (totals.first_start) {
    // Runs from the first match start to the last recorded dispatch, so connecting and joining
    // before it do not lower the rate.
    report.seconds = std::chrono::duration<double>(totals.last_dispatch - *totals.first_start).count();
  }
  if (report.seconds > 0) report.turns_per_second = static_cast<double>(report.turns) / report.seconds;
  // Merged before ranking, because percentiles of single rooms cannot be averaged into one for the
  // whole run.
  std::vector<double> latencies_ms;
  for (const auto& pair : pairs) {
    latencies_ms.insert(latencies_ms.end(), pair->latencies_ms().begin(), pair->latencies_ms().end());
  }
  report.p50_ms = Percentile(latencies_ms, 0.5);
  report.p99_ms = Percentile(latencies_ms, 0.99);
  if (!latencies_ms.empty()) {
    report.max_ms = *std::max_element(latencies_ms.begin(), latencies_ms.end());
  }
  return report;
}

}  // namespace corvane::game_server
