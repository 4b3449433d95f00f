#pragma once

// The records of the online protocol and of the match hand-over ("ecsettings"): how each is read
// from a peer's frame, checked member by member, and how each is written.
//
// Reading follows the protocol's rule that a missing member takes its type's default and an unknown
// one is ignored; a member of the wrong type, a number outside its enumeration or range, or an
// action name outside EncounterAction is an engine::ContentError naming the member.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/content.h"
#include "foundation/encounter/encounter_action.h"
#include "multiplayer/protocol/multiplayer_types.h"

namespace corvane {

// One equipped skin: its action slot (Shoot, Load or Shield) and its action skin number.
struct SkinSlot {
  EncounterAction action = EncounterAction::None;
  int skin = 0;

  bool operator==(const SkinSlot&) const = default;
};

// One duellist of a match.
struct MultiplayerPlayerConfig {
  bool is_bot = false;
  std::string user_id;
  std::string name;
  // A player always sends None for itself; a bot brings one.
  BoosterType booster = BoosterType::None;
  // In the order written: Load, Shield, Shoot for a bot, the selected skins' order for a player.
  std::vector<SkinSlot> skin_config;
  CharacterSkinType character_skin = CharacterSkinType::None;

  // The skin of an action slot, if the record has one.
  std::optional<int> SkinFor(EncounterAction action) const;
  bool operator==(const MultiplayerPlayerConfig&) const = default;
};

struct MultiplayerGameStartData {
  // Two in a sound start; the reader takes a few more and leaves the judgement to its caller.
  static constexpr std::size_t kMaxUsers = 8;
  std::vector<MultiplayerPlayerConfig> users;
};

struct MultiplayerClientVerifiedResponse {
  bool verified = false;
};

struct MultiplayerHostGameResponse {
  static constexpr std::size_t kMaxRoomIdLength = 16;
  // A day: anything beyond is no cool-down a server means.
  static constexpr double kMaxCooldownSeconds = 86400;
  // Digits only.
  std::string room_id;
  float discord_publish_cooldown = 0;
};

struct MultiplayerJoinRoomResponse {
  bool joined = false;
  MultiplayerJoinRoomResponseType response_type = MultiplayerJoinRoomResponseType::NotFound;
};

// The match handed from the lobby to the duel.
struct MultiplayerEncounterData {
  MultiplayerPlayerConfig player_config;
  MultiplayerPlayerConfig enemy_config;

  bool operator==(const MultiplayerEncounterData&) const = default;
};

// A user id as a peer may state it: 1 to 64 characters of letters, digits, '-' and '_', and never
// a member name a dispatch already uses ("turn", "command").
bool IsValidUserId(std::string_view user_id);

// Readers of one record at `node`.
MultiplayerPlayerConfig ReadPlayerConfig(const engine::ContentNode& node);
MultiplayerGameStartData ReadGameStartData(const engine::ContentNode& node);
MultiplayerClientVerifiedResponse ReadClientVerifiedResponse(const engine::ContentNode& node);
MultiplayerHostGameResponse ReadHostGameResponse(const engine::ContentNode& node);
MultiplayerJoinRoomResponse ReadJoinRoomResponse(const engine::ContentNode& node);
MultiplayerEncounterData ReadEncounterData(const engine::ContentNode& node);

// Writers, members in the protocol's order, enums as numbers, skin slots by action name.
nlohmann::ordered_json SkinConfigJson(const std::vector<SkinSlot>& skin_config);
nlohmann::ordered_json PlayerConfigJson(const MultiplayerPlayerConfig& config);
nlohmann::ordered_json GameStartDataJson(const MultiplayerGameStartData& data);
nlohmann::ordered_json EncounterDataJson(const MultiplayerEncounterData& data);

// The store reads and writes the match record through these.
void to_json(nlohmann::json& json, const MultiplayerEncounterData& data);
void from_json(const nlohmann::json& json, MultiplayerEncounterData& data);

}  // namespace corvane
