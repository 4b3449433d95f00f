#pragma once

#include "engine/event.h"
#include "foundation/audio/audio_settings.h"

namespace engine {
class Engine;
}

namespace corvane {

// The sound switches of an engine's session, shared by everything that plays there. The first use
// reads "audio_settings" (a missing or damaged file gives both switches on; nothing is written
// until a switch changes). Main thread.
class AudioSettingsController {
 public:
  AudioSettingsController() = delete;

  static const AudioSettings& GetSettings(engine::Engine& engine);
  // Each sets one switch, saves the settings and then raises settings_change_event.
  static void SetSfx(engine::Engine& engine, bool enabled);
  static void SetMusic(engine::Engine& engine, bool enabled);

  static engine::Event<>& settings_change_event(engine::Engine& engine);
};

}  // namespace corvane
