#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/sdl/clip_synth.h"
#include "engine/sdl/mixer_audio_sink.h"
#include "tests/engine_sdl/scoped_env.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::ScopedEnv;
using engine::sdl::MixerAudioSink;
using engine::sdl::SynthesizeClip;
using engine::sdl::SynthesizedLength;

int Peak(const engine::sdl::SynthesizedClip& clip) {
  int peak = 0;
  for (const std::int16_t s : clip.samples) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

TEST(ClipSynthTest, EachNameGivesItsOwnSoundEveryTime) {
  const char* const names[] = {"sfx/shoot_1", "sfx/load_1", "sfx/shield_1", "sfx/player_hit_1",
                               "sfx/lamp_on_1"};
  std::vector<engine::sdl::SynthesizedClip> made;
  for (const char* name : names) {
    const auto clip = SynthesizeClip(name, false, 22050);
    EXPECT_EQ(clip.samples, SynthesizeClip(name, false, 22050).samples) << name;
    EXPECT_NEAR(clip.seconds(), SynthesizedLength(name, false), 1e-3) << name;
    EXPECT_GE(clip.seconds(), 0.08);
    EXPECT_LE(clip.seconds(), 0.36);
    EXPECT_GT(Peak(clip), 3000) << name;        // audible
    EXPECT_EQ(clip.samples.back(), 0) << name;  // ends without a click
    for (const auto& other : made) EXPECT_NE(clip.samples, other.samples) << name;
    made.push_back(clip);
  }
}

TEST(ClipSynthTest, ThemesAreQuietSeamlessLoops) {
  const auto loop = SynthesizeClip("music/theme", true, 22050);
  EXPECT_EQ(loop.samples, SynthesizeClip("music/theme", true, 22050).samples);
  EXPECT_NEAR(loop.seconds(), SynthesizedLength("music/theme", true), 1e-3);
  EXPECT_GT(Peak(loop), 500);
  EXPECT_LT(Peak(loop), 4000);
  // The step from the last sample back to the first is no bigger than a step inside.
  int largest_step = 0;
  for (std::size_t i = 1; i < loop.samples.size(); ++i) {
    largest_step = std::max(largest_step, std::abs(loop.samples[i] - loop.samples[i - 1]));
  }
  EXPECT_LE(std::abs(loop.samples.front() - loop.samples.back()), largest_step);
}

// The channel rules every sink follows, silent or not.
void CheckChannelRules(MixerAudioSink& sink) {
  const int effect = sink.CreateChannel();
  const int theme = sink.CreateChannel();
  EXPECT_NE(effect, theme);
  sink.SetClip(effect, "sfx/shoot_1");
  sink.SetClip(theme, "music/theme");
  sink.SetLoop(theme, true);
  sink.SetVolume(theme, 0.5f);
  EXPECT_FALSE(sink.IsPlaying(effect));

  sink.Play(effect);
  sink.Play(theme);
  EXPECT_TRUE(sink.IsPlaying(effect));
  EXPECT_TRUE(sink.IsPlaying(theme));
  sink.PlayOneShot(effect, "sfx/load_1", 1);
  sink.PlayOneShot(effect, "sfx/load_1", 0.5f);  // overlapping one-shots of one channel

  // A clip ends by itself after its length; a loop plays on.
  sink.Advance(SynthesizedLength("sfx/shoot_1", false) + 0.01);
  EXPECT_FALSE(sink.IsPlaying(effect));
  EXPECT_TRUE(sink.IsPlaying(theme));

  sink.Pause(theme);
  EXPECT_FALSE(sink.IsPlaying(theme));
  sink.PauseAll(true);
  sink.PauseAll(false);
  EXPECT_FALSE(sink.IsPlaying(theme));  // still paused on its own
  sink.Resume(theme);
  EXPECT_TRUE(sink.IsPlaying(theme));

  sink.SetMute(theme, true);
  EXPECT_TRUE(sink.IsPlaying(theme));  // muted is still playing
  sink.Stop(theme);
  EXPECT_FALSE(sink.IsPlaying(theme));
  sink.ReleaseChannel(effect);
  sink.ReleaseChannel(theme);
  EXPECT_FALSE(sink.IsPlaying(theme));
}

TEST(MixerAudioSinkTest, WithoutADeviceItIsSilentAndKeepsTheRules) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  MixerAudioSink sink(true);
  EXPECT_TRUE(sink.silent());
  CheckChannelRules(sink);
  EXPECT_EQ(sink.sounds_made(), 0);  // nothing is synthesized for a silent sink
}

TEST(MixerAudioSinkTest, OnADeviceItSynthesizesEachClipOnce) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixerAudioSink sink(true);
  if (sink.silent()) GTEST_SKIP() << "no dummy audio driver in this SDL build";
  CheckChannelRules(sink);
  // sfx/shoot_1 and sfx/load_1 once each, and the theme's loop.
  EXPECT_EQ(sink.sounds_made(), 3);
}

}  // namespace
