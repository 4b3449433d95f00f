/*
 * Plays random one-shots from a clip pool, gated by the sfx switch and a cooldown. The switch is
 * read from a private copy, which a listener on the shared change event refreshes.
 */
#include "foundation/audio/audio_pool_player.h"

#include <utility>

#include "engine/engine.h"
#include "foundation/audio/audio_settings_controller.h"

namespace corvane {

AudioPoolPlayer::AudioPoolPlayer(engine::Engine& engine, const AudioSourceType kind,
                                 std::vector<std::string> pool,
                                 engine::Ref<engine::AudioSource> audio_channel,
                                 const float cooldown_ms, const bool mute_in_gameover)
    : pool(std::move(pool)),
      audio_channel(std::move(audio_channel)),
      cooldown_ms(cooldown_ms),
      cooldown_timer(cooldown_ms),
      mute_in_gameover(mute_in_gameover),
      settings(AudioSettingsController::GetSettings(engine)),
      engine_(engine),
      kind_(kind),
      settings_listener_(
          AudioSettingsController::settings_change_event(engine).Add([this] { LoadSettings(); })) {}

// The listener captures this, so it has to be removed before the player goes; otherwise the next
// settings change would call into a destroyed object.
AudioPoolPlayer::~AudioPoolPlayer() {
  AudioSettingsController::settings_change_event(engine_).Remove(settings_listener_);
}

void AudioPoolPlayer::PlayOneshot() {
  if (!settings.sfx || cooldown_timer.IsActive() || pool.empty()) return;
  engine::AudioSource* const channel = audio_channel.get();
  if (channel == nullptr) return;
  // The empty-pool return above guarantees at least one index to draw from.
  const int index = channel->engine().platform().random().Range(0, static_cast<int>(pool.size()));
  channel->PlayOneShot(pool[static_cast<std::size_t>(index)]);
  // Started only once a clip has been sent, so requests turned away above do not prolong the
  // cooldown.
  cooldown_timer.Activate(engine_.time());
}

void AudioPoolPlayer::LoadSettings() {
  settings = AudioSettingsController::GetSettings(engine_);
}

}  // namespace corvane
