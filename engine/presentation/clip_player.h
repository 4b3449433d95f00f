#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

// The simple clip player: one clip at a time, picked by name, with events at points of a clip's
// time. As with the classic player, playing the clip that is already playing does not rewind it
// (Rewind does). A clip that does not loop stops at its end.
class ClipPlayer : public Cloneable<ClipPlayer>, public Animated {
 public:
  ClipPlayer() = default;
  // Copies the clips and settings; not the playback nor the clip events, which call into the
  // listeners of the original.
  ClipPlayer(const ClipPlayer& other);

  // When set, OnEnable plays default_clip (if it names one).
  bool play_automatically = true;
  std::string default_clip;

  // Adding a clip again replaces its length and looping and keeps its events.
  void AddClip(const std::string& name, double length, bool loop = false);
  bool HasClip(const std::string& name) const { return clips_.contains(name); }
  // `handler` runs once each time the clip's time passes `time` while it plays; an event at 0
  // runs on the first advance after the clip starts. An unknown clip is logged.
  bool AddClipEvent(const std::string& clip, double time, std::function<void()> handler);

  // An unknown clip is logged and changes nothing.
  bool Play(const std::string& name);
  // Switches to `name` at once and records a fade of `fade_seconds` from the clip that played.
  bool CrossFade(const std::string& name, double fade_seconds);
  void Stop();
  void Rewind();

  bool IsPlaying() const { return playing_; }
  bool IsPlaying(const std::string& name) const { return playing_ && current_ == name; }
  // The last clip played, even once it has stopped; empty before any.
  const std::string& current_clip() const { return current_; }
  double time() const { return time_; }
  double normalized_time() const;

  bool is_fading() const { return !fading_from_.empty(); }
  const std::string& fading_from() const { return fading_from_; }
  double fade_length() const { return fade_length_; }
  double fade_progress() const;  // 0..1; 1 when no fade runs

  void OnEnable() override;
  void OnDisable() override;
  void Advance(double scaled_delta, double unscaled_delta) override;

 private:
  struct ClipEvent {
    double time;
    std::function<void()> handler;
  };
  struct Clip {
    double length = 0;
    bool loop = false;
    std::vector<ClipEvent> events;  // by time
  };

  void StartClip(const std::string& name);
  // Runs the events in (from, to], or [from, to] when `inclusive`. False when a handler changed
  // what plays, so the rest of this advance no longer applies.
  bool FireEvents(const Clip& clip, double from, double to, bool inclusive);

  std::map<std::string, Clip> clips_;
  std::string current_;
  double time_ = 0;
  bool playing_ = false;
  bool just_started_ = false;
  std::string fading_from_;
  double fade_length_ = 0;
  double fade_elapsed_ = 0;
  unsigned generation_ = 0;  // moves on each start, stop and rewind
};

}  // namespace engine
