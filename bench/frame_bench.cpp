// One headless frame of a busy scene: 1,000 objects with a per-frame component, 100 routines waiting
// on seconds and 10 actions handed over to the main thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "foundation/kiln_thread.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += static_cast<float>(engine().time().delta()) * 90.0f; }
};

struct Waiter : engine::Component {
  int wakes = 0;
  void Start() override { StartRoutine(Wait()); }
  engine::Routine Wait() {
    for (;;) {
      co_await engine::WaitForSeconds{3600};
      ++wakes;
    }
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const auto folder = std::filesystem::temp_directory_path() / "corvane-bench-frame";
  std::filesystem::create_directories(folder);
  engine::HeadlessBackend backend;
  engine::PlatformSettings settings;
  settings.data_folder = folder.string();
  settings.random_seed = 1;
  engine::Engine engine(backend, settings);
  for (int i = 0; i < 1000; ++i) {
    engine.CreateObject("spinner " + std::to_string(i)).AddComponent<Spinner>();
  }
  for (int i = 0; i < 100; ++i) {
    engine.CreateObject("waiter " + std::to_string(i)).AddComponent<Waiter>();
  }
  corvane::KilnThread::InitKilnThread(engine, false);
  const auto queue = corvane::KilnThread::Queue(engine);
  engine.RunFrames(2);

  int handed_over = 0;
  const std::uint64_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) queue->ExecuteInUpdate([&] { ++handed_over; });
    engine.RunFrame();
  }
  benchmark::DoNotOptimize(handed_over);
  // The hand-over of the ten actions allocates by itself; the rest of the frame should not.
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
