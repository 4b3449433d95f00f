// The game server under load on the loopback address: 200 rooms (400 sockets) playing 20 turns
// each at once. Reports turns per second and the time from a turn's second action to its
// dispatch (median, 99th percentile, worst).

#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/load_driver.h"

namespace {

void BM_GameServerTwoHundredRooms(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  corvane::game_server::LoadReport report;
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
    load.max_seconds = 120;
    report = corvane::game_server::RunLoad(load);
    server.Stop();
    if (!report.finished) {
      state.SkipWithError(report.failure.c_str());
      return;
    }
  }
  state.counters["turns_per_second"] = report.turns_per_second;
  state.counters["p50_ms"] = report.p50_ms;
  state.counters["p99_ms"] = report.p99_ms;
  state.counters["max_ms"] = report.max_ms;
  state.counters["foreign_frames"] = static_cast<double>(report.foreign_frames);
}

BENCHMARK(BM_GameServerTwoHundredRooms)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
