/*
 * Checks what components see of scripted input and what an audio source sends to its sink, both on
 * the headless backend. For input, a script sets events by frame number, and a spy component
 * copies the engine's input during each Update so that the frames can be compared afterwards. For
 * audio, the recording sink keeps a list of operations to check once playing is over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::HeadlessTest;
using engine::TouchPhase;
using engine::Vec2;

// Keeps a copy of what the engine read each frame.
struct InputSpy : engine::Component {
  std::vector<engine::InputState> frames;
  // Stores a copy, since the engine's input is different in the next frame.
  void Update() override { frames.push_back(engine().input()); }
};

class ScriptedInputTest : public HeadlessTest {
 protected:
  // Created before the first frame, so frames[0] holds script frame 1.
  InputSpy& spy = engine().CreateObject("spy").AddComponent<InputSpy>();
};

TEST_F(ScriptedInputTest, TouchesPersistUntilEndedAndPhasesFollowTheScript) {
  script().Touch(1, 0, TouchPhase::Began, {10, 20});
  script().Touch(3, 0, TouchPhase::Moved, {30, 20});
  script().Touch(4, 5, TouchPhase::Began, {99, 99});
  script().Touch(5, 0, TouchPhase::Ended, {30, 25});
  RunFrames(6);
  ASSERT_EQ(spy.frames.size(), 6u);
  const auto phase = [&](int frame, std::size_t index) { return spy.frames[frame].touches[index].phase; };
  EXPECT_EQ(phase(0, 0), TouchPhase::Began);
  // Nothing is scripted for frame 2, so the touch stays and is reported as Stationary.
  EXPECT_EQ(phase(1, 0), TouchPhase::Stationary);
  EXPECT_EQ(phase(2, 0), TouchPhase::Moved);
  EXPECT_EQ(spy.frames[2].touches[0].position, (Vec2{30, 20}));
  ASSERT_EQ(spy.frames[3].touches.size(), 2u);
  EXPECT_EQ(spy.frames[3].touches[1].id, 5);
  EXPECT_EQ(phase(4, 0), TouchPhase::Ended);
  ASSERT_EQ(spy.frames[5].touches.size(), 1u) << "an ended touch is gone the frame after";
  // With the first touch gone, touch 5 moves from index 1 to index 0; follow a touch by its id,
  // not its index.
  EXPECT_EQ(spy.frames[5].touches[0].id, 5);
}

TEST_F(ScriptedInputTest, MouseButtonsAndKeysReportEdgesAndHolds) {
  script().MouseDown(1, {5, 5});
  script().MouseMove(2, {8, 9});
  script().MouseUp(3, {8, 9});
  // Held for two frames from frame 1, so the key is already up in f[2].
  script().KeyHold(1, engine::key::Space, 2);
  script().Key(2, engine::key::Escape);
  script().Text(2, "abc");
  RunFrames(4);
  const auto& f = spy.frames;
  EXPECT_TRUE(f[0].mouse_down[0] && f[0].mouse_held[0]);
  EXPECT_TRUE(!f[1].mouse_down[0] && f[1].mouse_held[0]);
  EXPECT_EQ(f[1].mouse_position, (Vec2{8, 9}));
  EXPECT_TRUE(f[2].mouse_up[0] && !f[2].mouse_held[0]);
  EXPECT_TRUE(f[0].KeyDown(engine::key::Space));
  EXPECT_TRUE(!f[1].KeyDown(engine::key::Space) && f[1].KeyHeld(engine::key::Space));
  EXPECT_FALSE(f[2].KeyHeld(engine::key::Space));
  EXPECT_TRUE(f[1].KeyDown(engine::key::Escape));
  EXPECT_EQ(f[1].text_entered, "abc");
  EXPECT_TRUE(f[2].text_entered.empty());
}

using AudioSourceTest = HeadlessTest;

TEST_F(AudioSourceTest, PlaysThroughTheRecordingSinkAndKnownLengthsEnd) {
  using Op = engine::RecordingAudioSink::Op;
  auto& recorder = backend().recorder();
  recorder.SetClipLength("short", 0.1);
  auto& source = engine().CreateObject("speaker").AddComponent<engine::AudioSource>();
  source.set_clip("short");
  source.set_volume(0.5f);
  source.Play();
  source.PlayOneShot("bang", 0.5f);
  EXPECT_TRUE(source.IsPlaying());
  // Seven frames of 1/60 s are about 0.117 s, just past the clip's 0.1 s.
  RunFrames(7);
  EXPECT_FALSE(source.IsPlaying()) << "a clip of known length ends by itself";

  source.set_clip("theme");
  source.set_loop(true);
  source.Play();
  RunFrames(100);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());

  const auto& records = recorder.records();
  // A clip that ends by itself adds no record; the only Stop is the explicit one.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].op, Op::Play);
  EXPECT_EQ(records[0].clip, "short");
  EXPECT_EQ(records[1].op, Op::OneShot);
  // The one-shot's volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(records[1].volume, 0.25f);
  EXPECT_EQ(records[2].clip, "theme");
  EXPECT_TRUE(records[2].loop);
  EXPECT_EQ(records[3].op, Op::Stop);
}

}  // namespace
