#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/headless.h"

struct Mix_Chunk;

namespace engine::sdl {

// Plays the engine's channels and one-shots through SDL_mixer, with a synthesized placeholder
// sound per clip name (made on first use). Which channels are playing is kept by a recording sink
// told each clip's length, so IsPlaying answers the same with or without a device; with no audio
// device (or when asked not to open one) the sink is silent and otherwise the same.
class MixerAudioSink final : public AudioSink {
 public:
  static constexpr int kOneShotVoices = 16;

  explicit MixerAudioSink(bool open_device = true);
  ~MixerAudioSink() override;
  MixerAudioSink(const MixerAudioSink&) = delete;
  MixerAudioSink& operator=(const MixerAudioSink&) = delete;

  bool silent() const { return !device_open_; }

  int CreateChannel() override;
  void ReleaseChannel(int channel) override;
  void SetClip(int channel, const std::string& clip) override;
  void SetVolume(int channel, float volume) override;
  void SetLoop(int channel, bool loop) override;
  void SetMute(int channel, bool mute) override;
  void Play(int channel) override;
  void Stop(int channel) override;
  void Pause(int channel) override;
  void Resume(int channel) override;
  void PlayOneShot(int channel, const std::string& clip, float volume_scale) override;
  bool IsPlaying(int channel) const override;
  void PauseAll(bool paused) override;
  void Advance(double seconds) override;

  // The number of placeholder sounds made so far (each clip and loop variant once).
  int sounds_made() const { return static_cast<int>(sounds_.size()); }

 private:
  struct Sound;
  struct SoundDeleter {
    void operator()(Sound* sound) const;
  };

  Mix_Chunk* SoundFor(const std::string& clip, bool looping);
  int VoiceOf(int channel) const;  // the mixer channel, or -1
  void ApplyVolume(int channel);

  RecordingAudioSink state_;
  std::map<int, int> voices_;  // engine channel to mixer channel
  std::vector<int> free_voices_;
  int reserved_voices_ = 0;
  std::map<std::string, std::unique_ptr<Sound, SoundDeleter>> sounds_;
  bool audio_subsystem_ = false;
  bool device_open_ = false;
  int sample_rate_ = 0;
  int output_channels_ = 0;
};

}  // namespace engine::sdl
