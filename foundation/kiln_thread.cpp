#include "foundation/kiln_thread.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

// The engine's queue, kept in its session so that it outlives every dispatcher.
struct KilnThreadQueue {
  explicit KilnThreadQueue(engine::Engine& engine)
      : queue(std::make_shared<MainThreadQueue>(engine)) {}
  std::shared_ptr<MainThreadQueue> queue;
};

}  // namespace

void MainThreadQueue::ExecuteInUpdate(Action action) { Enqueue(update_, std::move(action)); }

void MainThreadQueue::ExecuteInLateUpdate(Action action) { Enqueue(late_, std::move(action)); }

void MainThreadQueue::ExecuteInFixedUpdate(Action action) { Enqueue(fixed_, std::move(action)); }

void MainThreadQueue::ExecuteCoroutine(engine::Routine routine) {
  if (dispatchers_.load() == 0) {
    engine::Log::Warning("KilnThread: no dispatcher yet (InitKilnThread), a routine was dropped");
    return;
  }
  // A routine is move-only and an action must be copyable: the action carries it by holder.
  auto holder = std::make_shared<engine::Routine>(std::move(routine));
  ExecuteInUpdate([holder, engine = engine_] {
    KilnThread* const dispatcher = Find<KilnThread>(*engine);
    if (dispatcher == nullptr) {
      engine::Log::Error("KilnThread: the dispatcher went away before a routine could start");
      return;
    }
    dispatcher->StartRoutine(std::move(*holder));
  });
}

void MainThreadQueue::Enqueue(Lane& lane, Action action) {
  if (!action) throw std::invalid_argument("KilnThread: action must not be empty");
  const std::lock_guard guard(lane.lock);
  lane.waiting.push_back(std::move(action));
  lane.empty.store(false, std::memory_order_release);
}

void MainThreadQueue::Drain(Lane& lane, std::vector<Action>& batch) {
  if (lane.empty.load(std::memory_order_acquire)) return;
  batch.clear();
  {
    // Swapping hands the batch's kept capacity to the waiting list, so neither side allocates
    // once both have grown to the usual load.
    const std::lock_guard guard(lane.lock);
    std::swap(lane.waiting, batch);
    lane.empty.store(true, std::memory_order_release);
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

std::shared_ptr<MainThreadQueue> KilnThread::Queue(engine::Engine& engine) {
  return engine.Session<KilnThreadQueue>().queue;
}

void KilnThread::InitKilnThread(engine::Engine& engine, [[maybe_unused]] bool visible) {
  if (Find<KilnThread>(engine) != nullptr) return;
  engine::GameObject& object = engine.CreateObject(std::string(kObjectName));
  engine.DontDestroyOnLoad(object);
  object.AddComponent<KilnThread>();
}

KilnThread::~KilnThread() { Count(false); }

void KilnThread::Awake() {
  queue_ = Queue(engine());
  engine().DontDestroyOnLoad(game_object());
}

void KilnThread::OnEnable() {
  if (!queue_) queue_ = Queue(engine());
  Count(true);
}

void KilnThread::Update() { MainThreadQueue::Drain(queue_->update_, update_batch_); }

void KilnThread::LateUpdate() { MainThreadQueue::Drain(queue_->late_, late_batch_); }

void KilnThread::FixedUpdate() { MainThreadQueue::Drain(queue_->fixed_, fixed_batch_); }

void KilnThread::OnDisable() { Count(false); }

void KilnThread::OnDestroy() { Count(false); }

void KilnThread::Count(bool counted) {
  if (counted == counted_ || !queue_) return;
  counted_ = counted;
  queue_->dispatchers_.fetch_add(counted ? 1 : -1);
}

}  // namespace corvane
