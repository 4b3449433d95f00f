/*
 * Checks the coroutine routines that components run: when they resume, what ends them and how they
 * wait for one another. A routine is started through its host component, runs at once up to its
 * first wait and is then resumed as RunFrames steps the engine. The routines append words to a
 * list, usually the host's steps, so one comparison shows both what ran and in which order. A
 * RoutineHandle stays usable after its routine has ended and reports whether it is still running.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::HeadlessTest;
using corvane::testing::LogCapture;
using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;

// A component with nothing of its own but a log, so that routines have a host to belong to and a
// place to write.
struct Host : Component {
  std::vector<std::string> steps;
};

class RoutineTest : public HeadlessTest {
 protected:
  Host& host = engine().CreateObject("host").AddComponent<Host>();
  // Bound to the host's own vector, so it must be declared after host, and neither may be used
  // once the host has been destroyed.
  std::vector<std::string>& steps = host.steps;
};

// The coroutine keeps the host by reference across its wait, so the host has to outlive it.
Routine Seconds(Host& host, double seconds) {
  host.steps.push_back("begin");
  co_await engine::WaitForSeconds{seconds};
  host.steps.push_back("end");
}

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWait) {
  const RoutineHandle handle = host.StartRoutine(Seconds(host, 0.1));
  EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(handle.IsRunning());
  RunFrames(5);  // 5/60 s < 0.1 s
  EXPECT_EQ(steps.size(), 1u);
  // The sixth frame brings the total to 6/60 = 0.1 s, and the routine finishes in that frame.
  RunFrames(1);
  EXPECT_EQ(steps.back(), "end");
  EXPECT_FALSE(handle.IsRunning());
}

// Three waits that are over as soon as they begin still cost one frame each, so a loop around such
// a wait cannot spin within a single frame.
TEST_F(RoutineTest, ZeroWaitsResumeNoEarlierThanTheNextFrame) {
  // The host is passed as a parameter because parameters live in the coroutine's own frame. A
  // lambda's captures stay in the lambda object, which would have to outlive the routine.
  auto routine = [](Host& h) -> Routine {
    co_await engine::WaitForSeconds{0};
    h.steps.push_back("seconds");
    co_await engine::WaitUntil{[] { return true; }};
    h.steps.push_back("until");
    co_await engine::WaitWhile{[] { return false; }};
    h.steps.push_back("while");
  };
  host.StartRoutine(routine(host));
  EXPECT_TRUE(steps.empty());
  for (const char* expected : {"seconds", "until", "while"}) {
    RunFrames(1);
    EXPECT_EQ(steps.back(), expected);
  }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledAndFixedWaitsButNotUnscaledOnes) {
  auto scaled = [](Host& h) -> Routine {
    co_await engine::WaitForSeconds{0.5};
    h.steps.push_back("scaled");
  };
  auto fixed = [](Host& h) -> Routine {
    co_await engine::WaitForFixedStep{};
    h.steps.push_back("fixed");
  };
  auto unscaled = [](Host& h) -> Routine {
    co_await engine::WaitForSecondsRealtime{0.5};
    h.steps.push_back("unscaled");
  };
  auto frames = [](Host& h) -> Routine {
    co_await engine::NextFrame{};
    h.steps.push_back("frame");
  };
  engine().time().set_time_scale(0);
  host.StartRoutine(scaled(host));
  host.StartRoutine(fixed(host));
  host.StartRoutine(unscaled(host));
  host.StartRoutine(frames(host));
  // A whole second of real time passes, enough for the 0.5 s realtime wait, while scaled time
  // stands still. The 31 frames after the scale returns to 1 give 0.517 s, and the fixed step
  // comes well before the scaled wait ends.
  RunFrames(60);
  EXPECT_EQ(steps, (std::vector<std::string>{"frame", "unscaled"}));
  engine().time().set_time_scale(1);
  RunFrames(31);
  EXPECT_EQ(steps, (std::vector<std::string>{"frame", "unscaled", "fixed", "scaled"}));
}

// Deactivating the host ends its routines at once and for good, so the count stays at 2 after
// reactivation. Destroying it takes effect at the end of the frame, which allows one last tick,
// the third.
TEST_F(RoutineTest, StopsWithItsHostAndIsNeverResumedAfter) {
  std::vector<std::string> ticks;  // outlives the host
  auto forever = [&ticks](Host&) -> Routine {
    for (;;) {
      co_await engine::NextFrame{};
      ticks.push_back("tick");
    }
  };
  const RoutineHandle by_deactivation = host.StartRoutine(forever(host));
  RunFrames(2);
  EXPECT_EQ(ticks.size(), 2u);
  host.game_object().SetActive(false);
  EXPECT_FALSE(by_deactivation.IsRunning());
  host.game_object().SetActive(true);
  RunFrames(3);
  EXPECT_EQ(ticks.size(), 2u) << "reactivating the host does not bring the routine back";

  const RoutineHandle by_destroy = host.StartRoutine(forever(host));
  engine().Destroy(host.game_object());
  RunFrames(1);  // still alive this frame: ticks once, then goes at the end of the frame
  EXPECT_FALSE(by_destroy.IsRunning());
  EXPECT_EQ(ticks.size(), 3u);
  RunFrames(3);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(RoutineTest, StopByHandleOrAllOfAHost) {
  // The tag is taken by value, so that the string lives in the coroutine's frame; a reference to
  // the temporary would dangle after the first wait.
  auto forever = [](Host& h, std::string tag) -> Routine {
    for (;;) {
      co_await engine::NextFrame{};
      h.steps.push_back(tag);
    }
  };
  const RoutineHandle a = host.StartRoutine(forever(host, "a"));
  const RoutineHandle b = host.StartRoutine(forever(host, "b"));
  // Stopped before any frame has run, so "a" never reaches the list, while its neighbour on the
  // same host carries on.
  host.StopRoutine(a);
  RunFrames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"b"}));
  host.StopAllRoutines();
  RunFrames(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(b.IsRunning());
  host.StopRoutine(a);  // stopping twice does nothing
}

// A routine cannot be torn down in the middle of its own code, so the statement after
// SetActive(false) still runs, and the next wait is where it ends.
TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnHostEndsAtItsNextWait) {
  auto self_stop = [](Host& h) -> Routine {
    co_await engine::NextFrame{};
    h.game_object().SetActive(false);
    h.steps.push_back("after-deactivate");
    co_await engine::NextFrame{};
    h.steps.push_back("never");
  };
  const RoutineHandle handle = host.StartRoutine(self_stop(host));
  RunFrames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"after-deactivate"}));
  EXPECT_FALSE(handle.IsRunning());
}

// A parent can await a child directly or through the handle of one started separately. The direct
// child begins in the same call, before any frame. A child waits 0.05 s, about 3 frames, so ten
// frames leave room for both and the hand-overs between them.
TEST_F(RoutineTest, AwaitsAnotherRoutine) {
  auto child = [](Host& h) -> Routine {
    h.steps.push_back("child-begin");
    co_await engine::WaitForSeconds{0.05};
    h.steps.push_back("child-end");
  };
  auto parent = [child](Host& h) -> Routine {
    co_await child(h);
    h.steps.push_back("parent-after-child");
    const RoutineHandle handle = h.StartRoutine(child(h));
    co_await handle;
    h.steps.push_back("parent-after-handle");
    co_await RoutineHandle();  // an empty handle is already over
    h.steps.push_back("parent-done");
  };
  host.StartRoutine(parent(host));
  EXPECT_EQ(steps, (std::vector<std::string>{"child-begin"}));
  RunFrames(10);
  EXPECT_EQ(steps, (std::vector<std::string>{"child-begin", "child-end", "parent-after-child",
                                             "child-begin", "child-end", "parent-after-handle",
                                             "parent-done"}));
}

// Being stopped counts as being over for whoever is waiting; otherwise the waiter would hang for
// good. The two frames before the stop show that it really was waiting.
TEST_F(RoutineTest, AWaiterResumesWhenTheAwaitedRoutineIsStopped) {
  auto forever = [](Host&) -> Routine {
    for (;;) co_await engine::NextFrame{};
  };
  const RoutineHandle endless = host.StartRoutine(forever(host));
  auto waiter = [endless](Host& h) -> Routine {
    co_await endless;
    h.steps.push_back("released");
  };
  host.StartRoutine(waiter(host));
  RunFrames(2);
  EXPECT_TRUE(steps.empty());
  host.StopRoutine(endless);
  RunFrames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"released"}));
}

// The exception is caught by the engine and logged as an error with its message. The healthy
// routine, on the same host and started after the faulty one, still gets its three frames.
TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  LogCapture log;
  auto faulty = [](Host& h) -> Routine {
    co_await engine::NextFrame{};
    h.steps.push_back("before-throw");
    throw std::runtime_error("routine broke");
  };
  auto healthy = [](Host& h) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await engine::NextFrame{};
      h.steps.push_back("healthy");
    }
  };
  const RoutineHandle bad = host.StartRoutine(faulty(host));
  host.StartRoutine(healthy(host));
  RunFrames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "healthy"), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "routine broke"));
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedEveryFrame) {
  int counter = 0;
  auto until = [&counter](Host& h) -> Routine {
    co_await engine::WaitUntil{[&counter] { return counter >= 3; }};
    h.steps.push_back("reached");
  };
  host.StartRoutine(until(host));
  for (int frame = 0; frame < 5; ++frame) {
    // Raised before the frame runs, so the condition first holds in the pass with frame = 2, when
    // counter is 3, and the routine must finish in that same frame.
    ++counter;
    RunFrames(1);
    EXPECT_EQ(steps.size(), counter >= 3 ? 1u : 0u) << "frame " << frame;
  }
  // A finished routine leaves the engine's list and is not kept as a dead entry.
  EXPECT_EQ(engine().routines().running_count(), 0u);
}

}  // namespace
