// The game's settings file, read as the start reads it and handed to the services' reader, and the
// same bytes as the analytics credential file beside it. A ContentError is the reader doing its
// job; anything else escaping is a fault.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/content.h"
#include "engine/log.h"
#include "foundation/settings_file.h"
#include "fuzz/fuzz_support.h"
#include "services/services_settings.h"

namespace {

// No variable is set, so the file alone decides.
std::optional<std::string> NoVariables(const std::string&) { return std::nullopt; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = corvane::fuzz::ScratchFolder();
  const std::string path = folder + "/" + corvane::SettingsFile::kFileName;
  const std::string credential = folder + "/" + corvane::kAnalyticsCredentialFile;
  corvane::fuzz::WriteInput(path, data, size);
  corvane::fuzz::WriteInput(credential, data, size);
  try {
    const corvane::SettingsFile file = corvane::SettingsFile::Load(path, true, NoVariables);
    corvane::ReadServicesSettings(file);
    file.UnreadMembers();
  } catch (const engine::ContentError&) {
  }
  try {
    corvane::ReadSecretFile(credential);
  } catch (const engine::ContentError&) {
  }
  return 0;
}
