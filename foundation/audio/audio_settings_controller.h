#pragma once

#include "engine/event.h"
#include "foundation/audio/audio_settings.h"

namespace corvane {

// The shared sound switches of the process. The first use reads "audio_settings" (a missing or
// damaged file gives both switches on; nothing is written until a switch changes). Main thread.
class AudioSettingsController {
 public:
  AudioSettingsController() = delete;

  static const AudioSettings& GetSettings();
  // Each sets one switch, saves the settings and then raises settings_change_event.
  static void SetSfx(bool enabled);
  static void SetMusic(bool enabled);

  static engine::Event<>& settings_change_event();

  // Forgets the settings read so far and every listener, so that the next use reads the current
  // data folder again.
  static void ResetForTests();
};

}  // namespace corvane
