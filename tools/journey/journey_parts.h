#pragma once

// What the journey's files share: its pace, its bounds and its failure.

#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "tools/journey/rival.h"

namespace corvane::journey::internal {

// The online duel's frames go at the rival's pace.
constexpr auto kOnlineFrameWall = Rival::kFrameWall;
// What the ad provider's thread and the lobby's connection bring is waited for this long at most.
constexpr double kOtherThreadSeconds = 60;

constexpr const char* kPlayerName = "Journey Jo";
// Turns after which a duel's presses are mixed.
constexpr int kPatternTurns = 16;
// A wanted the scripted player keeps losing is played again this many times at most.
constexpr int kRunAttempts = 8;

// A step that could not go on.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class T>
T LoadStore(engine::Engine& engine, const char* key) {
  return DataSerializer<T>(engine, key).Load();
}

inline bool FlagSet(const nlohmann::json& record, const char* flag) {
  if (!record.is_object()) return false;
  const auto value = record.find(flag);
  return value != record.end() && value->is_boolean() && value->get<bool>();
}

}  // namespace corvane::journey::internal
