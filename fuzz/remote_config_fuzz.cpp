// A fetched remote-configuration body, parsed as the remote configuration does, then every member
// path of the document read with each JsonUtils reader the game's listeners use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "services/json_utils.h"
#include "services/parvex_remote_config.h"

namespace {

constexpr std::size_t kMaxPaths = 64;

// The dotted paths of the document's members, objects first, as listeners would name them.
void CollectPaths(const nlohmann::json& node, const std::string& prefix,
                  std::vector<std::string>& paths) {
  if (!node.is_object()) return;
  for (const auto& [name, value] : node.items()) {
    if (paths.size() >= kMaxPaths) return;
    const std::string path = prefix.empty() ? name : prefix + "." + name;
    paths.push_back(path);
    CollectPaths(value, path, paths);
  }
}

void ReadEveryWay(corvane::RemoteValueWarnings& warnings, const nlohmann::json& document,
                  const std::string& path) {
  using corvane::JsonUtils;
  JsonUtils::GetOrDefault<bool>(document, path, false);
  JsonUtils::GetOrDefault<int>(document, path, 0);
  JsonUtils::GetOrDefault<std::int64_t>(document, path, 0);
  JsonUtils::GetOrDefault<std::uint64_t>(document, path, 0);
  JsonUtils::GetOrDefault<float>(document, path, 0.0f);
  JsonUtils::GetOrDefault<double>(document, path, 0.0);
  JsonUtils::GetOrDefault<std::string>(document, path, "");
  JsonUtils::GetCount(warnings, &document, path, 1);
  JsonUtils::GetPercent(warnings, &document, path, 50.0f);
  JsonUtils::GetPercent(warnings, &document, path, 50);
  JsonUtils::GetCountRange(warnings, &document, path, path + ".max", {1, 2});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  nlohmann::json document;
  if (corvane::ParseRemoteConfigDocument(body, document)) return 0;
  std::vector<std::string> paths{""};
  CollectPaths(document, "", paths);
  // Each input gets its own warn-once list, so one input's warnings never hide another's.
  corvane::RemoteValueWarnings warnings;
  for (const std::string& path : paths) ReadEveryWay(warnings, document, path);
  return 0;
}
