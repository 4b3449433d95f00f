#pragma once

// What online play reads from the game's settings file (see foundation/settings_file.h and the
// README's list of settings).

#include <optional>

#include "foundation/settings_file.h"
#include "multiplayer/connection/websocket_client.h"

namespace corvane {

struct MultiplayerSettings {
  static constexpr std::uint16_t kDefaultPort = 5000;

  // None: online play is not set up (the PvP tab says so; the bot search still works).
  std::optional<WebSocketEndpoint> endpoint;

  bool set_up() const { return endpoint.has_value(); }
};

// Reads "game_server", "game_server_port", "game_server_local", "game_server_connect_timeout_seconds"
// and "ca_bundle"; throws engine::ContentError naming the member that is wrong. A local server
// (plain ws on the loopback address) is taken only in a developer build.
MultiplayerSettings ReadMultiplayerSettings(const SettingsFile& settings, bool developer_build);

}  // namespace corvane
