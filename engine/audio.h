#pragma once

#include <string>

namespace engine {

// The engine's sound output: numbered channels, each with one clip, plus overlapping one-shots.
// Back ends: the recording sink (headless) and the mixer of the window back end.
class AudioSink {
 public:
  virtual ~AudioSink() = default;

  virtual int CreateChannel() = 0;
  virtual void ReleaseChannel(int channel) = 0;
  virtual void SetClip(int channel, const std::string& clip) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  virtual void SetLoop(int channel, bool loop) = 0;
  virtual void SetMute(int channel, bool mute) = 0;
  virtual void Play(int channel) = 0;
  virtual void Stop(int channel) = 0;
  virtual void Pause(int channel) = 0;
  virtual void Resume(int channel) = 0;
  virtual void PlayOneShot(int channel, const std::string& clip, float volume_scale) = 0;
  virtual bool IsPlaying(int channel) const = 0;
  // Pauses (true) or resumes (false) every channel at once, as while an ad is showing.
  virtual void PauseAll(bool paused) = 0;
  // Called once a frame with the real time that passed.
  virtual void Advance(double seconds) { (void)seconds; }
};

}  // namespace engine
