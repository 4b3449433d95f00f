/*
 * Ties a handler to the remote configuration through a token. Listen finds the configuration by
 * object name and registers the handler, and Reset or the destructor removes it.
 */
#include "economy/remote_values.h"

#include <utility>

namespace corvane {

void RemoteConfigListener::Listen(engine::Component& subscriber,
                                  std::function<void(const nlohmann::json* document)> handler) {
  // A token holds one registration, so listening again drops the earlier one instead of losing its
  // handle.
  Reset();
  engine::GameObject* const object = subscriber.engine().Find(ParvexRemoteConfig::kObjectName);
  ParvexRemoteConfig* const config =
      object != nullptr ? object->GetComponent<ParvexRemoteConfig>() : nullptr;
  if (config == nullptr) return;
  const engine::Ref<engine::Component> alive(subscriber);
  config_ = config;
  handle_ = config->AddConfigListener(
      [alive, handler = std::move(handler)](const nlohmann::json* document) {
        // Checked on each call, so a subscriber destroyed before its token is not called.
        if (alive) handler(document);
      });
}

void RemoteConfigListener::Reset() {
  if (ParvexRemoteConfig* const config = config_.get()) config->RemoveConfigListener(handle_);
  // Makes a second Reset do nothing, so the handle is not removed twice.
  config_.reset();
}

}  // namespace corvane
