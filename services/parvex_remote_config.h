#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "services/https_client.h"
#include "services/json_utils.h"

namespace corvane {

// The remote configuration ("ParvexRemoteConfig"): one JSON document of tuning values, fetched
// once per start and cached under "pxrc_config" so that the last known values apply offline.
// Listeners hear the active document each time it changes and read single values from it with
// JsonUtils, always with a default. The document and the listeners are touched on the main thread
// only; the fetch runs on a worker.
class ParvexRemoteConfig : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ParvexRemoteConfig";
  static constexpr const char* kCacheKey = "pxrc_config";

  // Receives the active document, or null while the cache has not been read.
  using ConfigHandler = std::function<void(const nlohmann::json* config)>;
  using ListenerHandle = int;

  enum class State { Created, Cached, Fetched };

  // An empty address: offline, the cached document stays active and nothing is fetched.
  explicit ParvexRemoteConfig(std::string remote_config_url = {}, HttpsSettings https = {});

  // Calls `handler` at once with the active document, then again at every change; listeners are
  // called in the order they were added.
  ListenerHandle AddConfigListener(ConfigHandler handler);
  // A handle that is not registered does nothing.
  void RemoveConfigListener(ListenerHandle handle);
  // Null until the cache has been read; never null afterwards.
  const nlohmann::json* GetConfig() const { return active_config_ ? &*active_config_ : nullptr; }
  State state() const { return state_; }
  const std::string& remote_config_url() const { return remote_config_url_; }
  // What the readers of this configuration's documents have logged of their bad values.
  RemoteValueWarnings& value_warnings() { return value_warnings_; }

  void Awake() override;
  void Start() override;

 private:
  void Activate(nlohmann::json document, State state);
  void Fetch();

  std::string remote_config_url_;
  HttpsSettings https_;
  std::optional<nlohmann::json> active_config_;
  State state_ = State::Created;
  bool duplicate_ = false;
  std::vector<std::pair<ListenerHandle, ConfigHandler>> listeners_;
  ListenerHandle next_handle_ = 1;
  RemoteValueWarnings value_warnings_;
};

// Why a fetched body is no usable document (nested too deep, not JSON, not an object), or nullopt
// with the document in `parsed`.
std::optional<std::string> ParseRemoteConfigDocument(const std::string& body,
                                                     nlohmann::json& parsed);

}  // namespace corvane
