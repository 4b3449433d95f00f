#include "foundation/audio/audio_pool_player.h"

#include <utility>

#include "engine/engine.h"
#include "foundation/audio/audio_settings_controller.h"

namespace corvane {

AudioPoolPlayer::AudioPoolPlayer(const AudioSourceType kind, std::vector<std::string> pool,
                                 engine::Ref<engine::AudioSource> audio_channel,
                                 const float cooldown_ms, const bool mute_in_gameover)
    : pool(std::move(pool)),
      audio_channel(std::move(audio_channel)),
      cooldown_ms(cooldown_ms),
      cooldown_timer(cooldown_ms),
      mute_in_gameover(mute_in_gameover),
      settings(AudioSettingsController::GetSettings()),
      kind_(kind),
      settings_listener_(
          AudioSettingsController::settings_change_event().Add([this] { LoadSettings(); })) {}

AudioPoolPlayer::~AudioPoolPlayer() {
  AudioSettingsController::settings_change_event().Remove(settings_listener_);
}

void AudioPoolPlayer::PlayOneshot() {
  if (!settings.sfx || cooldown_timer.IsActive() || pool.empty()) return;
  engine::AudioSource* const channel = audio_channel.get();
  if (channel == nullptr) return;
  const int index = channel->engine().platform().random().Range(0, static_cast<int>(pool.size()));
  channel->PlayOneShot(pool[static_cast<std::size_t>(index)]);
  cooldown_timer.Activate();
}

void AudioPoolPlayer::LoadSettings() {
  settings = AudioSettingsController::GetSettings();
}

}  // namespace corvane
