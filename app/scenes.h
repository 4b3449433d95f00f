#pragma once

#include "engine/engine.h"

namespace corvane {

// The first scene: the managers that live for the whole process.
inline constexpr const char* kIntroScene = "intro";

// Registers every scene of the game with its builder.
void RegisterScenes(engine::Engine& engine);

}  // namespace corvane
