#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

// A fixed set of worker threads running fire-and-forget tasks in the order they were posted. A task
// that throws is logged at error level; the pool goes on.
class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Runs every task still queued, then joins the threads.
  ~WorkerPool();

  void Post(std::function<void()> task);
  // Blocks until no task is queued or running. Not to be called from a task.
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// File writes done on a thread of their own, so saves during play never wait for the disk. Writes
// of one path land in order and the latest value always wins: a write not yet started is replaced
// by a newer one for the same path. Each write is atomic (WriteFileAtomic) under
// FileLocks::For(path); a failed write is logged at error level with its path. Paths are compared
// after NormalisePath, so two spellings of one file share one writer.
class BackgroundWrites {
 public:
  BackgroundWrites();
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;
  // Flushes, then joins the thread.
  ~BackgroundWrites();

  void Submit(std::string path, std::string bytes);
  // Drops the path's write not yet started and waits for one already running, for a caller about
  // to write or remove the file itself. Not to be called while holding the file's lock.
  void Discard(const std::string& path);
  // The bytes last submitted for the path while they have not landed yet, so a reader sees the
  // newest value; nullopt when nothing is waiting or being written for it.
  std::optional<std::string> Latest(const std::string& path) const;
  // Blocks until nothing is pending or being written.
  void Flush();
  // A mark of what has been submitted so far, for WaitFor.
  std::uint64_t Mark() const;
  // Blocks until everything submitted before the mark is on disk, or a newer value of the same
  // file is (a failed write counts as done: it is logged). Writes submitted after the mark may
  // still be waiting.
  void WaitFor(std::uint64_t mark);

 private:
  struct Pending {
    std::string path;  // as submitted
    std::string bytes;
    std::uint64_t first_submitted = 0;  // the oldest submission of the path not yet on disk
  };

  void Run();
  bool Drained() const { return order_.empty() && !current_; }
  bool Reached(std::uint64_t mark) const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable progress_;                  // a write ended or was dropped
  std::deque<std::string> order_;                     // normalised paths, first submitted first
  std::unordered_map<std::string, Pending> pending_;  // by normalised path: the latest bytes
  std::string current_key_;
  std::optional<Pending> current_;  // the write running now
  std::uint64_t submitted_ = 0;     // submissions so far
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
