/*
 * Reads protocol records out of checked content nodes and writes them back as JSON. The readers
 * build on one another: encounter data and game start data both go through ReadPlayerConfig, which
 * uses the enum and skin readers for its members. Failures are raised on the node of the offending
 * member. The store's conversions at the end reuse the same reader and writer, so a stored match
 * is checked like one from a peer.
 */
#include "multiplayer/protocol/multiplayer_records.h"

#include <algorithm>
#include <cmath>

#include "foundation/store/enum_text.h"

namespace corvane {
namespace {

// Other encounter actions parse as names but are refused as skin slots, because ReadSkinConfig
// looks each one up here.
constexpr std::array<EncounterAction, 3> kSkinSlots{EncounterAction::Shoot, EncounterAction::Load,
                                                    EncounterAction::Shield};

std::string ReadString(const engine::ContentNode& node, std::string_view member) {
  return node.GetOr<std::string>(member, std::string());
}

// A missing member gives `fallback`, while a present number outside the enumeration is an error
// and never falls back. The number is read as long long, so a huge value is judged as it stands;
// 4294967296 cut to 32 bits would pass for 0.
template <class E>
E ReadEnum(const engine::ContentNode& node, std::string_view member, E fallback,
           const char* what) {
  const auto value = node.Optional(member);
  if (!value) return fallback;
  const long long number = value->As<long long>();
  const auto known = EnumFromNumber<E>(number);
  if (!known) value->Fail(std::string("is not a ") + what + ": " + value->Quoted());
  return *known;
}

std::vector<SkinSlot> ReadSkinConfig(const engine::ContentNode& node) {
  std::vector<SkinSlot> slots;
  if (!node.is_object()) node.Fail("must be an object, not " + node.Quoted());
  for (const auto& [member, unused] : node.json().items()) {
    // The loop supplies the member names; the value is taken through the node so that a failure
    // can name its member.
    const engine::ContentNode value = node[member];
    const auto action = ParseEncounterAction(member);
    // Two ways to fail share one message: a name that is no action at all, and a real action that
    // has no skin slot.
    if (!action || std::find(kSkinSlots.begin(), kSkinSlots.end(), *action) == kSkinSlots.end()) {
      value.Fail("is not a skin slot (Shoot, Load or Shield)");
    }
    // Skin numbers run from 0 to 54 inclusive.
    slots.push_back({*action, value.AsBetween<int>(0, kActionSkinTypeLast)});
  }
  return slots;
}

}  // namespace

std::optional<int> MultiplayerPlayerConfig::SkinFor(EncounterAction action) const {
  // The first slot with the action wins. No slot gives nullopt, which callers can tell apart from
  // a slot holding skin 0.
  for (const SkinSlot& slot : skin_config) {
    if (slot.action == action) return slot.skin;
  }
  return std::nullopt;
}

bool IsValidUserId(std::string_view user_id) {
  if (user_id.empty() || user_id.size() > 64 || user_id == "turn" || user_id == "command") {
    return false;
  }
  // Plain ASCII ranges keep the answer independent of the locale, and bytes of non-ASCII
  // characters fail. The length test above therefore counts characters as well as bytes.
  return std::all_of(user_id.begin(), user_id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
  });
}

// Members that are absent keep the defaults, so an empty object reads as a player with empty id
// and name. Those two strings are taken as sent; judging them is the job of IsValidUserId and
// PeerDisplayName.
MultiplayerPlayerConfig ReadPlayerConfig(const engine::ContentNode& node) {
  if (!node.is_object()) node.Fail("must be an object, not " + node.Quoted());
  MultiplayerPlayerConfig config;
  config.is_bot = node.GetOr<bool>("is_bot", false);
  config.user_id = ReadString(node, "user_id");
  config.name = ReadString(node, "name");
  config.booster = ReadEnum(node, "booster", BoosterType::None, "booster");
  // An explicit null means no skins, the same as a missing member; anything else must be an
  // object.
  if (const auto skins = node.Optional("skin_config"); skins && !skins->json().is_null()) {
    config.skin_config = ReadSkinConfig(*skins);
  }
  if (const auto skin = node.Optional("character_skin")) {
    // Avatars are checked by range, 0 to 59, since the enumeration names only some of its numbers.
    const auto type = CharacterSkinTypeFromNumber(skin->As<long long>());
    if (!type) skin->Fail("is not an avatar: " + skin->Quoted());
    config.character_skin = *type;
  }
  return config;
}

MultiplayerGameStartData ReadGameStartData(const engine::ContentNode& node) {
  MultiplayerGameStartData data;
  const auto users = node.Optional("users");
  // Missing or null users give an empty list rather than an error, so the caller has to check the
  // count before it indexes.
  if (!users || users->json().is_null()) return data;
  if (!users->is_array()) users->Fail("must be a list, not " + users->Quoted());
  // The bound is kMaxUsers, not two: three to eight players pass here, and nine fail before any of
  // them is read.
  if (users->size() > MultiplayerGameStartData::kMaxUsers) {
    users->Fail("holds " + std::to_string(users->size()) + " players; a match has two");
  }
  for (std::size_t i = 0; i < users->size(); ++i) {
    data.users.push_back(ReadPlayerConfig(users->At(i)));
  }
  return data;
}

MultiplayerClientVerifiedResponse ReadClientVerifiedResponse(const engine::ContentNode& node) {
  return {node.GetOr<bool>("verified", false)};
}

MultiplayerHostGameResponse ReadHostGameResponse(const engine::ContentNode& node) {
  MultiplayerHostGameResponse response;
  response.room_id = ReadString(node, "room_id");
  // all_of is true for an empty string, hence the separate empty test below, which also catches a
  // missing room_id.
  const bool digits = std::all_of(response.room_id.begin(), response.room_id.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  if (response.room_id.empty() || !digits ||
      response.room_id.size() > MultiplayerHostGameResponse::kMaxRoomIdLength) {
    node["room_id"].Fail("must be a room code of 1 to 16 digits, not " + node["room_id"].Quoted());
  }
  const double limit = MultiplayerHostGameResponse::kMaxCooldownSeconds;
  // The range is checked as a double before narrowing to float. Negative cool-downs down to minus
  // one day are accepted.
  response.discord_publish_cooldown =
      static_cast<float>(node.GetOrBetween<double>("discord_publish_cooldown", 0, -limit, limit));
  return response;
}

MultiplayerJoinRoomResponse ReadJoinRoomResponse(const engine::ContentNode& node) {
  MultiplayerJoinRoomResponse response;
  response.joined = node.GetOr<bool>("joined", false);
  // An answer without a type reads as NotFound, independently of what `joined` says.
  response.response_type = ReadEnum(node, "response_type",
                                    MultiplayerJoinRoomResponseType::NotFound, "join answer");
  return response;
}

MultiplayerEncounterData ReadEncounterData(const engine::ContentNode& node) {
  if (!node.is_object()) node.Fail("must be an object, not " + node.Quoted());
  MultiplayerEncounterData data;
  // A side that is absent stays a default config, so a successful read does not prove that both
  // duellists were given.
  if (const auto player = node.Optional("player_config")) {
    data.player_config = ReadPlayerConfig(*player);
  }
  if (const auto enemy = node.Optional("enemy_config")) data.enemy_config = ReadPlayerConfig(*enemy);
  return data;
}

nlohmann::ordered_json SkinConfigJson(const std::vector<SkinSlot>& skin_config) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // Slots become members keyed by action name, so two slots with the same action would leave one
  // member holding the later skin.
  for (const SkinSlot& slot : skin_config) {
    object[std::string(EncounterActionName(slot.action))] = slot.skin;
  }
  return object;
}

nlohmann::ordered_json PlayerConfigJson(const MultiplayerPlayerConfig& config) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // Unlike the frames a client sends for itself, this record states is_bot, and ReadPlayerConfig
  // reads it back.
  object["is_bot"] = config.is_bot;
  object["user_id"] = config.user_id;
  object["name"] = config.name;
  object["booster"] = static_cast<int>(config.booster);
  object["skin_config"] = SkinConfigJson(config.skin_config);
  object["character_skin"] = static_cast<int>(config.character_skin);
  return object;
}

nlohmann::ordered_json GameStartDataJson(const MultiplayerGameStartData& data) {
  nlohmann::ordered_json users = nlohmann::ordered_json::array();
  for (const MultiplayerPlayerConfig& user : data.users) users.push_back(PlayerConfigJson(user));
  // The inner pair of a string and a value makes the library build an object with one member, not
  // an array. No users are written as an empty list.
  return nlohmann::ordered_json{{"users", std::move(users)}};
}

nlohmann::ordered_json EncounterDataJson(const MultiplayerEncounterData& data) {
  return nlohmann::ordered_json{{"player_config", PlayerConfigJson(data.player_config)},
                                {"enemy_config", PlayerConfigJson(data.enemy_config)}};
}

void to_json(nlohmann::json& json, const MultiplayerEncounterData& data) {
  // The ordered and the plain JSON types differ, so the record crosses as text. Plain JSON sorts
  // its members by key, so the protocol's order is not kept in the store.
  json = nlohmann::json::parse(EncounterDataJson(data).dump());
}

void from_json(const nlohmann::json& json, MultiplayerEncounterData& data) {
  // Parsing from text gives the reader a content node whose errors name "ecsettings". `data` is
  // assigned only after the read succeeds, so a bad record leaves it untouched.
  data = ReadEncounterData(engine::ParseContent(json.dump(), "ecsettings"));
}

}  // namespace corvane
