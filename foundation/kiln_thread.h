#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Engine;
}

namespace corvane {

// The one road from other threads back to the main thread of one engine: any thread hands over an
// action (or a routine) and the engine's dispatcher runs it on the main thread during the next
// frame.
//
// Each queue (per frame, late, fixed) is a waiting list under its own lock. A drain moves the whole
// list into its batch under the lock and runs the batch outside it, so actions run in the order in
// which they took the lock, an action may queue more work without deadlock, and work queued while a
// batch runs waits for the next drain. An action that throws is logged and the batch goes on.
//
// The queues belong to their engine (KilnThread::Queue): a thread that hands work over holds the
// handle it was given on the main thread, so two engines in one process never run each other's
// work. Queued actions wait, even without a dispatcher, until one drains them.
class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  explicit MainThreadQueue(engine::Engine& engine) : engine_(&engine) {}

  // Any thread; returns at once. An empty action throws std::invalid_argument and queues nothing.
  void ExecuteInUpdate(Action action);
  void ExecuteInLateUpdate(Action action);
  void ExecuteInFixedUpdate(Action action);
  // Any thread. The routine starts on the dispatcher's object at the next per-frame drain and
  // survives scene loads there. Without a dispatcher it is dropped, with a warning.
  void ExecuteCoroutine(engine::Routine routine);

 private:
  friend class KilnThread;

  struct Lane {
    std::vector<Action> waiting;
    std::mutex lock;
    // Read without the lock on the idle path, written only under it.
    std::atomic<bool> empty{true};
  };

  static void Enqueue(Lane& lane, Action action);
  static void Drain(Lane& lane, std::vector<Action>& batch);

  // Used on the main thread only, by the actions that start handed-over routines.
  engine::Engine* engine_;
  Lane update_;
  Lane late_;
  Lane fixed_;
  // Enabled dispatchers of this engine.
  std::atomic<int> dispatchers_{0};
};

// The dispatcher: drains its engine's queue every frame, late update and fixed step.
class KilnThread final : public engine::Component {
 public:
  using Action = MainThreadQueue::Action;
  static constexpr std::string_view kObjectName = "MainThreadExecuter";

  // Main thread. The queue of `engine`, made at first use; the handle may go to any thread.
  static std::shared_ptr<MainThreadQueue> Queue(engine::Engine& engine);

  // Main thread. Makes the dispatcher's object on `engine`, kept across scene loads, unless a
  // dispatcher lives there. `visible` only mattered to a scene listing, which there is none of.
  static void InitKilnThread(engine::Engine& engine, bool visible);

  ~KilnThread() override;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Count(bool counted);

  std::shared_ptr<MainThreadQueue> queue_;
  bool counted_ = false;
  std::vector<Action> update_batch_;
  std::vector<Action> late_batch_;
  std::vector<Action> fixed_batch_;
};

}  // namespace corvane
