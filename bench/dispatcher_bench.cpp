// The main thread's cost of draining work handed over by other threads: four threads queue
// 100,000 actions in total, then one headless frame runs them all in the dispatcher's Update.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/kiln_thread.h"

namespace {

constexpr int kProducers = 4;
constexpr int kActions = 100000;

// Each of the four threads queues 25,000 actions. The counter can be a plain long because the
// threads only queue the increments; the increments themselves run later, on the thread that runs
// the frame.
void QueueFromProducers(corvane::MainThreadQueue& queue, long& ran) {
  std::vector<std::thread> producers;
  for (int producer = 0; producer < kProducers; ++producer) {
    producers.emplace_back([&queue, &ran] {
      for (int action = 0; action < kActions / kProducers; ++action) {
        queue.ExecuteInUpdate([&ran] { ++ran; });
      }
    });
  }
  // Once the threads are joined the whole load is queued, so the timed frame does not compete with
  // producers still at work.
  for (std::thread& producer : producers) producer.join();
}

void BM_DispatcherDrain(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  // The process id keeps benchmarks running side by side out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("corvane-bench-dispatcher-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  long ran = 0;
  {
    // The inner scope ends the engine and its backend before their data folder is removed.
    engine::HeadlessBackend backend;
    engine::PlatformSettings settings;
    settings.data_folder = folder.string();
    settings.random_seed = 1;
    engine::Engine engine(backend, settings);
    corvane::KilnThread::InitKilnThread(engine, false);
    const auto queue = corvane::KilnThread::Queue(engine);
    engine.RunFrames(1);  // lets the dispatcher start

    for (auto _ : state) {
      // Starting the threads and filling the queue is not timed; only the frame that drains it is.
      state.PauseTiming();
      QueueFromProducers(*queue, ran);
      state.ResumeTiming();
      engine.RunFrame();
    }
  }
  std::filesystem::remove_all(folder);
  // Each pass must have run its 100,000 actions, so three passes have to leave the counter at
  // 300,000. An action left in the queue would make the time look better than it is.
  if (ran != state.iterations() * kActions) state.SkipWithError("some actions did not run");
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_DispatcherDrain)->Unit(benchmark::kMillisecond);

}  // namespace
