/*
 * Carries out the engine-facing half of DataSerializer, whose template code reaches the engine's
 * background writer and write holds only through these functions. A store's path is resolved once,
 * when it is built, and that path is the key for waiting writes and holds alike. Load problems end
 * either in the file being moved aside or in a hold, which later saves and removals check first.
 */
#include "foundation/store/data_serializer.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace corvane {

// The base is initialised before key_, so the message copies the key before it is moved from.
DamagedFileError::DamagedFileError(std::string key, const std::string& reason)
    : std::runtime_error("The store file of \"" + key + "\" is damaged: " + reason),
      key_(std::move(key)) {}

std::string StorePath(const engine::Engine& engine, const std::string& key) {
  const KilnApplicationDataProvider* const provider = Find<KilnApplicationDataProvider>(engine);
  const std::string folder = provider != nullptr ? provider->persistent_data_path : std::string();
  // A missing provider and one with no folder recorded yet both arrive here as an empty string.
  if (folder.empty()) {
    throw std::logic_error("A store for \"" + key +
                           "\" was built before KilnApplicationDataProvider recorded the data "
                           "folder");
  }
  return engine::JoinKey(folder, key);
}

namespace store_detail {

void SubmitBackgroundWrite(engine::Engine& engine, const std::string& path, std::string bytes) {
  engine.platform().background_writes().Submit(path, std::move(bytes));
}

void DiscardBackgroundWrite(engine::Engine& engine, const std::string& path) {
  engine.platform().background_writes().Discard(path);
}

std::optional<std::string> LatestBackgroundWrite(engine::Engine& engine, const std::string& path) {
  return engine.platform().background_writes().Latest(path);
}

std::optional<std::string> ReadText(const std::string& key, const std::string& path) {
  try {
    return engine::ReadFile(path);
  } catch (const engine::RefusedFileError& refused) {
    // Only a refusal becomes damage; other errors pass through unchanged, which lets LoadOrDefault
    // choose between ".damaged" and ".unreadable".
    throw DamagedFileError(key, refused.what());
  }
}

void HoldWrites(engine::Engine& engine, const std::string& key, const std::string& path,
                const std::exception& problem) {
  engine.platform().write_holds().Hold(path);
  engine::Log::Error("\"" + key + "\" was not read (" + problem.what() +
                     "); it keeps its value in memory and is not written until a later start "
                     "reads it");
}

bool WritesHeld(engine::Engine& engine, const std::string& path) {
  return engine.platform().write_holds().IsHeld(path);
}

void SetAside(engine::Engine& engine, const std::string& key, const std::string& path,
              const std::exception& problem, std::string_view suffix) {
  std::string aside;
  try {
    aside = engine::MoveFileAside(path, suffix);
  } catch (const std::exception& move_error) {
    engine::Log::Error(std::string("The store file of \"") + key + "\" could not be moved aside (" +
                       move_error.what() + ")");
    // The file still sits at its path, so without this hold the next save would replace it.
    HoldWrites(engine, key, path, problem);
    return;
  }
  engine::Log::Error(std::string(problem.what()) + "; \"" + key + "\" was moved aside as " + aside +
                     " and read as missing");
}

}  // namespace store_detail

nlohmann::json LoadObjectOrDefault(const DataSerializer<nlohmann::json>& store) {
  nlohmann::json document = store.LoadOrDefault();
  // Parse rejects a stored null, so null here means missing or already set aside. A file holding
  // [1,2] parses but goes on to be moved aside.
  if (document.is_null() || document.is_object()) return document;
  store_detail::SetAside(store.engine(), store.key(), store.path(),
                         DamagedFileError(store.key(), "it does not hold a JSON object"),
                         ".damaged");
  return nullptr;
}

}  // namespace corvane
