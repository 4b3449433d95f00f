#pragma once

// The outcome of the last online duel ("mltp_result"), which the win streaks read when the PvP
// screen opens again.

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "multiplayer/protocol/multiplayer_types.h"

namespace corvane {

inline constexpr const char* kMultiplayerResultKey = "mltp_result";

DataSerializer<MultiplayerResult> GetMultiplayerResultSerializer(engine::Engine& engine);
// Stores it; a failed write is logged, never thrown into a duel.
void SetMultiplayerResultSerializer(engine::Engine& engine, MultiplayerResult result);

}  // namespace corvane
