#pragma once

#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/event.h"
#include "engine/object.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/audio_settings.h"
#include "foundation/audio/audio_source_type.h"

namespace corvane {

// The player of one sound kind: a pool of clips, one picked at random per play, on the kind's own
// channel, with a cooldown so that a burst of requests sounds once. Made and owned by
// AudioController; callers keep a pointer to it.
class AudioPoolPlayer {
 public:
  // An empty pool makes a silent player. The player follows the settings_change_event of `engine`,
  // which must outlive it, on its own.
  AudioPoolPlayer(engine::Engine& engine, AudioSourceType kind, std::vector<std::string> pool,
                  engine::Ref<engine::AudioSource> audio_channel, float cooldown_ms,
                  bool mute_in_gameover);
  AudioPoolPlayer(const AudioPoolPlayer&) = delete;
  AudioPoolPlayer& operator=(const AudioPoolPlayer&) = delete;
  ~AudioPoolPlayer();

  // Plays one clip of the pool once, over whatever the channel already plays. Silent while sfx is
  // off, while the cooldown (scaled time) runs, for an empty pool and once the channel is gone.
  void PlayOneshot();
  // Takes the shared AudioSettings again.
  void LoadSettings();

  AudioSourceType kind() const { return kind_; }

  std::vector<std::string> pool;
  engine::Ref<engine::AudioSource> audio_channel;
  float cooldown_ms;
  TimeInterpolator cooldown_timer;
  // Made false for every kind; nothing reads it.
  bool mute_in_gameover;
  AudioSettings settings;

 private:
  engine::Engine& engine_;
  AudioSourceType kind_;
  engine::Event<>::Id settings_listener_;
};

}  // namespace corvane
