/*
 * Runs work on other threads: WorkerPool shares one task queue among several threads, and
 * BackgroundWrites has a single thread that writes files. Both follow the same pattern: callers
 * queue under the mutex and signal wake_, and Run takes an item out, releases the mutex for the
 * slow part, then retakes it to report completion. Their destructors set stopping_ and join, and
 * Run leaves its loop only when the queue is empty, so queued work is finished first.
 */
#include "engine/workers.h"

#include <exception>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

WorkerPool::WorkerPool(int threads) {
  // With no thread at all, posted tasks would never run and WaitIdle would block forever.
  const int count = threads < 1 ? 1 : threads;
  threads_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  {
    // Setting the flag under the mutex keeps a worker from missing the wake-up between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void WorkerPool::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    // Counted before the mutex is released, so WaitIdle can't see an empty queue and zero running
    // while this task is under way.
    ++running_;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      // An exception leaving a thread's function would terminate the program.
      Log::Error(std::string("A worker task failed: ") + error.what());
    } catch (...) {
      Log::Error("A worker task failed with an unknown error");
    }
    task = nullptr;  // its captures go before the pool reports idle
    lock.lock();
    --running_;
    if (tasks_.empty() && running_ == 0) idle_.notify_all();
  }
}

BackgroundWrites::BackgroundWrites() : thread_([this] { Run(); }) {}

BackgroundWrites::~BackgroundWrites() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackgroundWrites::Submit(std::string path, std::string bytes) {
  std::string key = NormalisePath(path);
  {
    std::lock_guard lock(mutex_);
    const std::uint64_t submission = ++submitted_;
    auto [entry, added] = pending_.try_emplace(key);
    // A path already queued keeps its place; only its contents are replaced.
    if (added) order_.push_back(std::move(key));
    // If submissions 3 and 7 name the same path, the entry holds the bytes of 7 but the number 3,
    // so waiting for mark 3 still waits for it.
    const std::uint64_t first = added ? submission : entry->second.first_submitted;
    entry->second = Pending{std::move(path), std::move(bytes), first};
  }
  wake_.notify_one();
}

void BackgroundWrites::Discard(const std::string& path) {
  const std::string key = NormalisePath(path);
  std::unique_lock lock(mutex_);
  if (pending_.erase(key) > 0) {
    // order_ and pending_ must hold the same keys, as Run looks up the front of one in the other.
    std::erase(order_, key);
    progress_.notify_all();
  }
  // A write already taken off the queue is older than the caller's: let it land first.
  progress_.wait(lock, [&] { return !current_ || current_key_ != key; });
}

std::optional<std::string> BackgroundWrites::Latest(const std::string& path) const {
  const std::string key = NormalisePath(path);
  std::lock_guard lock(mutex_);
  // The queued bytes are checked first because they are newer than those being written.
  if (const auto found = pending_.find(key); found != pending_.end()) return found->second.bytes;
  if (current_ && current_key_ == key) return current_->bytes;
  return std::nullopt;
}

void BackgroundWrites::Flush() {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [this] { return Drained(); });
}

std::uint64_t BackgroundWrites::Mark() const {
  std::lock_guard lock(mutex_);
  return submitted_;
}

void BackgroundWrites::WaitFor(std::uint64_t mark) {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [this, mark] { return Reached(mark); });
}

bool BackgroundWrites::Reached(std::uint64_t mark) const {
  if (current_ && current_->first_submitted <= mark) return false;
  // Paths wait in the order of their oldest submission: the front is the oldest still pending.
  return order_.empty() || pending_.at(order_.front()).first_submitted > mark;
}

void BackgroundWrites::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
    if (order_.empty()) return;  // stopping, and everything has been written
    const auto entry = pending_.find(order_.front());
    current_key_ = std::move(order_.front());
    current_ = std::move(entry->second);
    pending_.erase(entry);
    order_.pop_front();
    lock.unlock();
    // Only this thread changes current_, and only under the mutex: reading it here is safe.
    const Pending& write = *current_;
    try {
      // Taken after the queue's mutex is released, so a slow disk doesn't hold up Submit.
      std::lock_guard file_lock(FileLocks::For(write.path));
      WriteFileAtomic(write.path, write.bytes);
    } catch (const std::exception& error) {
      Log::Error("Background write of " + write.path + " failed: " + error.what());
    }
    lock.lock();
    // Cleared only once the write has ended, so Latest can serve its bytes until then.
    current_.reset();
    progress_.notify_all();
  }
}

}  // namespace engine
