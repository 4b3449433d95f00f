#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/load_driver.h"

namespace corvane {
namespace {

// The load benchmark's driver at a small scale, flat out and with the players pausing before each
// action: every room plays every turn and sees only its own frames. The figures are the
// benchmark's (bench/game_server_bench.cpp), never asserted here.
TEST(GameServerLoadTest, ManyRoomsAtOnceEachSeeOnlyTheirOwnFrames) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  for (const double think_ms : {0.0, 3.0}) {
    SCOPED_TRACE("think_ms " + std::to_string(think_ms));
    game_server::Options options;
    options.port = 0;
    game_server::Server server(options);
    server.Start();
    game_server::LoadOptions load;
    load.port = server.port();
    load.rooms = 25;
    load.turns = 6;
    load.threads = 2;
    load.max_seconds = 60;
    load.think_ms = think_ms;
    const game_server::LoadReport report = game_server::RunLoad(load);
    EXPECT_TRUE(report.finished) << report.failure;
    EXPECT_EQ(report.turns, 25u * 6u);
    EXPECT_EQ(report.foreign_frames, 0u);
    EXPECT_EQ(server.stats().matches_started, 25u);
    // Five pauses stand between a room's first turn and its last.
    EXPECT_GE(report.seconds, 5 * think_ms / 1000);
  }
}

}  // namespace
}  // namespace corvane
