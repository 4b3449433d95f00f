/*
 * Reads a list of lines from a JSON file under the data folder, and replaces the component's own
 * list once the whole document has been read.
 */
#include "duel/enemy/text_list.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace corvane {

void TextList::LoadTexts() {
  const std::string path = engine().platform().data_folder() + file_path;
  try {
    const std::optional<std::string> bytes = engine::ReadFile(path);
    if (!bytes) {
      engine::Log::Warning("No line file at " + path);
      return;
    }
    const nlohmann::json document = nlohmann::json::parse(*bytes);
    // Filled apart from `texts`, so an entry that is not a string throws before the old list is
    // touched.
    std::vector<std::string> loaded;
    for (const auto& line : document.at("texts")) loaded.push_back(line.get<std::string>());
    texts = std::move(loaded);
  } catch (const std::exception& error) {
    engine::Log::Warning("Cannot read the lines in " + path + ": " + error.what());
  }
}

}  // namespace corvane
