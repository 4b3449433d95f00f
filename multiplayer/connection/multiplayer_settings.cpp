/*
 * Turns the game server's settings into one WebSocket endpoint, or none when neither a host nor a
 * local server is named. The values are checked before that choice, so a bad port is an error even
 * with online play off. The first wrong member throws, and no half-filled endpoint gets out.
 */
#include "multiplayer/connection/multiplayer_settings.h"

#include <cctype>
#include <filesystem>

#include "engine/content.h"

namespace corvane {

MultiplayerSettings ReadMultiplayerSettings(const SettingsFile& settings, bool developer_build) {
  MultiplayerSettings read;
  const std::string host = settings.GetString("game_server", "");
  for (const char c : host) {
    // A colon is refused, which rules out "host:5000" as well as IPv6 addresses; an empty host
    // passes.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
      throw engine::ContentError(settings.path(), "/game_server",
                                 "must be a host name or an IPv4 address, without a scheme, port "
                                 "or path");
    }
  }
  const double port =
      settings.GetNumber("game_server_port", MultiplayerSettings::kDefaultPort, 1, 65535);
  // 5000.5 becomes 5000 in the cast and no longer matches. The range given above keeps the cast
  // within 16 bits.
  if (port != static_cast<double>(static_cast<std::uint16_t>(port))) {
    throw engine::ContentError(settings.path(), "/game_server_port", "must be a whole number");
  }
  const bool local = settings.GetBool("game_server_local", false);
  if (local && !developer_build) {
    throw engine::ContentError(settings.path(), "/game_server_local",
                               "needs a developer build: a release game talks to a server over "
                               "wss only");
  }
  const double timeout = settings.GetNumber("game_server_connect_timeout_seconds", 5, 0.1, 60);
  const std::string ca_bundle = settings.GetString("ca_bundle", "");
  if (!ca_bundle.empty() && !std::filesystem::is_regular_file(ca_bundle)) {
    throw engine::ContentError(settings.path(), "/ca_bundle", "names no readable file: " + ca_bundle);
  }
  if (host.empty() && !local) return read;

  WebSocketEndpoint endpoint;
  // The local switch wins over a host that is also set.
  endpoint.host = local ? "127.0.0.1" : host;
  endpoint.port = static_cast<std::uint16_t>(port);
  endpoint.secure = !local;
  endpoint.ca_bundle = ca_bundle;
  endpoint.connect_timeout_seconds = timeout;
  read.endpoint = endpoint;
  return read;
}

}  // namespace corvane
