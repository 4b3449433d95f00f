/*
 * Keeps the sound settings in the object and opens a sink channel when Play or PlayOneShot first
 * needs one. Until then setters just store their value; afterwards they also pass it on. Channel
 * number 0 stands for no channel.
 */
#include "engine/audio_source.h"

#include "engine/engine.h"

namespace engine {

// The channel is left out of the copy, so a clone opens its own; sharing one would let either
// object's OnDestroy release it under the other.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_) {}

AudioSource::~AudioSource() = default;

int AudioSource::EnsureChannel() {
  if (channel_ == 0) {
    AudioSink& sink = engine().audio();
    channel_ = sink.CreateChannel();
    // A new channel gets the settings stored before it existed.
    sink.SetClip(channel_, clip_);
    sink.SetVolume(channel_, volume_);
    sink.SetLoop(channel_, loop_);
    sink.SetMute(channel_, mute_);
  }
  return channel_;
}

void AudioSource::set_clip(std::string clip) {
  clip_ = std::move(clip);
  if (channel_ != 0) engine().audio().SetClip(channel_, clip_);
}

void AudioSource::set_volume(float volume) {
  volume_ = volume;
  if (channel_ != 0) engine().audio().SetVolume(channel_, volume_);
}

void AudioSource::set_loop(bool loop) {
  loop_ = loop;
  if (channel_ != 0) engine().audio().SetLoop(channel_, loop_);
}

void AudioSource::set_mute(bool mute) {
  mute_ = mute;
  if (channel_ != 0) engine().audio().SetMute(channel_, mute_);
}

void AudioSource::Play() {
  engine().audio().Play(EnsureChannel());
}

void AudioSource::Stop() {
  if (channel_ != 0) engine().audio().Stop(channel_);
}

void AudioSource::Pause() {
  if (channel_ != 0) engine().audio().Pause(channel_);
}

void AudioSource::UnPause() {
  if (channel_ != 0) engine().audio().Resume(channel_);
}

void AudioSource::PlayOneShot(const std::string& clip, float volume_scale) {
  engine().audio().PlayOneShot(EnsureChannel(), clip, volume_scale);
}

bool AudioSource::IsPlaying() const {
  return channel_ != 0 && engine().audio().IsPlaying(channel_);
}

void AudioSource::OnDestroy() {
  if (channel_ == 0) return;
  AudioSink& sink = engine().audio();
  sink.Stop(channel_);
  sink.ReleaseChannel(channel_);
  // Back to 0, so a second call does nothing and later setters leave the released channel alone.
  channel_ = 0;
}

}  // namespace engine
