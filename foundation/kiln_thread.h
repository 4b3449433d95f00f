#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace corvane {

// The one road from other threads back to the main thread: any thread hands over an action (or a
// routine) and the dispatcher runs it on the main thread during the next frame.
//
// Each queue (per frame, late, fixed) is a waiting list under its own lock. A drain moves the whole
// list into its batch under the lock and runs the batch outside it, so actions run in the order in
// which they took the lock, an action may queue more work without deadlock, and work queued while a
// batch runs waits for the next drain. An action that throws is logged and the batch goes on.
//
// The queues are the process's, not an engine's: the threads that hand work over know no engine.
// With two engines in one process, the dispatcher made first drains them.
class KilnThread final : public engine::Component {
 public:
  using Action = std::function<void()>;
  static constexpr std::string_view kObjectName = "MainThreadExecuter";

  // The single dispatcher: null until initKilnThread has made it, and again once it is disabled.
  static inline std::atomic<KilnThread*> instance{nullptr};

  // Main thread. Makes the dispatcher's object on `engine`, kept across scene loads, unless a
  // dispatcher exists. `visible` only mattered to a scene listing, which there is none of.
  static void initKilnThread(engine::Engine& engine, bool visible);

  // Any thread; returns at once. An empty action throws std::invalid_argument and queues nothing.
  // Queued actions wait, even without a dispatcher, until one drains them.
  static void executeInUpdate(Action action);
  static void executeInLateUpdate(Action action);
  static void executeInFixedUpdate(Action action);

  // Any thread. The routine starts on the dispatcher's object at the next per-frame drain and
  // survives scene loads there. Without a dispatcher it is dropped, with a warning.
  static void executeCoroutine(engine::Routine routine);

  ~KilnThread() override;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static void Enqueue(std::vector<Action>& waiting, std::mutex& lock, std::atomic<bool>& empty,
                      Action action);
  static void Drain(std::vector<Action>& waiting, std::mutex& lock, std::atomic<bool>& empty,
                    std::vector<Action>& batch);
  void ReleaseInstance();

  // Constant-initialised, so that a worker may queue before anything else has run.
  static constinit inline std::vector<Action> actionQueuesUpdateFunc;
  static constinit inline std::mutex actionQueuesUpdateFuncLock;
  std::vector<Action> actionCopiedQueueUpdateFunc;
  // Read without the lock on the idle path, written only under it.
  static constinit inline std::atomic<bool> noActionQueueToExecuteUpdateFunc{true};

  static constinit inline std::vector<Action> actionQueuesLateUpdateFunc;
  static constinit inline std::mutex actionQueuesLateUpdateFuncLock;
  std::vector<Action> actionCopiedQueueLateUpdateFunc;
  static constinit inline std::atomic<bool> noActionQueueToExecuteLateUpdateFunc{true};

  static constinit inline std::vector<Action> actionQueuesFixedUpdateFunc;
  static constinit inline std::mutex actionQueuesFixedUpdateFuncLock;
  std::vector<Action> actionCopiedQueueFixedUpdateFunc;
  static constinit inline std::atomic<bool> noActionQueueToExecuteFixedUpdateFunc{true};
};

}  // namespace corvane
