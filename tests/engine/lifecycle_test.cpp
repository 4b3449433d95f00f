/*
 * Drives a headless engine frame by frame and checks which component hooks run, on which object
 * and in what order. Recorder components append their entries to one journal shared with the
 * fixture; a test runs frames, then takes the journal, which also empties it, so a comparison
 * covers only what happened since the last take. Most comparisons are exact, so an extra hook
 * fails a test just as a lost one does. The tests that use the base fixture directly look at live
 * counts and at state kept on the engine instead of a journal.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/workers.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::HeadlessTest;
using corvane::testing::LogCapture;
using engine::Component;
using engine::GameObject;

using Journal = std::vector<std::string>;

// Writes every hook it receives into a shared journal, as "<object>.<hook>".
class Recorder : public Component {
 public:
  // Ownership is shared, so the journal lives as long as some recorder still holds it, and a late
  // OnDestroy has somewhere to write even after the fixture's own pointer is gone.
  explicit Recorder(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override {
    if (record_fixed) Note("FixedUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

  // Reads the object's name at the moment of the call. It is public so that derived classes can
  // add entries of their own, such as those from routines, under the same object name.
  void Note(const std::string& what) { journal_->push_back(name() + "." + what); }

  // Off by default because fixed steps do not line up with frames: at 1/60 s a frame and 0.02 s a
  // step, some frames have no step, and the entries would clutter exact comparisons. A test that
  // wants them sets this before the first frame.
  bool record_fixed = false;

 private:
  std::shared_ptr<Journal> journal_;
};

class LifecycleTest : public HeadlessTest {
 protected:
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();

  // The reference is to the component, not the object; tests reach the object through
  // game_object(). It must not be used once the component is destroyed, for which Ref handles
  // serve instead.
  Recorder& Make(const std::string& name, GameObject* parent = nullptr) {
    return engine().CreateObject(name, parent).AddComponent<Recorder>(journal);
  }
  Journal Take() {
    // A moved-from vector has unspecified contents, so the clear below is what makes the journal
    // empty. The vector object itself stays where it is, and the recorders' pointers to it stay
    // good.
    Journal taken = std::move(*journal);
    journal->clear();
    return taken;
  }
};

// Waking is held back until the whole scene is built. "c" gets its recorder while still active and
// is switched off afterwards, so waking components as they are added would put "c.Awake" in the
// journal.
TEST_F(LifecycleTest, SceneObjectsAllWakeInSceneOrderBeforeAnyStart) {
  engine().RegisterScene("first", [this](engine::Engine& e) {
    e.CreateObject("a").AddComponent<Recorder>(journal);
    GameObject& b = e.CreateObject("b");
    b.AddComponent<Recorder>(journal);
    GameObject& inactive = e.CreateObject("c", &b);
    inactive.AddComponent<Recorder>(journal);
    inactive.SetActive(false);
  });
  engine().LoadSceneNow("first");
  EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  EXPECT_EQ(engine().active_scene(), "first");

  // Start waits for the first frame. Each pass then goes over both objects before the next pass
  // begins, so both Starts precede either Update, and both Updates precede either LateUpdate.
  RunFrames(1);
  // 1/60 s is less than one fixed step, so the first frame has none.
  EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                             "b.LateUpdate"}));
}

// Pins where routines resume within a frame: those waiting for a fixed step right after
// FixedUpdate, those waiting for the next frame between Update and LateUpdate.
TEST_F(LifecycleTest, FrameOrderWithFixedStepsAndRoutines) {
  class Ordered : public Recorder {
   public:
    using Recorder::Recorder;
    void Start() override {
      // The base call keeps "o.Start" in the journal; the override would otherwise swallow it.
      Recorder::Start();
      StartRoutine(Frames());
      StartRoutine(Fixed());
    }
    // Waits before it notes, so the frame that starts the routine leaves no entry from it.
    engine::Routine Frames() {
      for (;;) {
        co_await engine::NextFrame{};
        Note("frame-routine");
      }
    }
    engine::Routine Fixed() {
      for (;;) {
        co_await engine::WaitForFixedStep{};
        Note("fixed-routine");
      }
    }
  };
  engine().CreateObject("o").AddComponent<Ordered>(journal).record_fixed = true;
  backend().set_frame_delta(0.02);  // exactly one fixed step per frame
  // The fixed step of this frame runs after Start, yet "fixed-routine" is not expected: a routine
  // started in Start first resumes in the next frame's step.
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"o.Awake", "o.OnEnable", "o.Start", "o.FixedUpdate", "o.Update",
                             "o.LateUpdate"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"o.FixedUpdate", "o.fixed-routine", "o.Update", "o.frame-routine",
                             "o.LateUpdate"}));
}

// Fixed steps are paid for out of scaled time. The count is compared exactly, so it would show 49
// if rounding in sixty additions of 1/60 lost the last step, while the clocks themselves are
// allowed a tiny error.
TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto& counter = engine().CreateObject("c").AddComponent<Counter>();
  RunFrames(60);  // one second: 50 fixed steps of 0.02 s
  EXPECT_EQ(counter.fixed, 50);
  EXPECT_NEAR(engine().time().time(), 1.0, 1e-9);

  // At scale zero game time stands still at 1.0 and no step is due, but the unscaled clock runs on
  // for another sixty frames to 2.0.
  engine().time().set_time_scale(0);
  RunFrames(60);
  EXPECT_EQ(counter.fixed, 50);
  EXPECT_NEAR(engine().time().time(), 1.0, 1e-9);
  EXPECT_NEAR(engine().time().unscaled_time(), 2.0, 1e-9);

  engine().time().set_time_scale(2);
  RunFrames(30);  // half a second of real time is one second of game time
  EXPECT_EQ(counter.fixed, 100);
}

TEST_F(LifecycleTest, InstantiatedTemplateWakesAtOnceAndStartsBeforeTheCreatingRoutineResumes) {
  class Spawner : public Component {
   public:
    explicit Spawner(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    void Start() override { StartRoutine(Spawn()); }
    engine::Routine Spawn() {
      // Puts the spawn in the routine phase of the second frame, after that frame's Update pass
      // and before its LateUpdate pass.
      co_await engine::NextFrame{};
      engine().Instantiate(
          [this](GameObject& made) { made.AddComponent<Recorder>(journal_); },
          engine::Vec3{1, 2, 0}, "spawned");
      journal_->push_back("spawner.after-instantiate");
      co_await engine::NextFrame{};
      journal_->push_back("spawner.resumed");
    }

   private:
    std::shared_ptr<Journal> journal_;
  };
  engine().CreateObject("spawner").AddComponent<Spawner>(journal);
  RunFrames(1);
  Take();
  // The spawn happens before this frame's LateUpdate pass, and still no "spawned.LateUpdate"
  // appears, because the new object has not had its Start.
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"spawned.Awake", "spawned.OnEnable", "spawner.after-instantiate"}))
      << "a fresh object gets no per-frame callbacks before its Start";
  RunFrames(1);
  const Journal third = Take();
  // A fatal check, since the lines below index the journal. It asks only for a minimum size
  // because entries from later in the frame may follow the three of interest.
  ASSERT_GE(third.size(), 3u);
  EXPECT_EQ(third[0], "spawned.Start");
  EXPECT_EQ(third[1], "spawned.Update");
  EXPECT_EQ(third[2], "spawner.resumed");
  EXPECT_EQ(engine().Find("spawned")->world_position(), (engine::Vec3{1, 2, 0}));
}

// Switching an object off reaches its children and takes effect within the call, with no frame
// needed. Disabling a component touches that component alone, so the child keeps updating when
// only the parent's recorder is disabled.
TEST_F(LifecycleTest, ActivationTogglesEnableAndDisableThroughTheHierarchy) {
  Recorder& parent = Make("parent");
  Make("child", &parent.game_object());
  RunFrames(1);
  Take();

  parent.game_object().SetActive(false);
  EXPECT_EQ(Take(), (Journal{"parent.OnDisable", "child.OnDisable"}));
  // By default a lookup passes over inactive objects, here one that is inactive only through its
  // parent; the second argument lets them in.
  EXPECT_FALSE(engine().Find("child"));
  EXPECT_TRUE(engine().Find("child", true));
  RunFrames(1);
  EXPECT_TRUE(Take().empty());

  parent.game_object().SetActive(true);
  // Activation repeats OnEnable but not Awake, and the later frame shows no second Start for the
  // child.
  EXPECT_EQ(Take(), (Journal{"parent.OnEnable", "child.OnEnable"}));

  parent.set_enabled(false);
  EXPECT_EQ(Take(), (Journal{"parent.OnDisable"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"child.Update", "child.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnlyWhenActivated) {
  GameObject& object = engine().CreateObject("later");
  // Must come before the recorder is added, so that the component is never on an active object
  // until the test activates it. The two frames that follow show that time alone does not wake it.
  object.SetActive(false);
  object.AddComponent<Recorder>(journal);
  RunFrames(2);
  EXPECT_TRUE(Take().empty());
  object.SetActive(true);
  EXPECT_EQ(Take(), (Journal{"later.Awake", "later.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredIdempotentAndClearsHandles) {
  Recorder& parent = Make("parent");
  Recorder& child = Make("child", &parent.game_object());
  // Handles notice the destruction of their target and then read as empty, which plain references
  // cannot do.
  engine::Ref<GameObject> parent_ref(parent.game_object());
  engine::Ref<Recorder> child_ref(child);
  RunFrames(1);
  Take();

  struct Killer : Component {
    engine::Ref<GameObject> target;
    void Update() override {
      // The check matters in later frames: the killer goes on updating after its target has gone,
      // and get() then gives null. Within this call the object is still whole, so destroying it a
      // second time is allowed and must not lead to a second OnDestroy.
      if (GameObject* t = target.get()) {
        engine().Destroy(*t);
        engine().Destroy(*t);
      }
    }
  };
  // Created last, so its Update comes after those of parent and child. It starts and updates
  // within the next frame, which is therefore the frame of the kill.
  engine().CreateObject("killer").AddComponent<Killer>().target = parent_ref;
  RunFrames(1);
  // Teardown runs in two directions: OnDisable goes from parent to child, then OnDestroy from
  // child to parent, so a child never outlives its parent's OnDestroy.
  const Journal frame = Take();
  // Still updated this frame (the kill came later in the same pass), then torn down at its end.
  EXPECT_EQ(frame, (Journal{"parent.Update", "child.Update", "parent.LateUpdate",
                            "child.LateUpdate", "parent.OnDisable", "child.OnDisable",
                            "child.OnDestroy", "parent.OnDestroy"}));
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_EQ(engine().Find("parent", true), nullptr);
  RunFrames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSecondsAndSingleComponentsGo) {
  Recorder& timed = Make("timed");
  engine().Destroy(timed.game_object(), 0.5);
  // At 1/60 s a frame, 29 frames make about 0.483 s and 31 make about 0.517 s. The checks stay off
  // the exact 0.5 s at frame 30, where rounding could decide either way.
  RunFrames(29);
  EXPECT_NE(engine().Find("timed"), nullptr);
  RunFrames(2);
  EXPECT_EQ(engine().Find("timed"), nullptr);

  GameObject& holder = engine().CreateObject("holder");
  Recorder& lone = holder.AddComponent<Recorder>(journal);
  engine::Ref<Recorder> lone_ref(lone);
  Take();
  // Destroying a component is deferred like destroying an object: the handle holds until the frame
  // has run, and the object that carried it remains.
  engine().Destroy(lone);
  EXPECT_TRUE(lone_ref);
  RunFrames(1);
  EXPECT_FALSE(lone_ref);
  EXPECT_EQ(holder.GetComponent<Recorder>(), nullptr);
  EXPECT_NE(engine().Find("holder"), nullptr);
}

// A name finds the first live object made under it, in creation order, through renames, destroys
// and copies, the way it would if every object were looked at.
TEST_F(LifecycleTest, FindByNameFollowsRenamesDestroysAndCreationOrder) {
  GameObject& first = engine().CreateObject("twin");
  GameObject& second = engine().CreateObject("twin");
  GameObject& other = engine().CreateObject("other");
  EXPECT_EQ(engine().Find("twin"), &first);

  // An inactive object steps aside for the next one of that name but keeps its place, so it comes
  // first again once it is active or once inactive objects are asked for.
  first.SetActive(false);
  EXPECT_EQ(engine().Find("twin"), &second);
  EXPECT_EQ(engine().Find("twin", true), &first);
  first.SetActive(true);

  // Renamed into the name, an older object is found before a newer one.
  second.set_name("gone");
  other.set_name("twin");
  EXPECT_EQ(engine().Find("gone"), &second);
  EXPECT_EQ(engine().Find("twin"), &first);
  // The name passes on at once, although the object itself is torn down only when the frame runs;
  // the frame must not change the answer.
  engine().Destroy(first);
  EXPECT_EQ(engine().Find("twin"), &other);
  RunFrames(1);
  EXPECT_EQ(engine().Find("twin"), &other);
  other.set_name("renamed");
  EXPECT_EQ(engine().Find("twin"), nullptr);
  EXPECT_EQ(engine().Find("renamed"), &other);

  // The copy takes the name of its source. While both live the older source would be found first,
  // so the source is destroyed before the copy is looked up.
  const GameObject& copy = engine().Instantiate(second);
  engine().Destroy(second);
  RunFrames(1);
  EXPECT_EQ(engine().Find("gone"), &copy);
  EXPECT_EQ(engine().Find("nobody", true), nullptr);
}

// Each pass visits objects in creation order and each object's components in order, however late
// they started; a class without a hook of its own is simply not visited for it.
TEST_F(LifecycleTest, PassesKeepCreationOrderWhateverTheOrderOfStarts) {
  struct OnlyLate : Component {
    std::shared_ptr<Journal> journal;
    void LateUpdate() override { journal->push_back(name() + ".only-late"); }
  };
  struct Idle : engine::Cloneable<Idle> {};
  Recorder& first = Make("first");
  // Switched off before any frame has run, so "second" starts a frame earlier than "first". Passes
  // ordered by start time would then visit "second" first and fail the comparison below.
  first.game_object().SetActive(false);
  Make("second");
  engine().CreateObject("idle").AddComponent<Idle>();
  RunFrames(1);
  first.game_object().SetActive(true);
  // The journal is handed over before the next frame, since LateUpdate uses the pointer without a
  // check.
  first.game_object().AddComponent<OnlyLate>().journal = journal;
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"first.Start", "first.Update", "second.Update", "first.LateUpdate",
                             "first.only-late", "second.LateUpdate"}));

  // A copy keeps its hooks, and takes part after every object made before it.
  GameObject& original = engine().CreateObject("original");
  original.AddComponent<Idle>();
  original.SetActive(false);
  engine().Instantiate(original);
  Make("last");
  RunFrames(1);
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"first.Update", "second.Update", "last.Update", "first.LateUpdate",
                             "first.only-late", "second.LateUpdate", "last.LateUpdate"}));
}

// A hook comes from the class however it got there: inherited from a base that has one, or
// overridden where the engine cannot look (privately), it is still called.
struct UpdateCounter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};
struct InheritsItsUpdate : UpdateCounter {};
class HidesItsUpdate : public Component {
 public:
  int updates = 0;

 private:
  // Access is checked against the type a call is made through, so a virtual call through the base
  // reaches this override although it is private here.
  void Update() override { ++updates; }
};
// Checked while compiling, so a wrong hook mask breaks the build. The base class itself must count
// as having no hooks, and equality in the two cases below rules out any extra hook bit.
static_assert(engine::HooksOf<Component>() == 0);
static_assert(engine::HooksOf<InheritsItsUpdate>() == engine::kUpdateHook);
static_assert(engine::HooksOf<HidesItsUpdate>() == engine::kUpdateHook);

TEST_F(LifecycleTest, HooksInheritedOrPrivateAreStillCalled) {
  auto& inherited = engine().CreateObject("inherited").AddComponent<InheritsItsUpdate>();
  auto& hidden = engine().CreateObject("hidden").AddComponent<HidesItsUpdate>();
  RunFrames(2);
  // Two frames give two updates, because an object gets its first Update in the same frame as its
  // Start.
  EXPECT_EQ(inherited.updates, 2);
  EXPECT_EQ(hidden.updates, 2);
}

// A scene load asked for at once from a callback tears the scene down under the running pass: the
// callback's own object stays in memory until the pass is over, and nothing of the old scene is
// called again.
TEST_F(LifecycleTest, SceneLoadFromInsideAPassEndsTheOldSceneSafely) {
  struct Loader : Component {
    // Points at a counter in the test's own frame, since the component is gone by the time the
    // count is checked.
    int* updates = nullptr;
    void Update() override {
      engine().LoadSceneNow("next");
      ++*updates;  // its own object is gone from the scene, still in memory until the pass ends
      (void)game_object().name();
    }
  };
  engine().RegisterScene("next", [this](engine::Engine& e) {
    e.CreateObject("fresh").AddComponent<Recorder>(journal);
  });
  int updates = 0;
  // Created before "after", so the load happens before "after" has had its turn in the pass.
  engine().CreateObject("loader").AddComponent<Loader>().updates = &updates;
  Make("after");
  RunFrames(1);
  EXPECT_EQ(updates, 1);
  Journal first = Take();
  EXPECT_EQ(std::count(first.begin(), first.end(), "after.Update"), 0) << "destroyed before its turn";
  EXPECT_EQ(std::count(first.begin(), first.end(), "after.OnDestroy"), 1);
  RunFrames(1);
  // The new scene woke during the previous frame but starts only in this one; its objects do not
  // join the pass that loaded them.
  EXPECT_EQ(Take(), (Journal{"fresh.Start", "fresh.Update", "fresh.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndRaisesTheLoadedEvent) {
  std::vector<std::string> loaded;
  engine().scene_loaded_event.Add([&](const std::string& name) { loaded.push_back(name); });
  engine().RegisterScene("one", [this](engine::Engine& e) {
    e.CreateObject("kept").AddComponent<Recorder>(journal);
    // Finding "kept" here shows that objects can be looked up by name while the scene is still
    // being built.
    e.DontDestroyOnLoad(*e.Find("kept"));
    e.CreateObject("dropped").AddComponent<Recorder>(journal);
  });
  engine().RegisterScene("two", [this](engine::Engine& e) {
    e.CreateObject("fresh").AddComponent<Recorder>(journal);
  });
  engine().LoadSceneNow("one");
  RunFrames(1);
  Take();

  const auto operation = engine().LoadSceneAsync("two");
  // An asynchronous load only takes note of the request. The old scene stays active until a frame
  // has run, and the returned operation reports when that is done.
  EXPECT_FALSE(operation->done);
  EXPECT_EQ(engine().active_scene(), "one");
  RunFrames(1);
  EXPECT_TRUE(operation->done);
  EXPECT_EQ(engine().active_scene(), "two");
  EXPECT_EQ(loaded, (std::vector<std::string>{"one", "two"}));
  EXPECT_NE(engine().Find("kept"), nullptr);
  EXPECT_EQ(engine().Find("dropped", true), nullptr);
  const Journal journal_after = Take();
  EXPECT_NE(std::find(journal_after.begin(), journal_after.end(), "dropped.OnDestroy"),
            journal_after.end());
  EXPECT_EQ(std::find(journal_after.begin(), journal_after.end(), "kept.OnDestroy"),
            journal_after.end());
  // The switch comes after the frame's passes. If it came earlier, the surviving "kept" would
  // still write its LateUpdate behind this entry.
  EXPECT_EQ(journal_after.back(), "fresh.OnEnable");

  LogCapture log;
  // An unknown scene is reported as an error naming it, and the current scene stays in place.
  engine().LoadScene("missing");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing"));
  RunFrames(1);
  EXPECT_EQ(engine().active_scene(), "two");
}

// A scene load waits for the files queued before it, but only once the new scene is built, and
// not for what the new scene queues itself.
TEST_F(LifecycleTest, SceneLoadWaitsForEarlierWritesAfterBuildingTheNextScene) {
  engine::BackgroundWrites& writes = engine().platform().background_writes();
  const std::string before = data_folder() + "/before";
  const std::string during = data_folder() + "/during";
  // Set on the game thread and read on this one, hence atomic, like the flag for the finished
  // frame.
  std::atomic<bool> built{false};
  engine().RegisterScene("next", [&](engine::Engine& e) {
    e.CreateObject("fresh");
    built = true;
    e.platform().background_writes().Submit(during, "queued by the new scene");
  });
  std::atomic<bool> loaded{false};
  // The background writer needs a file's lock to write it, so holding both locks decides when each
  // write can land. They are taken before anything is submitted.
  std::unique_lock stall_before(engine::FileLocks::For(before));
  std::unique_lock stall_during(engine::FileLocks::For(during));
  writes.Submit(before, "queued before the load");
  engine().LoadScene("next");
  // The frame is expected to block, so it runs on a second thread. This thread must stay free,
  // because it holds the locks and has to release them itself.
  std::thread game([&] {
    RunFrames(1);
    loaded = true;
  });
  while (!built) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(loaded) << "the frame waits for the earlier write";
  // Frees only the earlier write. If the load also waited for the new scene's own write, the join
  // would never return, as that lock is still held.
  stall_before.unlock();
  game.join();
  EXPECT_EQ(engine::ReadFile(before), "queued before the load");
  EXPECT_FALSE(engine::FileExists(during)) << "the frame ended with the new scene's write waiting";
  stall_during.unlock();
  writes.Flush();
  EXPECT_EQ(engine::ReadFile(during), "queued by the new scene");
}

TEST_F(LifecycleTest, ExceptionsEndOnlyTheFailingCallback) {
  struct Faulty : Component {
    int updates = 0;
    void Start() override { throw std::runtime_error("start broke"); }
    void Update() override {
      ++updates;
      throw std::runtime_error("update broke");
    }
  };
  LogCapture log;
  // Created before the healthy object, so its exceptions come first in each pass and would cut the
  // healthy one off if they ended the pass.
  auto& faulty = engine().CreateObject("faulty").AddComponent<Faulty>();
  Recorder& healthy = Make("healthy");
  (void)healthy;
  RunFrames(3);
  EXPECT_EQ(faulty.updates, 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Start of \"faulty\" failed: start broke"));
  // One error from Start and three from Update. A failed Start does not keep Update from running
  // in the same frame or in later ones.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "healthy.Update"), 3);
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryLiveComponent) {
  Make("a");
  RunFrames(1);
  Take();
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  int quits = 0;
  engine().quit_event.Add([&] { ++quits; });
  engine().Quit();
  // A repeated request has no further effect: one callback to the component and one event.
  engine().Quit();
  EXPECT_EQ(Take(), (Journal{"a.Pause", "a.Resume", "a.Quit"}));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(engine().quit_requested());
}

TEST_F(LifecycleTest, LookupsByNameTagAndType) {
  GameObject& camera = engine().CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  Recorder& a = Make("a", &camera);
  Make("b").game_object().SetActive(false);
  EXPECT_EQ(engine().FindWithTag("MainCamera"), &camera);
  // Only "a" counts: the camera has a tag of its own, and "b" carries the default tag but is
  // inactive.
  EXPECT_EQ(engine().FindAllWithTag("Untagged").size(), 1u);
  EXPECT_EQ(engine().FindObjectOfType<Recorder>(), &a);
  EXPECT_EQ(engine().FindObjectsOfType<Recorder>().size(), 1u);
  // Unlike the searches above, this count includes the component on the inactive object.
  EXPECT_EQ(engine().CountLive<Recorder>(), 2);
  EXPECT_EQ(camera.GetComponentInChildren<Recorder>(), &a);
  EXPECT_EQ(camera.FindChild("a"), &a.game_object());
}

// The copy takes over the component values, child objects included, but not the inactive state of
// its source, which itself stays inactive.
TEST_F(LifecycleTest, CopyOfAnInactiveTemplateObjectIsActive) {
  struct Setting : engine::Cloneable<Setting> {
    int value = 0;
  };
  GameObject& original = engine().CreateObject("template");
  original.AddComponent<Setting>().value = 7;
  engine().CreateObject("part", &original).AddComponent<Setting>().value = 8;
  original.SetActive(false);

  GameObject& copy = engine().Instantiate(original);
  EXPECT_TRUE(copy.active_in_hierarchy());
  ASSERT_NE(copy.GetComponent<Setting>(), nullptr);
  EXPECT_EQ(copy.GetComponent<Setting>()->value, 7);
  ASSERT_EQ(copy.children().size(), 1u);
  EXPECT_EQ(copy.children()[0]->GetComponent<Setting>()->value, 8);
  EXPECT_FALSE(original.active_self());
}

}  // namespace

namespace {

// The usual manager pattern: a copy that finds another at creation destroys itself.
struct SingleManager : engine::Component {
  // The result depends on the search inside Awake. If both managers counted each other, both would
  // go and none would be left; the first to act must no longer be counted by the time the other
  // looks, or must not yet see it.
  void Awake() override {
    if (engine().FindObjectsOfType<SingleManager>().size() > 1) engine().Destroy(game_object());
  }
};

TEST_F(HeadlessTest, TwoManagersInOneSceneLeaveExactlyOne) {
  engine().RegisterScene("doubled", [](engine::Engine& e) {
    e.CreateObject("first").AddComponent<SingleManager>();
    e.CreateObject("second").AddComponent<SingleManager>();
  });
  engine().LoadSceneNow("doubled");
  // Destruction is deferred, so the count is taken after a frame.
  RunFrames(1);
  EXPECT_EQ(engine().CountLive<SingleManager>(), 1);
}

// State kept on an engine: made once, from the engine when it takes one, never shared with
// another engine, and still there while the scene tears down.
struct Tally {
  int count = 0;
};
struct Owned {
  // Taking the engine here lets the session hand over the one it belongs to; the pointer does not
  // own it.
  explicit Owned(engine::Engine& made_by) : owner(&made_by) {}
  engine::Engine* owner;
};
struct CountsAtDestroy : engine::Component {
  explicit CountsAtDestroy(int& seen) : seen_(seen) {}
  // Works only if the session state outlives the scene's objects during the engine's teardown. The
  // reference written to must outlive the component.
  void OnDestroy() override { seen_ = engine().Session<Tally>().count; }
  int& seen_;
};

TEST_F(HeadlessTest, SessionStateBelongsToOneEngineAndOutlivesItsScene) {
  ++engine().Session<Tally>().count;
  ++engine().Session<Tally>().count;
  EXPECT_EQ(engine().Session<Tally>().count, 2);
  EXPECT_EQ(engine().Session<Owned>().owner, &engine());

  // The folder, the backend and the result are declared outside the block so that they outlive the
  // second engine, whose destruction still writes the result. The starting -1 tells a hook that
  // never ran from any real count.
  corvane::testing::TempDir other_folder;
  engine::HeadlessBackend other_backend;
  int seen_at_destroy = -1;
  {
    engine::Engine other(other_backend, corvane::testing::TestPlatformSettings(other_folder.str()));
    EXPECT_EQ(other.Session<Tally>().count, 0) << "a second engine in the process starts afresh";
    EXPECT_EQ(other.Session<Owned>().owner, &other);
    other.Session<Tally>().count = 5;
    other.CreateObject("keeper").AddComponent<CountsAtDestroy>(seen_at_destroy);
  }
  EXPECT_EQ(seen_at_destroy, 5);
  EXPECT_EQ(engine().Session<Tally>().count, 2);
}

}  // namespace
