/*
 * Checks the per-engine work queue and the dispatcher that drains it. Work goes into one of three
 * lanes, or in as a routine, from the main thread or a worker, and runs when the main thread steps
 * a frame, so the tests queue, run frames and then look. The fixture takes the queue from the
 * engine before a dispatcher exists, which lets one test hand over work too early and another swap
 * the dispatcher under the same queue. Actions capture locals by reference, so the frames that run
 * them must come before those locals go out of scope.
 */
#include "foundation/kiln_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/routine.h"
#include "foundation/managers.h"
#include "tests/support/test_support.h"

namespace corvane {
namespace {

using engine::LogLevel;

// The routine keeps a reference, so the flag has to outlive it. Building the routine does not run
// this body: the flag stays false until something resumes it.
engine::Routine SetFlag(bool& flag) {
  flag = true;
  co_return;
}

// Endless, so it may still be waiting when the test body returns; taking the shared_ptr by value
// keeps the counter alive for that long. The count goes up before the first wait, so one resumed
// frame already reads as 1.
engine::Routine CountFrames(std::shared_ptr<int> frames) {
  for (;;) {
    ++*frames;
    co_await engine::NextFrame{};
  }
}

class KilnThreadTest : public testing::HeadlessTest {
 protected:
  // Makes the dispatcher and lets it run its first frame.
  void StartDispatcher() {
    KilnThread::InitKilnThread(engine(), false);
    RunFrames(1);
  }
  KilnThread* Dispatcher() { return Find<KilnThread>(engine()); }
  MainThreadQueue& queue() { return *queue_; }

 private:
  // Fetched while the fixture is built, before StartDispatcher; the shared_ptr keeps the queue
  // valid whatever happens to a dispatcher.
  std::shared_ptr<MainThreadQueue> queue_ = KilnThread::Queue(engine());
};

TEST_F(KilnThreadTest, ActionFromAWorkerRunsOnTheMainThreadInTheNextFrame) {
  StartDispatcher();
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::thread::id> ran_on;
  std::thread worker([&, queue = &queue()] {
    queue->ExecuteInUpdate([&] { ran_on.push_back(std::this_thread::get_id()); });
  });
  worker.join();
  queue().ExecuteInUpdate([&] { ran_on.push_back(std::this_thread::get_id()); });
  EXPECT_TRUE(ran_on.empty());

  RunFrames(1);
  EXPECT_EQ(ran_on, (std::vector<std::thread::id>{main_thread, main_thread}));
  RunFrames(1);
  EXPECT_EQ(ran_on.size(), 2u);
}

TEST_F(KilnThreadTest, ActionsFromOneThreadRunInOrderAndWorkTheyQueueWaitsAFrame) {
  StartDispatcher();
  std::vector<std::string> ran;
  queue().ExecuteInUpdate([&] {
    ran.push_back("first");
    // Queued while the first batch is running: it must land in the next frame's batch, or an
    // action that requeues itself could keep a frame from ending.
    queue().ExecuteInUpdate([&] { ran.push_back("queued by first"); });
  });
  queue().ExecuteInUpdate([&] { ran.push_back("second"); });

  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
}

TEST_F(KilnThreadTest, AFailingActionIsLoggedAndTheRestOfItsBatchStillRuns) {
  StartDispatcher();
  testing::LogCapture log;
  std::vector<std::string> ran;
  queue().ExecuteInUpdate([&] { ran.push_back("before"); });
  queue().ExecuteInUpdate([] { throw std::runtime_error("the powder got wet"); });
  queue().ExecuteInUpdate([&] { ran.push_back("after"); });

  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the powder got wet"));
  RunFrames(1);
  EXPECT_EQ(ran.size(), 2u);
  // Still one error after a second frame: the action that threw was taken off the queue and is not
  // tried again.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(KilnThreadTest, AnEmptyActionIsRefusedByName) {
  StartDispatcher();
  using Lane = void (MainThreadQueue::*)(MainThreadQueue::Action);
  for (const Lane lane : {&MainThreadQueue::ExecuteInUpdate, &MainThreadQueue::ExecuteInLateUpdate,
                          &MainThreadQueue::ExecuteInFixedUpdate}) {
    try {
      (queue().*lane)(MainThreadQueue::Action());
      ADD_FAILURE() << "an empty action was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("action"), std::string::npos) << error.what();
    }
  }
  testing::LogCapture log;
  RunFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(KilnThreadTest, LateActionsRunAfterTheFrameAndFixedOnesInAFixedStep) {
  StartDispatcher();
  std::vector<std::string> ran;
  bool fixed_ran_in_fixed_step = false;
  // Late goes in before update, so the order checked below must come from the lanes and not from
  // the order of queueing.
  queue().ExecuteInLateUpdate([&] { ran.push_back("late"); });
  queue().ExecuteInUpdate([&] { ran.push_back("update"); });
  queue().ExecuteInFixedUpdate([&] {
    ran.push_back("fixed");
    fixed_ran_in_fixed_step = engine().time().in_fixed_step();
  });

  // A given frame need not hold a fixed step, so the test runs until three actions have reported
  // instead of counting frames.
  ASSERT_TRUE(engine().RunUntil([&] { return ran.size() == 3; }, 10));
  const auto late = std::find(ran.begin(), ran.end(), "late");
  const auto update = std::find(ran.begin(), ran.end(), "update");
  EXPECT_LT(update, late);
  EXPECT_TRUE(fixed_ran_in_fixed_step);
}

TEST_F(KilnThreadTest, RoutineBeforeAnyDispatcherIsDroppedWithAWarning) {
  ASSERT_EQ(Dispatcher(), nullptr);
  testing::LogCapture log;
  bool started = false;
  queue().ExecuteCoroutine(SetFlag(started));
  RunFrames(2);
  EXPECT_FALSE(started);
  EXPECT_EQ(engine().Find(KilnThread::kObjectName), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  StartDispatcher();  // dropped, not kept for a later dispatcher
  RunFrames(2);
  EXPECT_FALSE(started);
}

TEST_F(KilnThreadTest, ASecondInitMakesNoSecondDispatcher) {
  StartDispatcher();
  KilnThread* const first = Dispatcher();
  ASSERT_NE(first, nullptr);
  KilnThread::InitKilnThread(engine(), false);
  RunFrames(1);
  EXPECT_EQ(Dispatcher(), first);
  EXPECT_EQ(engine().CountLive<KilnThread>(), 1);
  ASSERT_NE(engine().Find(KilnThread::kObjectName), nullptr);
  EXPECT_EQ(engine().Find(KilnThread::kObjectName)->GetComponent<KilnThread>(), first);
}

TEST_F(KilnThreadTest, HandedOverRoutineStartsAtTheNextDrainAndSurvivesASceneLoad) {
  engine().RegisterScene("saloon", [](engine::Engine& e) { e.CreateObject("bar"); });
  engine().RegisterScene("street", [](engine::Engine& e) { e.CreateObject("trough"); });
  engine().LoadSceneNow("saloon");
  StartDispatcher();

  const auto frames = std::make_shared<int>(0);
  std::thread worker([&] { queue().ExecuteCoroutine(CountFrames(frames)); });
  worker.join();
  EXPECT_EQ(*frames, 0);

  RunFrames(1);
  EXPECT_EQ(*frames, 1);

  engine().LoadScene("street");
  RunFrames(3);
  ASSERT_EQ(engine().active_scene(), "street");
  EXPECT_EQ(engine().Find("bar"), nullptr);
  EXPECT_NE(engine().Find(KilnThread::kObjectName), nullptr);
  // One count from the first drain plus three more frames gives 4, so the routine missed no frame
  // while the scenes changed.
  EXPECT_EQ(*frames, 4);
}

TEST_F(KilnThreadTest, ManyThreadsManyActionsEachRunOnceInTheirThreadsOrder) {
  StartDispatcher();
  constexpr int kThreads = 8;
  constexpr int kActions = 2000;
  std::vector<std::vector<int>> ran(kThreads);  // touched by the main thread only
  std::atomic<int> threads_done{0};
  std::vector<std::thread> workers;
  for (int thread = 0; thread < kThreads; ++thread) {
    workers.emplace_back([&, thread] {
      for (int action = 0; action < kActions; ++action) {
        // The thread and action numbers are copied because the action runs after the loop has
        // moved on; `ran` outlives the drain and can be a reference.
        queue().ExecuteInUpdate([&ran, thread, action] { ran[thread].push_back(action); });
      }
      ++threads_done;
    });
  }
  // Drain while the workers are still queueing.
  while (threads_done.load() < kThreads) RunFrames(1);
  for (std::thread& worker : workers) worker.join();
  // A worker counts itself done after its last queueing, so its final actions may still be waiting
  // when the loop above stops; these frames drain them.
  RunFrames(2);

  std::vector<int> expected(kActions);
  for (int action = 0; action < kActions; ++action) expected[action] = action;
  for (int thread = 0; thread < kThreads; ++thread) {
    // Comparing with 0 to 1999 catches a lost, repeated or reordered action at once.
    EXPECT_EQ(ran[thread], expected) << "thread " << thread;
  }
}

TEST_F(KilnThreadTest, TwoEnginesNeverRunEachOthersWork) {
  StartDispatcher();
  const testing::TempDir other_folder;
  engine::HeadlessBackend other_backend;
  // Declared after the folder and the backend it uses, so it is destroyed before them.
  engine::Engine other(other_backend, testing::TestPlatformSettings(other_folder.str()));
  KilnThread::InitKilnThread(other, false);
  bool ran_here = false;
  bool ran_there = false;
  queue().ExecuteInUpdate([&] { ran_here = true; });
  KilnThread::Queue(other)->ExecuteInUpdate([&] { ran_there = true; });
  other.RunFrames(2);
  EXPECT_TRUE(ran_there);
  EXPECT_FALSE(ran_here) << "the other engine's dispatcher ran this engine's work";
  RunFrames(1);
  EXPECT_TRUE(ran_here);
}

TEST_F(KilnThreadTest, DisablingTheDispatcherClearsItAndALaterInitMakesANewOne) {
  StartDispatcher();
  KilnThread* const first = Dispatcher();
  engine::GameObject* const object = engine().Find(KilnThread::kObjectName);
  ASSERT_NE(object, nullptr);
  object->SetActive(false);
  EXPECT_EQ(Dispatcher(), nullptr);

  KilnThread::InitKilnThread(engine(), false);
  KilnThread* const second = Dispatcher();
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, first);
  bool ran = false;
  // This is the queue the fixture took before the first dispatcher existed. The new dispatcher
  // drains it, so the queue belongs to the engine and outlasts a dispatcher.
  queue().ExecuteInUpdate([&] { ran = true; });
  RunFrames(1);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace corvane
