/*
 * Hands the chosen wanted to the next run as one number in a file, falling back to TutorialThree
 * when the file is missing, unreadable or names no wanted.
 */
#include "campaign/wanted_type_save_controller.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "foundation/store/raw_files.h"

namespace corvane {

// The number is the enumerator's value, so renumbering WantedType would change what an existing
// file means.
void WantedTypeSaveController::SetType(engine::Engine& engine, WantedType wanted) {
  SingleIntFile(engine, kFileKey).Save(static_cast<int>(wanted));
}

WantedType WantedTypeSaveController::GetWantedType(engine::Engine& engine) {
  try {
    // A damaged file is moved aside, so the next run's hand-over can be written in its place.
    const std::optional<int> stored = SingleIntFile(engine, kFileKey).LoadOrMissing();
    // A missing file is not treated as an error, so nothing is logged.
    if (!stored) return WantedType::TutorialThree;
    if (const auto wanted = WantedTypeFromNumber(*stored)) return *wanted;
    engine::Log::Error("The file \"" + std::string(kFileKey) + "\" names no wanted (" +
                       std::to_string(*stored) + "); the tutorial starts");
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not read the chosen wanted: ") + error.what() +
                       "; the tutorial starts");
  }
  return WantedType::TutorialThree;
}

}  // namespace corvane
