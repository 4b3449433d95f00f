/*
 * Keeps one settings value and one change event per engine session. A setter updates the value in
 * memory, saves it and then raises the event, so listeners reading it back get the new state.
 */
#include "foundation/audio/audio_settings_controller.h"

#include <optional>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"

namespace corvane {
namespace {

constexpr const char* kAudioSettingsKey = "audio_settings";

struct SharedAudioSettings {
  // Empty until the first Loaded call, so subscribing to the event alone reads no file.
  std::optional<AudioSettings> settings;
  engine::Event<> change_event;
};

SharedAudioSettings& Shared(engine::Engine& engine) {
  return engine.Session<SharedAudioSettings>();
}

AudioSettings& Loaded(engine::Engine& engine) {
  SharedAudioSettings& shared = Shared(engine);
  if (!shared.settings) {
    // A damaged file counts as a missing one: the player only loses two switches.
    shared.settings = DataSerializer<AudioSettings>(engine, kAudioSettingsKey).LoadOrDefault();
  }
  return *shared.settings;
}

// Runs even when the switch already had the requested value.
void SaveAndAnnounce(engine::Engine& engine) {
  DataSerializer<AudioSettings>(engine, kAudioSettingsKey).Save(Loaded(engine));
  Shared(engine).change_event.Invoke();
}

}  // namespace

const AudioSettings& AudioSettingsController::GetSettings(engine::Engine& engine) {
  return Loaded(engine);
}

void AudioSettingsController::SetSfx(engine::Engine& engine, const bool enabled) {
  // Going through Loaded keeps the other switch: with music stored as false, SetSfx(false) as the
  // first call saves both as false.
  Loaded(engine).sfx = enabled;
  SaveAndAnnounce(engine);
}

void AudioSettingsController::SetMusic(engine::Engine& engine, const bool enabled) {
  Loaded(engine).music = enabled;
  SaveAndAnnounce(engine);
}

engine::Event<>& AudioSettingsController::settings_change_event(engine::Engine& engine) {
  return Shared(engine).change_event;
}

}  // namespace corvane
