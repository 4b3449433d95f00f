#pragma once

#include "foundation/audio/audio_source_type.h"

namespace engine {
class Engine;
}

namespace corvane {

// Plays one sound of a kind through the audio manager; nothing without a manager or a player.
void PlayDuelSound(const engine::Engine& engine, AudioSourceType kind);
// Fades the music out; nothing without a manager.
void MuteDuelTheme(const engine::Engine& engine);
// Switches the music at once to the theme of `name`; nothing without a manager or themes.
void ChangeDuelTheme(const engine::Engine& engine, const char* name);

}  // namespace corvane
