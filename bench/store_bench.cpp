// The store's cost beside plain file writes of the same bytes: a write and rename without fsync,
// and one with fsync, so its overhead reads as a ratio.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "foundation/managers.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace {

// One element of RecordsCase, mixing numbers, a string and a flag. The to_json and from_json below
// are found by nlohmann through argument-dependent lookup, so they must stay in this namespace.
struct SmallRecord {
  int type = 0;
  int amount = 0;
  std::string name;
  bool claimed = false;
};

void to_json(nlohmann::json& j, const SmallRecord& record) {
  j = {{"type", record.type},
       {"amount", record.amount},
       {"name", record.name},
       {"claimed", record.claimed}};
}

void from_json(const nlohmann::json& j, SmallRecord& record) {
  corvane::ReadMember(j, "type", record.type);
  corvane::ReadMember(j, "amount", record.amount);
  corvane::ReadMember(j, "name", record.name);
  corvane::ReadMember(j, "claimed", record.claimed);
}

using Counters = std::map<std::string, float>;
using Records = std::vector<SmallRecord>;

// A data folder of its own under the system's temporary folder, for the whole run.
const std::string& BenchFolder() {
  // The lambda runs on the first call alone, and later calls return the same folder to every
  // benchmark.
  static const std::string folder = [] {
    // mkdtemp overwrites the six X's in place with the name it chose, so the pattern has to be a
    // mutable string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    return pattern;
  }();
  // Registered after the folder string is built, so at exit the handler runs before that string is
  // destroyed. The handler's own call to BenchFolder() finds both statics ready and registers
  // nothing more.
  static const int removal = std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
  (void)removal;
  return folder;
}

// A headless engine whose stores live in BenchFolder().
struct StoreEngine {
  static engine::PlatformSettings Settings() {
    engine::PlatformSettings settings;
    settings.data_folder = BenchFolder();
    settings.worker_threads = 1;
    return settings;
  }
  // The members are already built when this body runs, so the provider is in place on the engine
  // before a benchmark makes its serializer.
  StoreEngine() { corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine); }

  // Declared before the engine, which is constructed with it; members are destroyed in reverse, so
  // the backend outlives the engine.
  engine::HeadlessBackend backend;
  engine::Engine engine{backend, Settings()};
};

struct CountersCase {
  static constexpr const char* kKey = "vqs_";
  // Thirty floats, from StatNumber0 = 3 up to StatNumber29 = 32.
  static Counters Value() {
    Counters counters;
    for (int i = 0; i < 30; ++i) counters["StatNumber" + std::to_string(i)] = 3.0f + i;
    return counters;
  }
};

struct RecordsCase {
  static constexpr const char* kKey = "in_wanted_loot";
  // Fifty records; number 7, for example, is type 3 (7 % 4), amount 175, "Sack 7", unclaimed
  // because 7 is odd.
  static Records Value() {
    Records records;
    for (int i = 0; i < 50; ++i)
      records.push_back({i % 4, 25 * i, "Sack " + std::to_string(i), i % 2 == 0});
    return records;
  }
};

// Writes a temporary file beside the target and renames it over the target, so a reader of the
// path meets either the old bytes or the new ones, not half a file.
void PlainWrite(const std::string& path, const std::string& bytes, bool sync) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // A short write counts as a failure too, as the timing would otherwise cover fewer bytes than
  // reported.
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("plain write failed");
  }
  // Before the rename, so the bytes are flushed before the final name points at them. This flush
  // is the one difference between the two write variants.
  if (sync) ::fsync(fd);
  ::close(fd);
  ::rename(temporary.c_str(), path.c_str());
}

template <class Case>
void StoreSave(benchmark::State& state) {
  StoreEngine stores;
  const corvane::DataSerializer<decltype(Case::Value())> store(stores.engine, Case::kKey);
  // Built once outside the loop, so the cost of making the value is not timed.
  const auto value = Case::Value();
  for (auto _ : state) store.Save(value);
}

template <class Case>
void StoreLoad(benchmark::State& state) {
  StoreEngine stores;
  const corvane::DataSerializer<decltype(Case::Value())> store(stores.engine, Case::kKey);
  // One untimed save gives the loop a stored value to load.
  store.Save(Case::Value());
  for (auto _ : state) benchmark::DoNotOptimize(store.Load());
}

template <class Case, bool kSync>
void PlainWriteRename(benchmark::State& state) {
  const std::string path = engine::JoinKey(BenchFolder(), std::string("plain_") + Case::kKey);
  // The JSON text is made before the loop, so the loop times file work alone.
  const std::string bytes = nlohmann::json(Case::Value()).dump();
  for (auto _ : state) PlainWrite(path, bytes, kSync);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <class Case>
void PlainRead(benchmark::State& state) {
  const std::string path = engine::JoinKey(BenchFolder(), std::string("plain_") + Case::kKey);
  PlainWrite(path, nlohmann::json(Case::Value()).dump(), true);
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadFile(path));
}

}  // namespace

// Registered store first, then its plain counterparts, for each case, so that the figures to
// compare are printed next to each other.
BENCHMARK_TEMPLATE(StoreSave, CountersCase);
BENCHMARK_TEMPLATE(PlainWriteRename, CountersCase, false);
BENCHMARK_TEMPLATE(PlainWriteRename, CountersCase, true);
BENCHMARK_TEMPLATE(StoreLoad, CountersCase);
BENCHMARK_TEMPLATE(PlainRead, CountersCase);
BENCHMARK_TEMPLATE(StoreSave, RecordsCase);
BENCHMARK_TEMPLATE(PlainWriteRename, RecordsCase, false);
BENCHMARK_TEMPLATE(PlainWriteRename, RecordsCase, true);
BENCHMARK_TEMPLATE(StoreLoad, RecordsCase);
BENCHMARK_TEMPLATE(PlainRead, RecordsCase);
