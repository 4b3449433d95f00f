#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// The remote configuration document, as its listeners see it. The online services implement this
// on the process-wide object named kObjectName. Without it every value keeps its code or content
// default. Main thread.
class RemoteConfigSource {
 public:
  static constexpr const char* kObjectName = "ParvexRemoteConfig";
  // Null while no document has been read yet.
  using ConfigHandler = std::function<void(const nlohmann::json* document)>;
  using ListenerId = int;

  virtual ~RemoteConfigSource() = default;

  // Calls the handler at once with the active document, then again each time it changes; the id
  // is what RemoveConfigListener takes.
  virtual ListenerId AddConfigListener(ConfigHandler handler) = 0;
  // An id that is not registered does nothing.
  virtual void RemoveConfigListener(ListenerId id) = 0;

  static RemoteConfigSource* Find(const engine::Engine& engine) {
    engine::GameObject* const object = engine.Find(kObjectName);
    return object != nullptr ? object->GetComponent<RemoteConfigSource>() : nullptr;
  }
};

}  // namespace corvane
