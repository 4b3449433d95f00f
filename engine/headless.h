#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

// Input played from a script of events at given frames. A touch that began stays down (phase
// Stationary) until the script moves or ends it; the mouse button stays held until released.
class ScriptedInput final : public InputSource {
 public:
  void Touch(std::int64_t frame, int id, TouchPhase phase, Vec2 screen_position);
  void MouseDown(std::int64_t frame, Vec2 screen_position, int button = 0);
  void MouseMove(std::int64_t frame, Vec2 screen_position);
  void MouseUp(std::int64_t frame, Vec2 screen_position, int button = 0);
  void Key(std::int64_t frame, int code);  // pressed and released within the frame
  void KeyHold(std::int64_t frame, int code, std::int64_t frames_held);
  void Text(std::int64_t frame, std::string text);

  void Poll(InputState& state) override;

 private:
  struct Event {
    enum class Kind { Touch, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Text } kind;
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    std::string text;
  };
  std::multimap<std::int64_t, Event> events_;
  std::int64_t frame_ = 0;
  std::vector<engine::Touch> touches_;
  Vec2 mouse_position_;
  bool mouse_held_[InputState::kMouseButtons] = {};
  std::vector<int> keys_held_;
};

// Records everything played, for tests to read.
class RecordingAudioSink final : public AudioSink {
 public:
  enum class Op { Play, Stop, Pause, Resume, OneShot, PauseAll, ResumeAll };
  struct Record {
    Op op;
    int channel;
    std::string clip;
    float volume;
    bool loop;
    bool mute;
  };
  struct Channel {
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playing = false;
    bool paused = false;
    double remaining = 0;  // seconds left of a clip with a known length
  };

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

  // A clip with a known length stops playing by itself; others play until stopped.
  void SetClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
  const std::vector<Record>& records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  const Channel* channel(int id) const;
  bool all_paused() const { return all_paused_; }

 private:
  std::map<int, Channel> channels_;
  std::map<std::string, double> lengths_;
  std::vector<Record> records_;
  int next_channel_ = 1;
  bool all_paused_ = false;
};

class NullRenderer final : public Renderer {
 public:
  void Render(Engine&) override { ++frames_rendered_; }
  int frames_rendered() const { return frames_rendered_; }

 private:
  int frames_rendered_ = 0;
};

// The back end every test uses: a manual clock that moves a fixed delta at the start of every
// frame, scripted input, recorded audio and no drawing.
class HeadlessBackend final : public Backend {
 public:
  static constexpr double kFrameDelta = 1.0 / 60.0;

  explicit HeadlessBackend(Vec2 screen_size = {1080, 2400}) : screen_size_(screen_size) {}

  Clock& clock() override { return clock_; }
  InputSource& input() override { return input_; }
  AudioSink& audio() override { return audio_; }
  Renderer& renderer() override { return renderer_; }
  Vec2 screen_size() const override { return screen_size_; }
  void BeginFrame() override { clock_.Advance(frame_delta_); }
  // Kept for tests to read: the last text put on the clipboard.
  bool SetClipboardText(const std::string& text) override {
    clipboard_ = text;
    return true;
  }
  const std::string& clipboard() const { return clipboard_; }

  void set_frame_delta(double seconds) { frame_delta_ = seconds; }
  void set_screen_size(Vec2 size) { screen_size_ = size; }
  ManualClock& manual_clock() { return clock_; }
  ScriptedInput& script() { return input_; }
  RecordingAudioSink& recorder() { return audio_; }
  NullRenderer& null_renderer() { return renderer_; }

 private:
  Vec2 screen_size_;
  double frame_delta_ = kFrameDelta;
  ManualClock clock_;
  ScriptedInput input_;
  RecordingAudioSink audio_;
  NullRenderer renderer_;
  std::string clipboard_;
};

}  // namespace engine
