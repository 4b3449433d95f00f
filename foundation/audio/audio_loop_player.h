#pragma once

#include <functional>
#include <string>

#include "engine/audio_source.h"
#include "engine/object.h"
#include "foundation/audio/audio_settings.h"

namespace corvane {

// A looping sound on a kind's channel, on while a sampled condition holds. Made and owned by
// AudioController, which samples it once a frame.
class AudioLoopPlayer {
 public:
  using Sampler = std::function<bool()>;

  AudioLoopPlayer(std::string clip, engine::Ref<engine::AudioSource> audio_channel,
                  Sampler sampler);

  // Starts the loop when the sampler turns true and stops it when it turns false; nothing starts
  // while sfx is off, nor without a clip.
  void Sample(const AudioSettings& settings);
  void Stop();
  bool playing() const { return playing_; }

  std::string clip;
  engine::Ref<engine::AudioSource> audio_channel;
  Sampler sampler;

 private:
  bool playing_ = false;
};

}  // namespace corvane
