#include "foundation/store/data_serializer.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/store/kiln_application_data_provider.h"

namespace corvane {

DamagedFileError::DamagedFileError(std::string key, const std::string& reason)
    : std::runtime_error("The store file of \"" + key + "\" is damaged: " + reason),
      key_(std::move(key)) {}

std::string StorePath(const std::string& key) {
  const std::string& folder = KilnApplicationDataProvider::persistentDataPath;
  if (folder.empty()) {
    throw std::logic_error("A store for \"" + key +
                           "\" was built before KilnApplicationDataProvider recorded the data "
                           "folder");
  }
  return engine::JoinKey(folder, key);
}

namespace store_detail {

void SubmitBackgroundWrite(const std::string& path, std::string bytes) {
  engine::Engine::Get().platform().background_writes().Submit(path, std::move(bytes));
}

void DiscardBackgroundWrite(const std::string& path) {
  if (engine::Engine* running = engine::Engine::TryGet()) {
    running->platform().background_writes().Discard(path);
  }
}

std::optional<std::string> LatestBackgroundWrite(const std::string& path) {
  engine::Engine* running = engine::Engine::TryGet();
  if (running == nullptr) return std::nullopt;
  return running->platform().background_writes().Latest(path);
}

void SetAside(const std::string& path, const DamagedFileError& error) {
  try {
    const std::string aside = engine::MoveFileAside(path);
    engine::Log::Error(std::string(error.what()) + "; moved aside as " + aside +
                       " and read as missing");
  } catch (const std::exception& move_error) {
    engine::Log::Error(std::string(error.what()) + "; read as missing (" + move_error.what() + ")");
  }
}

}  // namespace store_detail

}  // namespace corvane
