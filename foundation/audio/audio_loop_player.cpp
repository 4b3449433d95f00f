/*
 * Polls a condition and acts on its edges: each sample is compared with the last applied state,
 * and the channel is touched only when they differ.
 */
#include "foundation/audio/audio_loop_player.h"

#include <utility>

namespace corvane {

AudioLoopPlayer::AudioLoopPlayer(std::string clip, engine::Ref<engine::AudioSource> audio_channel,
                                 Sampler sampler)
    : clip(std::move(clip)), audio_channel(std::move(audio_channel)), sampler(std::move(sampler)) {}

void AudioLoopPlayer::Sample(const AudioSettings& settings) {
  const bool wanted = settings.sfx && !clip.empty() && sampler && sampler();
  if (wanted == playing_) return;
  engine::AudioSource* const channel = audio_channel.get();
  // Returning before playing_ is updated leaves the change pending, so the next sample tries it
  // again.
  if (channel == nullptr) return;
  if (wanted) {
    channel->set_clip(clip);
    channel->set_loop(true);
    channel->Play();
  } else {
    channel->Stop();
  }
  playing_ = wanted;
}

void AudioLoopPlayer::Stop() {
  if (!playing_) return;
  if (engine::AudioSource* const channel = audio_channel.get()) channel->Stop();
  playing_ = false;
}

}  // namespace corvane
