/*
 * Builds the client's outgoing frames as JSON objects. The ordered JSON type keeps members in
 * insertion order, so the order of the assignments is the order on the wire and must not be
 * rearranged. Named covers the frames that open with the command and the user id, and AddPlayer
 * appends the player's record; frames with another order write their members themselves.
 */
#include "multiplayer/protocol/multiplayer_commands.h"

namespace corvane::command {
namespace {

using Frame = nlohmann::ordered_json;

// Later members land after these two, so callers add their own only once this has returned.
Frame Named(std::string_view command, const std::string& user_id) {
  Frame frame = Frame::object();
  frame[kCommandMember] = command;
  frame["user_id"] = user_id;
  return frame;
}

// The player's record after "command" and "user_id"; a player's own record never says is_bot.
void AddPlayer(Frame& frame, const MultiplayerPlayerConfig& player) {
  // Neither the user id nor the command is written here; the caller must have set them first to
  // keep the order.
  frame["name"] = player.name;
  frame["skin_config"] = SkinConfigJson(player.skin_config);
  frame["booster"] = static_cast<int>(player.booster);
  frame["character_skin"] = static_cast<int>(player.character_skin);
}

}  // namespace

Frame VerifyClient(const std::string& user_id, int version) {
  Frame frame = Frame::object();
  frame["user_id"] = user_id;
  frame["version"] = version;
  // The command goes last in this frame, which is why Named does not fit.
  frame[kCommandMember] = kVerifyClient;
  return frame;
}

Frame HostRoom(const MultiplayerPlayerConfig& player) {
  Frame frame = Named(kHostRoom, player.user_id);
  AddPlayer(frame, player);
  return frame;
}

Frame JoinRoom(const std::string& room, const MultiplayerPlayerConfig& player) {
  Frame frame = Frame::object();
  // The room precedes the command here, so the head is written by hand before the shared player
  // members.
  frame["room"] = room;
  frame[kCommandMember] = kJoinRoom;
  frame["user_id"] = player.user_id;
  AddPlayer(frame, player);
  return frame;
}

// Leaving sends the full player record, with the same members as hosting, not just the user id.
Frame LeaveRoom(const MultiplayerPlayerConfig& player) {
  Frame frame = Named(kLeaveRoom, player.user_id);
  AddPlayer(frame, player);
  return frame;
}

Frame PublishRoomDiscord(const std::string& user_id) {
  Frame frame = Frame::object();
  // The user id stands before the command, the reverse of what Named gives.
  frame["user_id"] = user_id;
  frame[kCommandMember] = kPublishRoomDiscord;
  return frame;
}

Frame GetRoomList(const std::string& user_id) { return Named(kGetRoomList, user_id); }

Frame GetGameActions(const std::string& user_id, int turn) {
  Frame frame = Named(kGetGameActions, user_id);
  frame["turn"] = turn;
  return frame;
}

Frame GameAction(const std::string& user_id, EncounterAction action, int turn) {
  Frame frame = Named(kGameAction, user_id);
  // The action travels by name, whereas booster and character_skin travel as numbers.
  frame["action"] = EncounterActionName(action);
  frame["turn"] = turn;
  return frame;
}

Frame OpponentTimeout(const std::string& user_id) { return Named(kOpponentTimeout, user_id); }

Frame UserDisconnect(const std::string& user_id) { return Named(kUserDisconnect, user_id); }

}  // namespace corvane::command
