#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "services/json_utils.h"
#include "services/parvex_remote_config.h"

namespace corvane {

// A listener on the remote configuration for as long as the token lives: it hears the active
// document at once and at every change, only while its subscriber lives, and is removed when the
// token goes (if the configuration is still there). Without a remote configuration nothing is
// heard and every value keeps its default.
class RemoteConfigListener {
 public:
  RemoteConfigListener() = default;
  RemoteConfigListener(const RemoteConfigListener&) = delete;
  RemoteConfigListener& operator=(const RemoteConfigListener&) = delete;
  ~RemoteConfigListener() { Reset(); }

  void Listen(engine::Component& subscriber,
              std::function<void(const nlohmann::json* document)> handler);
  void Reset();

 private:
  engine::Ref<ParvexRemoteConfig> config_;
  ParvexRemoteConfig::ListenerHandle handle_ = 0;
};

}  // namespace corvane
