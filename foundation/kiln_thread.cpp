#include "foundation/kiln_thread.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"

namespace corvane {

void KilnThread::initKilnThread(engine::Engine& engine, [[maybe_unused]] bool visible) {
  if (instance.load() != nullptr) return;
  engine::GameObject& object = engine.CreateObject(std::string(kObjectName));
  engine.DontDestroyOnLoad(object);
  instance.store(&object.AddComponent<KilnThread>());
}

void KilnThread::executeInUpdate(Action action) {
  Enqueue(actionQueuesUpdateFunc, actionQueuesUpdateFuncLock, noActionQueueToExecuteUpdateFunc,
          std::move(action));
}

void KilnThread::executeInLateUpdate(Action action) {
  Enqueue(actionQueuesLateUpdateFunc, actionQueuesLateUpdateFuncLock,
          noActionQueueToExecuteLateUpdateFunc, std::move(action));
}

void KilnThread::executeInFixedUpdate(Action action) {
  Enqueue(actionQueuesFixedUpdateFunc, actionQueuesFixedUpdateFuncLock,
          noActionQueueToExecuteFixedUpdateFunc, std::move(action));
}

void KilnThread::executeCoroutine(engine::Routine routine) {
  if (instance.load() == nullptr) {
    engine::Log::Warning("KilnThread: no dispatcher yet (initKilnThread), a routine was dropped");
    return;
  }
  // A routine is move-only and an action must be copyable: the action carries it by holder.
  auto holder = std::make_shared<engine::Routine>(std::move(routine));
  executeInUpdate([holder] {
    KilnThread* const dispatcher = instance.load();
    if (dispatcher == nullptr) {
      engine::Log::Error("KilnThread: the dispatcher went away before a routine could start");
      return;
    }
    dispatcher->StartRoutine(std::move(*holder));
  });
}

KilnThread::~KilnThread() {
  ReleaseInstance();
}

void KilnThread::Awake() {
  engine().DontDestroyOnLoad(game_object());
}

void KilnThread::Update() {
  Drain(actionQueuesUpdateFunc, actionQueuesUpdateFuncLock, noActionQueueToExecuteUpdateFunc,
        actionCopiedQueueUpdateFunc);
}

void KilnThread::LateUpdate() {
  Drain(actionQueuesLateUpdateFunc, actionQueuesLateUpdateFuncLock,
        noActionQueueToExecuteLateUpdateFunc, actionCopiedQueueLateUpdateFunc);
}

void KilnThread::FixedUpdate() {
  Drain(actionQueuesFixedUpdateFunc, actionQueuesFixedUpdateFuncLock,
        noActionQueueToExecuteFixedUpdateFunc, actionCopiedQueueFixedUpdateFunc);
}

void KilnThread::OnDisable() {
  ReleaseInstance();
}

void KilnThread::OnDestroy() {
  ReleaseInstance();
}

void KilnThread::Enqueue(std::vector<Action>& waiting, std::mutex& lock, std::atomic<bool>& empty,
                         Action action) {
  if (!action) throw std::invalid_argument("KilnThread: action must not be empty");
  const std::lock_guard guard(lock);
  waiting.push_back(std::move(action));
  empty.store(false, std::memory_order_release);
}

void KilnThread::Drain(std::vector<Action>& waiting, std::mutex& lock, std::atomic<bool>& empty,
                       std::vector<Action>& batch) {
  if (empty.load(std::memory_order_acquire)) return;
  batch.clear();
  {
    // Swapping hands the batch's kept capacity to the waiting list, so neither side allocates
    // once both have grown to the usual load.
    const std::lock_guard guard(lock);
    std::swap(waiting, batch);
    empty.store(true, std::memory_order_release);
  }
  for (Action& action : batch) {
    // Work handed over from other threads must not be lost to one failing action.
    try {
      action();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("KilnThread: an action failed: ") + error.what());
    } catch (...) {
      engine::Log::Error("KilnThread: an action failed with an unknown error");
    }
  }
  // Let go of what the actions captured now rather than at the next busy frame.
  batch.clear();
}

void KilnThread::ReleaseInstance() {
  KilnThread* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

}  // namespace corvane
