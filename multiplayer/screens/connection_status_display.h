#pragma once

#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"

namespace corvane {

class MultiplayerConnectionController;

// The lobby's connection icon: connected or not, refreshed on the connection's open and close.
class ConnectionStatusDisplay : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  std::string connected_sprite = "pvp_connection_on";
  std::string disconnected_sprite = "pvp_connection_off";

  void SetConnectionDisplay();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<MultiplayerConnectionController> connection_;
  std::optional<int> connect_listener_;
  std::optional<int> disconnect_listener_;
};

}  // namespace corvane
