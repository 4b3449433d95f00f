/*
 * A sound source that holds its clip, volume, loop and mute settings itself, so they can be set
 * and read before any sink channel exists.
 */
#pragma once

#include <string>

#include "engine/object.h"

namespace engine {

// One channel of the audio sink, owned by a scene object.
class AudioSource : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::string& clip() const { return clip_; }
  void set_clip(std::string clip);
  float volume() const { return volume_; }
  void set_volume(float volume);
  bool loop() const { return loop_; }
  void set_loop(bool loop);
  bool mute() const { return mute_; }
  void set_mute(bool mute);

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const std::string& clip, float volume_scale = 1.0f);
  bool IsPlaying() const;
  int channel() const { return channel_; }

  void OnDestroy() override;

 private:
  int EnsureChannel();

  std::string clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  // 0 until Play or PlayOneShot opens a channel, and 0 again after OnDestroy; a sink must
  // therefore number its channels from something other than 0.
  int channel_ = 0;
};

}  // namespace engine
