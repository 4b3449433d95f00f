/*
 * Keeps an icon in step with the connection. Awake hooks one refresh to both the open and the
 * close event, and that refresh asks the connection for its present state instead of relying on
 * which event came. OnDestroy takes both listeners off again.
 */
#include "multiplayer/screens/connection_status_display.h"

#include "foundation/managers.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"

namespace corvane {

void ConnectionStatusDisplay::Awake() {
  MultiplayerConnectionController* connection = Find<MultiplayerConnectionController>(engine());
  connection_ = connection;
  if (connection != nullptr) {
    // The listeners hold a Ref and test it on each call, so one that outlives the display does
    // nothing.
    const engine::Ref<ConnectionStatusDisplay> self(this);
    const auto refresh = [self] {
      if (ConnectionStatusDisplay* live = self.get()) live->SetConnectionDisplay();
    };
    connect_listener_ = connection->on_connect_event.Add(refresh);
    disconnect_listener_ = connection->on_disconnect_event.Add(refresh);
  }
  // Sets the first look without waiting for an event; with no connection controller it is the
  // disconnected one.
  SetConnectionDisplay();
}

void ConnectionStatusDisplay::OnDestroy() {
  // A connection already gone took its listeners with it.
  if (MultiplayerConnectionController* connection = connection_.get()) {
    if (connect_listener_) connection->on_connect_event.Remove(*connect_listener_);
    if (disconnect_listener_) connection->on_disconnect_event.Remove(*disconnect_listener_);
  }
  connect_listener_.reset();
  disconnect_listener_.reset();
}

void ConnectionStatusDisplay::SetConnectionDisplay() {
  const MultiplayerConnectionController* connection = connection_.get();
  const bool open = connection != nullptr && connection->IsConnected();
  if (sprite_renderer) sprite_renderer->sprite = open ? connected_sprite : disconnected_sprite;
}

}  // namespace corvane
