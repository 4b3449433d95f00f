/*
 * Both functions go through one key, so the setter writes the record that the returned serializer
 * reads; the setter returns nothing, so its caller cannot tell a failed save.
 */
#include "multiplayer/streaks/multiplayer_result.h"

#include "engine/log.h"

namespace corvane {

DataSerializer<MultiplayerResult> GetMultiplayerResultSerializer(engine::Engine& engine) {
  return DataSerializer<MultiplayerResult>(engine, kMultiplayerResultKey);
}

void SetMultiplayerResultSerializer(engine::Engine& engine, MultiplayerResult result) {
  try {
    GetMultiplayerResultSerializer(engine).Save(result);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not store the online match's result: ") + error.what());
  }
}

}  // namespace corvane
