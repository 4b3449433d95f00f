#include "foundation/audio/audio_settings_controller.h"

#include <optional>

#include "foundation/store/data_serializer.h"

namespace corvane {
namespace {

constexpr const char* kAudioSettingsKey = "audio_settings";

struct SharedAudioSettings {
  std::optional<AudioSettings> settings;
  engine::Event<> change_event;
};

SharedAudioSettings& Shared() {
  static SharedAudioSettings shared;
  return shared;
}

AudioSettings& Loaded() {
  SharedAudioSettings& shared = Shared();
  if (!shared.settings) {
    // A damaged file counts as a missing one: the player only loses two switches.
    shared.settings = DataSerializer<AudioSettings>(kAudioSettingsKey).LoadOrDefault();
  }
  return *shared.settings;
}

void SaveAndAnnounce() {
  DataSerializer<AudioSettings>(kAudioSettingsKey).Save(Loaded());
  Shared().change_event.Invoke();
}

}  // namespace

const AudioSettings& AudioSettingsController::GetSettings() {
  return Loaded();
}

void AudioSettingsController::SetSfx(const bool enabled) {
  Loaded().sfx = enabled;
  SaveAndAnnounce();
}

void AudioSettingsController::SetMusic(const bool enabled) {
  Loaded().music = enabled;
  SaveAndAnnounce();
}

engine::Event<>& AudioSettingsController::settings_change_event() {
  return Shared().change_event;
}

void AudioSettingsController::ResetForTests() {
  Shared().settings.reset();
  Shared().change_event.Clear();
}

}  // namespace corvane
