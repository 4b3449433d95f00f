/*
 * Moves the current clip's time forward in Advance and runs the handlers of the events that time
 * passes. Starting a clip, or rewinding one that plays, arms just_started_, so that the next
 * Advance also counts an event lying exactly at the starting time. Starts, stops and rewinds bump
 * generation_, which tells FireEvents that a handler has redirected the player and tells Advance
 * to drop the rest of its step. A fade is only a name and a timer kept beside the clip: the
 * outgoing clip's time stands still and its events do not run.
 */
#include "engine/presentation/clip_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// A clip far shorter than a frame wraps many times in one advance; its events run for at most
// this many passes.
constexpr int kMaxWrapsPerAdvance = 8;

}  // namespace

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : Cloneable<ClipPlayer>(other),
      Animated(other),
      play_automatically(other.play_automatically),
      default_clip(other.default_clip) {
  for (const auto& [name, clip] : other.clips_) AddClip(name, clip.length, clip.loop);
}

void ClipPlayer::AddClip(const std::string& name, double length, bool loop) {
  Clip& clip = clips_[name];
  clip.length = std::max(0.0, length);
  clip.loop = loop;
}

bool ClipPlayer::AddClipEvent(const std::string& clip, double time, std::function<void()> handler) {
  const auto found = clips_.find(clip);
  if (found == clips_.end()) {
    Log::Warning("ClipPlayer on '" + name() + "' has no clip '" + clip + "' for an event");
    return false;
  }
  auto& events = found->second.events;
  // upper_bound puts a new event behind those of equal time, so events at the same moment run in
  // the order they were added.
  const auto after =
      std::upper_bound(events.begin(), events.end(), time,
                       [](double t, const ClipEvent& event) { return t < event.time; });
  events.insert(after, ClipEvent{time, std::move(handler)});
  return true;
}

bool ClipPlayer::Play(const std::string& name) {
  if (!HasClip(name)) {
    Log::Warning("ClipPlayer on '" + this->name() + "' has no clip '" + name + "' to play");
    return false;
  }
  if (IsPlaying(name)) return true;
  StartClip(name);
  fading_from_.clear();
  return true;
}

bool ClipPlayer::CrossFade(const std::string& name, double fade_seconds) {
  if (!HasClip(name)) {
    Log::Warning("ClipPlayer on '" + this->name() + "' has no clip '" + name + "' to fade to");
    return false;
  }
  if (IsPlaying(name)) return true;
  // Copied before StartClip overwrites current_; a stopped player has nothing to fade from, which
  // leaves the name empty and records no fade.
  std::string from = playing_ ? current_ : std::string();
  StartClip(name);
  fade_length_ = std::max(0.0, fade_seconds);
  fade_elapsed_ = 0;
  fading_from_ = fade_length_ > 0 ? std::move(from) : std::string();
  return true;
}

void ClipPlayer::Stop() {
  playing_ = false;
  just_started_ = false;
  time_ = 0;
  fading_from_.clear();
  ++generation_;
}

void ClipPlayer::Rewind() {
  time_ = 0;
  just_started_ = playing_;
  ++generation_;
}

double ClipPlayer::normalized_time() const {
  const auto found = clips_.find(current_);
  if (found == clips_.end()) return 0;
  return found->second.length > 0 ? time_ / found->second.length : 1;
}

double ClipPlayer::fade_progress() const {
  if (fading_from_.empty() || fade_length_ <= 0) return 1;
  return std::min(1.0, fade_elapsed_ / fade_length_);
}

void ClipPlayer::OnEnable() {
  if (play_automatically && !default_clip.empty()) Play(default_clip);
}

void ClipPlayer::OnDisable() {
  Stop();
}

void ClipPlayer::Advance(double scaled_delta, double) {
  // The fade clock runs ahead of the playing_ check, so a fade still finishes when the new clip
  // ends before it does.
  if (!fading_from_.empty()) {
    fade_elapsed_ += scaled_delta;
    if (fade_elapsed_ >= fade_length_) fading_from_.clear();
  }
  if (!playing_) return;
  const auto found = clips_.find(current_);
  if (found == clips_.end()) {
    playing_ = false;
    return;
  }
  const Clip& clip = found->second;
  double from = time_;
  bool inclusive = just_started_;
  just_started_ = false;
  double to = time_ + scaled_delta;

  if (clip.loop && clip.length > 0) {
    // Each turn plays out one pass to the clip's end, then restarts at 0 with the start included.
    // With length 1, time 0.75 and a delta of 0.5, the events in (0.75, 1] run, then those in [0,
    // 0.25].
    for (int wraps = 0; to >= clip.length; ++wraps) {
      if (wraps == kMaxWrapsPerAdvance) {
        to = std::fmod(to, clip.length);
        from = 0;
        break;
      }
      // Set before the handlers run, so they read the end time, and a clip started by one of them
      // keeps its own time of 0.
      time_ = clip.length;
      if (!FireEvents(clip, from, clip.length, inclusive)) return;
      to -= clip.length;
      from = 0;
      inclusive = true;
    }
    time_ = to;
    FireEvents(clip, from, to, inclusive);
    return;
  }
  if (clip.loop) {
    // A looping clip of no length just holds its one pose.
    FireEvents(clip, 0, 0, inclusive);
    return;
  }
  const bool ended = to >= clip.length;
  // An overshoot is cut to the clip's length. When a handler redirects the player, the early
  // return below keeps playing_ from being cleared under the newly started clip.
  time_ = std::min(to, clip.length);
  if (!FireEvents(clip, from, time_, inclusive)) return;
  if (ended) playing_ = false;
}

bool ClipPlayer::FireEvents(const Clip& clip, double from, double to, bool inclusive) {
  // The due handlers are copied out first, because a handler may add events to this same clip and
  // so move the vector being read.
  std::vector<std::function<void()>> due;
  for (const ClipEvent& event : clip.events) {
    const bool after_from = inclusive ? event.time >= from : event.time > from;
    if (after_from && event.time <= to) due.push_back(event.handler);
  }
  const unsigned generation = generation_;
  for (const auto& handler : due) {
    handler();
    if (generation_ != generation) return false;
  }
  return true;
}

void ClipPlayer::StartClip(const std::string& name) {
  current_ = name;
  time_ = 0;
  playing_ = true;
  just_started_ = true;
  ++generation_;
}

}  // namespace engine
