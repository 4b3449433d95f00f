// One stored file read as every record type the game keeps, as a "corvane-int" file, as a marker
// and as "preferences.json". DamagedFileError is the store doing its job; anything else escaping
// (or a read that does not settle) is a fault.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "campaign/campaign_config.h"
#include "campaign/campaign_types.h"
#include "duel/rules/run_records.h"
#include "economy/gold_controller.h"
#include "economy/items.h"
#include "economy/loot_grant.h"
#include "economy/loot_horse_controller.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "foundation/audio/audio_settings.h"
#include "foundation/managers.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/store/raw_files.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/trackers/retention_tracker.h"
#include "foundation/trackers/stat_tracker.h"
#include "fuzz/fuzz_support.h"
#include "services/analytics_records.h"

namespace {

constexpr const char* kKey = "record";

// A headless engine whose stores live in the scratch folder, made once for the process.
struct StoreEngine {
  static engine::PlatformSettings Settings() {
    engine::PlatformSettings settings;
    settings.data_folder = corvane::fuzz::ScratchFolder();
    settings.worker_threads = 1;
    return settings;
  }
  StoreEngine() { corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine); }

  engine::HeadlessBackend backend;
  engine::Engine engine{backend, Settings()};
};

engine::Engine& Store() {
  static StoreEngine store;
  return store.engine;
}

template <class T>
void LoadAs() {
  try {
    [[maybe_unused]] const T value = corvane::DataSerializer<T>(Store(), kKey).Load();
  } catch (const corvane::DamagedFileError&) {
  }
}

// The campaign's progress documents (wanted flags, chapter locks) as the configurations read them.
void LoadAsProgress() {
  nlohmann::json document;
  try {
    document = corvane::DataSerializer<nlohmann::json>(Store(), kKey).Load();
  } catch (const corvane::DamagedFileError&) {
    return;
  }
  corvane::WantedConfig wanted;
  wanted.type = corvane::WantedType::BanjoOne;
  wanted.LoadDynamicData(document);
  corvane::ChapterConfig chapter;
  chapter.chapter_type = corvane::ChapterType::Banjo;
  chapter.LoadDynamicData(document);
}

void LoadAsEveryRecord() {
  LoadAs<corvane::AudioSettings>();
  LoadAs<corvane::StatState>();
  LoadAs<corvane::RetentionTrackerData>();
  LoadAs<corvane::DailyClaimTrackerData>();
  LoadAs<corvane::EnemySave>();
  LoadAs<std::optional<corvane::BoosterWantedSave>>();
  LoadAs<int>();
  LoadAs<bool>();
  LoadAs<std::string>();
  LoadAs<nlohmann::json>();
  LoadAs<std::optional<corvane::MessageClientMeta>>();
  LoadAs<corvane::WantedType>();
  LoadAs<corvane::ChapterType>();
  LoadAs<corvane::OnboardingStage>();
  LoadAs<corvane::GoldData>();
  LoadAs<corvane::BoosterEntries>();
  LoadAs<corvane::LootGrantJournal::Values>();
  LoadAs<corvane::LootHorseData>();
  LoadAsProgress();
  try {
    [[maybe_unused]] const std::optional<int> value = corvane::SingleIntFile(Store(), kKey).Load();
  } catch (const corvane::DamagedFileError&) {
  }
  corvane::MarkerFile(Store(), kKey).Exists();
}

void LoadAsPreferences(const std::string& folder) {
  const engine::Preferences preferences(folder);
  // A damaged file is moved aside; the next input starts without it.
  std::error_code ignored;
  std::filesystem::remove(preferences.path() + ".damaged", ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  Store();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = corvane::fuzz::ScratchFolder();
  corvane::fuzz::WriteInput(corvane::StorePath(Store(), kKey), data, size);
  LoadAsEveryRecord();
  corvane::fuzz::WriteInput(folder + "/" + engine::Preferences::kFileName, data, size);
  LoadAsPreferences(folder);
  return 0;
}
