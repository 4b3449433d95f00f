// The game server under load on the loopback address: 200 rooms (400 sockets) playing 20 turns
// each at once. Reports turns per second and the time from a turn's second action to its
// dispatch (median, 99th percentile, worst), the worst of the runs for each.
//
// Flat out, every player acts the moment its dispatch arrives, so all 400 sockets always wait in
// the queues of the server and of the driver (which shares the machine): it gives the most turns a
// second, and a time that is mostly queueing. Paced, each player pauses before its next action,
// as a duellist does (far less than one does), which gives the server's time at a load below its
// limit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/load_driver.h"

namespace {

void RunTwoHundredRooms(benchmark::State& state, double think_ms) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double turns_per_second = std::numeric_limits<double>::infinity();
  double p50_ms = 0;
  double p99_ms = 0;
  double max_ms = 0;
  double foreign_frames = 0;
  for (auto _ : state) {
    corvane::game_server::Options options;
    options.port = 0;
    corvane::game_server::Server server(options);
    server.Start();
    corvane::game_server::LoadOptions load;
    load.port = server.port();
    load.rooms = 200;
    load.turns = 20;
    load.threads = 4;
    load.think_ms = think_ms;
    load.max_seconds = 120;
    const corvane::game_server::LoadReport report = corvane::game_server::RunLoad(load);
    server.Stop();
    if (!report.finished) {
      state.SkipWithError(report.failure.c_str());
      return;
    }
    turns_per_second = std::min(turns_per_second, report.turns_per_second);
    p50_ms = std::max(p50_ms, report.p50_ms);
    p99_ms = std::max(p99_ms, report.p99_ms);
    max_ms = std::max(max_ms, report.max_ms);
    foreign_frames += static_cast<double>(report.foreign_frames);
  }
  state.counters["turns_per_second"] = turns_per_second;
  state.counters["p50_ms"] = p50_ms;
  state.counters["p99_ms"] = p99_ms;
  state.counters["max_ms"] = max_ms;
  state.counters["foreign_frames"] = foreign_frames;
}

void BM_GameServerTwoHundredRooms(benchmark::State& state) { RunTwoHundredRooms(state, 0); }

void BM_GameServerTwoHundredRoomsPaced(benchmark::State& state) {
  RunTwoHundredRooms(state, static_cast<double>(state.range(0)));
}

BENCHMARK(BM_GameServerTwoHundredRooms)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// The pause before each action, in milliseconds.
BENCHMARK(BM_GameServerTwoHundredRoomsPaced)
    ->Arg(20)
    ->ArgName("think_ms")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
