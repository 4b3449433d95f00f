/*
 * Plays scripted input and records audio so the engine can run without devices. Script calls file
 * events under a frame number; each Poll moves on one frame, applies that frame's events to
 * members that persist between frames, and copies those into the caller's InputState. The audio
 * sink keeps settings and playback state per channel and logs playback calls with the values in
 * force at the time, while Advance ends clips of known length.
 */
#include "engine/headless.h"

#include <algorithm>
#include <iterator>

namespace engine {

void InputState::Clear() {
  touches.clear();
  mouse_position = {};
  std::fill(std::begin(mouse_held), std::end(mouse_held), false);
  std::fill(std::begin(mouse_down), std::end(mouse_down), false);
  std::fill(std::begin(mouse_up), std::end(mouse_up), false);
  keys_down.clear();
  keys_held.clear();
  text_entered.clear();
}

bool InputState::KeyDown(int code) const {
  return std::find(keys_down.begin(), keys_down.end(), code) != keys_down.end();
}

bool InputState::KeyHeld(int code) const {
  return std::find(keys_held.begin(), keys_held.end(), code) != keys_held.end();
}

void ScriptedInput::Touch(std::int64_t frame, int id, TouchPhase phase, Vec2 screen_position) {
  events_.emplace(frame, Event{Event::Kind::Touch, id, phase, screen_position, {}});
}

void ScriptedInput::MouseDown(std::int64_t frame, Vec2 screen_position, int button) {
  events_.emplace(frame, Event{Event::Kind::MouseDown, button, {}, screen_position, {}});
}

void ScriptedInput::MouseMove(std::int64_t frame, Vec2 screen_position) {
  events_.emplace(frame, Event{Event::Kind::MouseMove, 0, {}, screen_position, {}});
}

void ScriptedInput::MouseUp(std::int64_t frame, Vec2 screen_position, int button) {
  events_.emplace(frame, Event{Event::Kind::MouseUp, button, {}, screen_position, {}});
}

void ScriptedInput::Key(std::int64_t frame, int code) { KeyHold(frame, code, 1); }

// KeyHold(10, code, 3) files the press at 10 and the release at 13, so the key reads as held in
// frames 10, 11 and 12.
void ScriptedInput::KeyHold(std::int64_t frame, int code, std::int64_t frames_held) {
  events_.emplace(frame, Event{Event::Kind::KeyDown, code, {}, {}, {}});
  // The minimum of 1 keeps the release after the press; at 0 both would fall in one Poll and the
  // key would not show as held.
  events_.emplace(frame + std::max<std::int64_t>(frames_held, 1),
                  Event{Event::Kind::KeyUp, code, {}, {}, {}});
}

void ScriptedInput::Text(std::int64_t frame, std::string text) {
  events_.emplace(frame, Event{Event::Kind::Text, 0, {}, {}, std::move(text)});
}

// The caller must have emptied state first: presses, text and the down and up flags are only added
// here, not reset. The counter moves before the lookup, so the first call plays frame 1, and an
// event filed for a frame already passed is not reached.
void ScriptedInput::Poll(InputState& state) {
  ++frame_;
  // Touches that ended last frame are gone; the rest are still down and, unless the script says
  // otherwise, still.
  std::erase_if(touches_, [](const engine::Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  });
  for (auto& touch : touches_) touch.phase = TouchPhase::Stationary;

  // A multimap keeps equal keys in insertion order, so events of one frame apply in the order they
  // were scripted.
  const auto [first, last] = events_.equal_range(frame_);
  for (auto it = first; it != last; ++it) {
    const Event& event = it->second;
    switch (event.kind) {
      case Event::Kind::Touch: {
        auto found = std::find_if(touches_.begin(), touches_.end(),
                                  [&](const engine::Touch& t) { return t.id == event.id; });
        if (found == touches_.end()) {
          touches_.push_back({event.id, event.phase, event.position});
        } else {
          // A later event for the same id in one frame replaces the earlier one, so only the last
          // phase is reported.
          found->phase = event.phase;
          found->position = event.position;
        }
        break;
      }
      case Event::Kind::MouseDown:
        mouse_position_ = event.position;
        // The position above counts even for a button outside 0 to 2; this check guards the array
        // indexing.
        if (event.id >= 0 && event.id < InputState::kMouseButtons) {
          state.mouse_down[event.id] = true;
          mouse_held_[event.id] = true;
        }
        break;
      case Event::Kind::MouseMove: mouse_position_ = event.position; break;
      case Event::Kind::MouseUp:
        mouse_position_ = event.position;
        if (event.id >= 0 && event.id < InputState::kMouseButtons) {
          state.mouse_up[event.id] = true;
          mouse_held_[event.id] = false;
        }
        break;
      case Event::Kind::KeyDown:
        state.keys_down.push_back(event.id);
        keys_held_.push_back(event.id);
        break;
      // Removes every entry for the code, so one release undoes repeated presses.
      case Event::Kind::KeyUp: std::erase(keys_held_, event.id); break;
      case Event::Kind::Text: state.text_entered += event.text; break;
    }
  }
  events_.erase(first, last);

  state.touches = touches_;
  state.mouse_position = mouse_position_;
  for (int b = 0; b < InputState::kMouseButtons; ++b) state.mouse_held[b] = mouse_held_[b];
  state.keys_held = keys_held_;
}

int RecordingAudioSink::CreateChannel() {
  const int id = next_channel_++;
  channels_[id] = Channel();
  return id;
}

void RecordingAudioSink::ReleaseChannel(int channel) { channels_.erase(channel); }

void RecordingAudioSink::SetClip(int channel, const std::string& clip) {
  // Indexing makes a default channel when the id is not in the map; the other setters and the
  // playback calls do the same.
  channels_[channel].clip = clip;
}

void RecordingAudioSink::SetVolume(int channel, float volume) {
  channels_[channel].volume = volume;
}

void RecordingAudioSink::SetLoop(int channel, bool loop) { channels_[channel].loop = loop; }

void RecordingAudioSink::SetMute(int channel, bool mute) { channels_[channel].mute = mute; }

void RecordingAudioSink::Play(int channel) {
  Channel& c = channels_[channel];
  c.playing = true;
  c.paused = false;
  // The length is looked up now, so a later SetClipLength takes effect at the next Play. A
  // remaining time of 0 means unknown length, which Advance leaves playing.
  const auto length = lengths_.find(c.clip);
  c.remaining = length == lengths_.end() ? 0 : length->second;
  records_.push_back({Op::Play, channel, c.clip, c.volume, c.loop, c.mute});
}

void RecordingAudioSink::Stop(int channel) {
  Channel& c = channels_[channel];
  c.playing = false;
  c.paused = false;
  records_.push_back({Op::Stop, channel, c.clip, c.volume, c.loop, c.mute});
}

void RecordingAudioSink::Pause(int channel) {
  Channel& c = channels_[channel];
  // playing stays true, so Resume can carry on with the time that remains.
  c.paused = true;
  records_.push_back({Op::Pause, channel, c.clip, c.volume, c.loop, c.mute});
}

void RecordingAudioSink::Resume(int channel) {
  Channel& c = channels_[channel];
  c.paused = false;
  records_.push_back({Op::Resume, channel, c.clip, c.volume, c.loop, c.mute});
}

void RecordingAudioSink::PlayOneShot(int channel, const std::string& clip, float volume_scale) {
  const Channel& c = channels_[channel];
  // Only the record is made: the channel's own clip and playing state stay as they were. A channel
  // volume of 0.5 with a scale of 0.5 is recorded as 0.25.
  records_.push_back({Op::OneShot, channel, clip, c.volume * volume_scale, false, c.mute});
}

bool RecordingAudioSink::IsPlaying(int channel) const {
  const auto found = channels_.find(channel);
  return found != channels_.end() && found->second.playing && !found->second.paused;
}

void RecordingAudioSink::PauseAll(bool paused) {
  all_paused_ = paused;
  records_.push_back({paused ? Op::PauseAll : Op::ResumeAll, 0, {}, 0, false, false});
}

// A one-second clip advanced by 0.6 has 0.4 left; another 0.6 takes it below zero and playing
// turns false.
void RecordingAudioSink::Advance(double seconds) {
  if (all_paused_) return;
  for (auto& [id, c] : channels_) {
    if (!c.playing || c.paused || c.loop || c.remaining <= 0) continue;
    c.remaining -= seconds;
    if (c.remaining <= 0) c.playing = false;
  }
}

// The pointer stays valid while other channels come and go, since map nodes do not move, but not
// past the release of its own channel.
const RecordingAudioSink::Channel* RecordingAudioSink::channel(int id) const {
  const auto found = channels_.find(id);
  return found == channels_.end() ? nullptr : &found->second;
}

}  // namespace engine
