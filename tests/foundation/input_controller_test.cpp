/*
 * Drives an input controller with scripted touches, mouse buttons and keys, frame by frame, and
 * checks which listeners hear what, and when. Script entries are queued under frame numbers,
 * RunFrames plays them, and listeners turn the records they get into strings that are mostly
 * compared as whole lists, so order and absence are tested as much as content. Several tests also
 * register, unregister or lock, either between frames or from inside a callback, because the
 * timing of the effect differs. Frame numbers in a script count from the start of the test, so
 * they must allow for the frames already run.
 */
#include "foundation/input/input_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/managers.h"
#include "tests/foundation/ui_test_scene.h"

namespace corvane {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using testing::UiTest;

const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  // Reached only by a value outside the five cases above; the result then shows up as "?" in a
  // recorded line.
  return "?";
}

// Rounds to hundredths so that small float errors do not upset string comparison: 0.2497 gives
// "0.25", and -0.004 gives "0", not "-0".
std::string Num(float value) {
  std::ostringstream out;
  out << std::round(value * 100) / 100 + 0.0f;  // + 0 turns -0 into 0
  return out.str();
}

std::string Pair(Vec2 v) {
  return Num(v.x) + "," + Num(v.y);
}

// Hears every kind of record and writes each down as one short line, "@frame" first.
struct Recorder : engine::Component {
  std::vector<std::string> lines;
  std::int64_t first_frame = 1;  // the frame written as "@1"

  void Write(const std::string& line) {
    // With first_frame at 6, a record heard in frame 9 is written as "@4".
    const std::int64_t frame = engine().time().frame_count() - first_frame + 1;
    lines.push_back("@" + std::to_string(frame) + " " + line);
  }

  // One listener per record kind, all writing to the same list, so the lines keep the order of
  // delivery across kinds. A second call would double every line.
  void Listen(InputController& input, int ui_layer = 0) {
    input.Register(SwipeInputProcessor(*this,
                                       [this](const SwipeInputDispatch& r) {
                                         Write("swipe " + std::to_string(r.direction.x) + "," +
                                               std::to_string(r.direction.y));
                                       }),
                   ui_layer);
    input.Register(
        TapInputProcessor(*this,
                          [this](const TapInputDispatch& r) {
                            Write("tap " + Pair(r.start_position) + ">" + Pair(r.end_position));
                          }),
        ui_layer);
    input.Register(LowLevelTouchInputProcessor(*this,
                                               [this](const LowLevelTouchInputDispatch& r) {
                                                 Write(std::string("low ") + PhaseName(r.phase) +
                                                       " " + Pair(r.current_position));
                                               }),
                   ui_layer);
    input.Register(KeyInputProcessor(*this,
                                     [this](const KeyInputDispatch& r) {
                                       Write("key " + std::to_string(r.key_code));
                                     }),
                   ui_layer);
    input.Register(TouchDeltaInputProcessor(*this,
                                            [this](const TouchDeltaInputDispatch& r) {
                                              Write(std::string("delta ") + PhaseName(r.phase) +
                                                    " " + Pair(r.delta));
                                            }),
                   ui_layer);
  }
};

class InputControllerTest : public UiTest {
 protected:
  Recorder& recorder = engine().CreateObject("recorder").AddComponent<Recorder>();

  // The log is held by reference and must outlive any frame run after this call; who and also are
  // copied. The key is logged before also runs, so a callback that locks or registers still leaves
  // its own line first.
  std::shared_ptr<KeyInputListener> KeyLog(std::vector<std::string>& log, const std::string& who,
                                           int ui_layer,
                                           std::function<void(const KeyInputDispatch&)> also = {}) {
    return input->Register(
        KeyInputProcessor(recorder,
                          [&log, who, also](const KeyInputDispatch& r) {
                            log.push_back(who + ":" + std::to_string(r.key_code));
                            if (also) also(r);
                          }),
        ui_layer);
  }
};

struct ScriptCase {
  // A case's script asks for frames through the function it is given, which turns its own frame 1,
  // 2, 3 into the engine's running count.
  const char* name;
  // Frames are given from 1, as the case's own first frame.
  std::function<void(const std::function<std::int64_t(int)>& frame)> script;
  int frames;
  std::vector<std::string> expected;
};

// Within a frame the lines come as delta, then swipe or tap, then low, then key. Listen registers
// the kinds in a different order, so the order seen here is not that of registration.
TEST_F(InputControllerTest, ScriptedTouchesBecomeRecordsInKindOrder) {
  // Scripts take screen points while records come back in world units; converting here lets both
  // sides of a case use the same numbers.
  const auto at = [](Vec2 world) { return UiTest::Screen(world); };
  engine::ScriptedInput& s = script();
  const std::vector<ScriptCase> cases = {
      {"tap",
       [&](const auto& f) {
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         // Nothing is scripted for frame 2, so the resting finger gives a Stationary low record
         // and no delta. The delta is the previous position minus the current one: 0 - 0.25 =
         // -0.25.
         s.Touch(f(3), 0, TouchPhase::Ended, at({0.25f, 0}));
       },
       4,
       {"@1 low Began 0,0", "@2 low Stationary 0,0", "@3 delta Ended -0.25,0", "@3 tap 0,0>0.25,0",
        "@3 low Ended 0.25,0"}},
      {"swipe and back: one swipe, no tap",
       [&](const auto& f) {
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         // The offset from the start is (0.25, -1); the vertical part is larger, so the swipe
         // reads 0,-1. The longer move to (2, 0) that follows adds no second swipe, and the
         // release back at the start is no tap.
         s.Touch(f(2), 0, TouchPhase::Moved, at({0.25f, -1}));
         s.Touch(f(3), 0, TouchPhase::Moved, at({2, 0}));
         s.Touch(f(4), 0, TouchPhase::Ended, at({0, 0}));
       },
       4,
       {"@1 low Began 0,0", "@2 delta Moved -0.25,1", "@2 swipe 0,-1", "@2 low Moved 0.25,-1",
        "@3 delta Moved -1.75,-1", "@3 low Moved 2,0", "@4 delta Ended 2,0", "@4 low Ended 0,0"}},
      {"released exactly at the threshold: neither swipe nor tap",
       [&](const auto& f) {
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         // A distance of 0.5 counts for neither side: a tap needs less than that, a swipe more.
         s.Touch(f(2), 0, TouchPhase::Ended, at({0.5f, 0}));
       },
       2,
       {"@1 low Began 0,0", "@2 delta Ended -0.5,0", "@2 low Ended 0.5,0"}},
      {"moved exactly to the threshold: no swipe yet",
       [&](const auto& f) {
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         s.Touch(f(2), 0, TouchPhase::Moved, at({0, 0.5f}));
         // A canceled touch still gives a tap if it ends near enough to its start and has not
         // swiped.
         s.Touch(f(3), 0, TouchPhase::Canceled, at({0, 0.25f}));
       },
       3,
       {"@1 low Began 0,0", "@2 delta Moved 0,-0.5", "@2 low Moved 0,0.5",
        "@3 delta Canceled 0,0.25", "@3 tap 0,0>0,0.25", "@3 low Canceled 0,0.25"}},
      {"a held, still mouse moves every frame",
       [&](const auto& f) {
         // Unlike a resting finger, which reads as Stationary, a resting mouse button reads as
         // Moved and so also sends a delta of 0,0.
         s.MouseDown(f(1), at({1, 1}));
         s.MouseUp(f(4), at({1, 1}));
       },
       5,
       {"@1 low Began 1,1", "@2 delta Moved 0,0", "@2 low Moved 1,1", "@3 delta Moved 0,0",
        "@3 low Moved 1,1", "@4 delta Ended 0,0", "@4 tap 1,1>1,1", "@4 low Ended 1,1"}},
      {"a second finger is ignored",
       [&](const auto& f) {
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         s.Touch(f(2), 1, TouchPhase::Began, at({3, 3}));
         s.Touch(f(3), 1, TouchPhase::Moved, at({-3, 3}));
         s.Touch(f(3), 1, TouchPhase::Ended, at({-3, 3}));
         s.Touch(f(4), 0, TouchPhase::Ended, at({0, 0}));
       },
       5,
       {"@1 low Began 0,0", "@2 low Stationary 0,0", "@3 low Stationary 0,0", "@4 delta Ended 0,0",
        "@4 tap 0,0>0,0", "@4 low Ended 0,0"}},
      {"keys come last, in the list's order, once per press",
       [&](const auto& f) {
         // Digit 5 (53) is scripted before Home (278) but is reported after it, and x gives no
         // line at all. Home stays down beyond frame 1 yet is not reported again.
         s.Key(f(1), engine::key::Digit(5));
         s.KeyHold(f(1), engine::key::Home, 3);
         s.Key(f(1), engine::key::Letter('x'));
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         s.Key(f(2), engine::key::Escape);
         s.Touch(f(3), 0, TouchPhase::Ended, at({0, 0}));
       },
       3,
       {"@1 low Began 0,0", "@1 key 278", "@1 key 53", "@2 low Stationary 0,0", "@2 key 27",
        "@3 delta Ended 0,0", "@3 tap 0,0>0,0", "@3 low Ended 0,0"}},
  };
  recorder.Listen(*input);
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The next frame to run. If 5 frames have passed, first is 6, so the case's frame 1 maps to 6
    // + 1 - 1 = 6 and its frame 4 to 9.
    const std::int64_t first = engine().time().frame_count() + 1;
    recorder.lines.clear();
    recorder.first_frame = first;
    c.script([first](int frame) { return first + frame - 1; });
    RunFrames(c.frames + 1);  // and one idle frame, so cases never overlap
    EXPECT_EQ(recorder.lines, c.expected);
  }
}

TEST_F(InputControllerTest, MouseTouchUsesItsOwnIdAndDominantDirectionPrefersHorizontal) {
  int seen_id = -1;
  input->Register(LowLevelTouchInputProcessor(
                      recorder, [&](const LowLevelTouchInputDispatch& r) { seen_id = r.touch_id; }),
                  0);
  script().MouseDown(1, Screen({0, 0}));
  RunFrames(1);
  EXPECT_EQ(seen_id, InputController::kMouseTouchId);

  using D = InputDirection;
  EXPECT_EQ(InputController::GetVectorDominantDirection({1, 1}), (D{1, 0, 0}));
  EXPECT_EQ(InputController::GetVectorDominantDirection({-1, 1}), (D{-1, 0, 0}));
  // Even a zero vector yields a direction, to the right, so callers cannot use the result to
  // detect no movement.
  EXPECT_EQ(InputController::GetVectorDominantDirection({0, 0}), (D{1, 0, 0}));
  EXPECT_EQ(InputController::GetVectorDominantDirection({0.5f, 2}), (D{0, 1, 0}));
  EXPECT_EQ(InputController::GetVectorDominantDirection({0, -2}), (D{0, -1, 0}));
}

TEST_F(InputControllerTest, OnlyTheTopLayerAndLayerMinusOneHear) {
  std::vector<std::string> log;
  KeyLog(log, "base", 0);
  // Layer -1 hears keys whatever the top layer is, and does not take part in deciding which layer
  // is on top.
  KeyLog(log, "always", -1);
  script().Key(1, engine::key::Space);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"base:32", "always:32"}));

  // Registered between frames, so it takes effect at once: the top layer is 3 before another frame
  // runs. From then on layer 0 is silent until the popup is removed.
  const auto popup = KeyLog(log, "popup", 3);
  EXPECT_EQ(input->current_top_ui_layer, 3);
  log.clear();
  script().Key(2, engine::key::Space);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"always:32", "popup:32"}));

  input->Unregister(popup);
  log.clear();
  script().Key(3, engine::key::Space);
  RunFrames(1);
  EXPECT_EQ(input->current_top_ui_layer, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"base:32", "always:32"}));

  testing::LogCapture errors;
  // The first removal brought layer 3 down to no listeners and dropped its key from the map, so a
  // repeat finds nothing to count down. It logs an error and leaves the other layers' counts
  // alone.
  input->Unregister(popup);
  EXPECT_TRUE(errors.Contains(
      engine::LogLevel::Error,
      "Attempting to remove listener at ui layer 3 while there is no such key registered"));
  EXPECT_EQ(input->ui_layer_to_input_listener_count, (std::map<int, int>{{0, 1}}))
      << "layer -1 is never counted";
}

TEST_F(InputControllerTest, ChangesAskedForDuringADeliveryWaitForAFixedStep) {
  std::vector<std::string> log;
  std::shared_ptr<KeyInputListener> late;
  std::shared_ptr<KeyInputListener> fleeting;
  KeyLog(log, "first", 0, [&](const KeyInputDispatch& r) {
    // Only Space makes the changes; without this check Tab, read in the same frame, would queue
    // them a second time.
    if (r.key_code != engine::key::Space) return;
    late = KeyLog(log, "late", 0);
    fleeting = KeyLog(log, "fleeting", 2);
    input->Unregister(fleeting);
  });
  script().Key(1, engine::key::Space);
  script().Key(1, engine::key::Tab);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first:32", "first:9"}))
      << "a listener registered during a walk hears nothing of that frame";
  // Both registrations are still waiting, the one already unregistered included, and the live list
  // holds just the first listener.
  EXPECT_EQ(input->key_listeners_registering, 2);
  EXPECT_EQ(input->key_input_listeners.size(), 1u);

  RunFrames(3);  // at least one fixed step
  EXPECT_EQ(input->key_listeners_registering, 0);
  ASSERT_EQ(input->key_input_listeners.size(), 2u) << "the fleeting one came and went";
  EXPECT_EQ(input->key_input_listeners[1], late);
  // The short-lived listener leaves no entry for layer 2, so the top layer is 0 again and both
  // remaining listeners can hear.
  EXPECT_EQ(input->ui_layer_to_input_listener_count, (std::map<int, int>{{0, 2}}));
  EXPECT_EQ(input->current_top_ui_layer, 0);

  log.clear();
  script().Key(5, engine::key::Escape);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first:27", "late:27"}));
}

TEST_F(InputControllerTest, ARemovalNeverOvertakesAWaitingRegistration) {
  std::vector<std::string> log;
  std::shared_ptr<KeyInputListener> waiting;
  KeyLog(log, "first", 0, [&](const KeyInputDispatch&) {
    // Registers once only; the second Space of this test would otherwise add another listener.
    if (!waiting) waiting = KeyLog(log, "waiting", 1);
  });
  script().Key(1, engine::key::Space);
  RunFrames(1);
  ASSERT_EQ(input->key_listeners_registering, 1);
  // Were this removal carried out at once, it would find no such listener, and the waiting
  // registration would then add it for good. Layer 1 would be on top and the first listener would
  // miss the second Space.
  input->Unregister(waiting);  // outside any delivery, but its registration still waits
  RunFrames(3);
  EXPECT_EQ(input->key_input_listeners.size(), 1u);
  EXPECT_EQ(input->current_top_ui_layer, 0);
  script().Key(5, engine::key::Space);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first:32", "first:32"}));
}

TEST_F(InputControllerTest, ALockSetDuringTheReadingTakesEffectNextFrame) {
  std::vector<std::string> log;
  KeyLog(log, "k", 0, [&](const KeyInputDispatch& r) {
    if (r.key_code == engine::key::Space) input->Lock();
  });
  script().Key(1, engine::key::Space);
  // Shares the frame with the Space that locks, and is still delivered; the E of the next frame is
  // not.
  script().Key(1, engine::key::Tab);
  script().Key(2, engine::key::E);
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"k:32", "k:9"}));
  input->Unlock();
  script().Key(3, engine::key::E);
  RunFrames(1);
  EXPECT_EQ(log.back(), "k:101");
}

TEST_F(InputControllerTest, OverlappingTimedLocksHoldUntilTheLongestEnds) {
  std::vector<std::string> log;
  KeyLog(log, "k", 0);
  RunFrames(1);
  input->LockInputFor(1.0f);
  input->LockInputFor(3.0f);
  EXPECT_TRUE(input->input_lock);
  script().Key(60, engine::key::Space);   // 1 s
  // The key that tells the two locks apart: the 1 s lock is over by now, and only the 3 s one
  // keeps it out.
  script().Key(150, engine::key::Space);  // 2.5 s
  RunFrames(170);
  EXPECT_TRUE(input->input_lock);
  EXPECT_TRUE(log.empty());
  script().Key(200, engine::key::Space);  // past 3 s
  RunFrames(40);
  EXPECT_FALSE(input->input_lock);
  EXPECT_EQ(log, (std::vector<std::string>{"k:32"}));
}

// Unlock resets the flag but does not cancel the timed lock, which still has most of its second
// left and sets the flag again at a fixed step.
TEST_F(InputControllerTest, APlainUnlockClearsTheLockUntilATimedOneLocksAgain) {
  RunFrames(1);
  input->LockInputFor(1.0f);
  input->Unlock();
  EXPECT_FALSE(input->input_lock);
  RunFrames(3);  // a fixed step
  EXPECT_TRUE(input->input_lock);
}

TEST_F(InputControllerTest, ATimedLockDoesNotRunOutWhileTimeStands) {
  RunFrames(1);
  input->LockInputFor(0.5f);
  engine().time().set_time_scale(0);
  // 120 frames would be about 2 s at normal speed, four times the lock, but with time scale 0 none
  // of it is used up.
  RunFrames(120);
  EXPECT_TRUE(input->input_lock);
  engine().time().set_time_scale(1);
  // About 0.33 s of the 0.5 s; the next 20 frames bring it to about 0.67 s and the lock ends.
  RunFrames(20);
  EXPECT_TRUE(input->input_lock);
  RunFrames(20);
  EXPECT_FALSE(input->input_lock);
}

TEST_F(InputControllerTest, ALockedReadingSeesNothingAndAHeldMouseResumesAsMoved) {
  recorder.Listen(*input);
  script().MouseDown(1, Screen({0, 0}));
  script().MouseUp(6, Screen({0, 0}));
  script().Key(3, engine::key::Space);
  RunFrames(1);
  input->Lock();
  // Frames 2 to 4 go unread, with the key of frame 3 among them. It is dropped, not kept for
  // later. The button is still down in frame 5, so the same touch goes on with no new Began.
  RunFrames(3);
  input->Unlock();
  RunFrames(1);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"@1 low Began 0,0", "@5 delta Moved 0,0",
                                                      "@5 low Moved 0,0"}))
      << "the key during the lock was never seen";
}

// A release while input is locked goes unread; the next press is a click of its own.
TEST_F(InputControllerTest, AReleaseDuringALockLeavesTheNextClickWhole) {
  recorder.Listen(*input);
  script().MouseDown(1, Screen({0, 0}));
  script().MouseUp(3, Screen({0, 0}));
  script().MouseDown(7, Screen({1, 1}));
  script().MouseUp(8, Screen({1, 1}));
  RunFrames(1);
  input->Lock();
  // Covers frames 2 to 4, so the release in frame 3 is missed. Frames 5 and 6 then find the button
  // up and report nothing, not even a late Ended.
  RunFrames(3);
  input->Unlock();
  RunFrames(4);
  // The press in frame 7 starts afresh at 1,1: no delta from the old position 0,0, and the tap has
  // its start at 1,1 as well.
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"@1 low Began 0,0", "@7 low Began 1,1",
                                                      "@8 delta Ended 0,0", "@8 tap 1,1>1,1",
                                                      "@8 low Ended 1,1"}));
}

}  // namespace
}  // namespace corvane
