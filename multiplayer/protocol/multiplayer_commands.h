#pragma once

// Every command of the online protocol by its name, and the frames the client sends, each built
// with its members in the protocol's order. A frame is one compact JSON object.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "foundation/encounter/encounter_action.h"
#include "multiplayer/protocol/multiplayer_records.h"

namespace corvane::command {

// Client to server.
inline constexpr std::string_view kVerifyClient = "verify_client";
inline constexpr std::string_view kHostRoom = "host_room";
inline constexpr std::string_view kJoinRoom = "join_room";
inline constexpr std::string_view kLeaveRoom = "leave_room";
inline constexpr std::string_view kPublishRoomDiscord = "publish_room_discord";
inline constexpr std::string_view kGetRoomList = "get_room_list";
inline constexpr std::string_view kGetGameActions = "get_game_actions";
inline constexpr std::string_view kGameAction = "game_action";
inline constexpr std::string_view kOpponentTimeout = "opponent_timeout";
inline constexpr std::string_view kUserDisconnect = "user_disconnect";

// Server to client.
inline constexpr std::string_view kVerifyClientResponse = "verify_client_response";
inline constexpr std::string_view kHostGameResponse = "host_game_response";
inline constexpr std::string_view kJoinRoomResponse = "join_room_response";
inline constexpr std::string_view kStartGame = "start_game";
inline constexpr std::string_view kGameActionDispatch = "game_action_dispatch";
inline constexpr std::string_view kActionTimeout = "action_timeout";
inline constexpr std::string_view kOpponentDisconnected = "opponent_disconnected";
// Our server's answer to a publish; the game reads nothing of it.
inline constexpr std::string_view kPublishRoomDiscordResponse = "publish_room_discord_response";

// The member every frame has.
inline constexpr std::string_view kCommandMember = "command";

nlohmann::ordered_json VerifyClient(const std::string& user_id, int version);
nlohmann::ordered_json HostRoom(const MultiplayerPlayerConfig& player);
nlohmann::ordered_json JoinRoom(const std::string& room, const MultiplayerPlayerConfig& player);
nlohmann::ordered_json LeaveRoom(const MultiplayerPlayerConfig& player);
nlohmann::ordered_json PublishRoomDiscord(const std::string& user_id);
nlohmann::ordered_json GetRoomList(const std::string& user_id);
nlohmann::ordered_json GetGameActions(const std::string& user_id, int turn);
nlohmann::ordered_json GameAction(const std::string& user_id, EncounterAction action, int turn);
nlohmann::ordered_json OpponentTimeout(const std::string& user_id);
nlohmann::ordered_json UserDisconnect(const std::string& user_id);

}  // namespace corvane::command
