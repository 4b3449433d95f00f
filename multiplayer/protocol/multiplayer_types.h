#pragma once

// The small enumerations the online mode shares. Their numbers travel on the wire and sit in
// stored files, so none of them ever changes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/store/json_types.h"

namespace corvane {

enum class MultiplayerJoinRoomResponseType : int { NotFound = 0, InProgress = 1, Success = 2 };

// The kind of the online error popup.
enum class ErrorType : int {
  None = 0,
  NoInternet = 1,
  ClientNeedUpdate = 2,
  NoHostFound = 3,
  InProgress = 4,
  InGameDisconnect = 5,
  InGameOpponentDisconnect = 6,
};

// How the last online duel ended, for the streaks.
enum class MultiplayerResult : int { None = 0, PlayerWon = 1, PlayerLost = 2 };

// An online player's avatar: None, then five families numbered without gaps.
enum class CharacterSkinType : int {
  None = 0,
  Family_1 = 1,
  Bandit_1 = 4,
  Alien_1 = 15,
  Robots_1 = 36,
  Gardians_1 = 56,
  Gardians_4 = 59,
};
inline constexpr int kCharacterSkinTypeCount = 60;

// "Alien_3"; empty for a number outside the enumeration.
std::string CharacterSkinTypeName(CharacterSkinType type);
std::optional<CharacterSkinType> ParseCharacterSkinType(std::string_view name);
std::optional<CharacterSkinType> CharacterSkinTypeFromNumber(long long number);

// The action skins a peer names by number: None and 54 skins.
inline constexpr int kActionSkinTypeLast = 54;

template <>
struct EnumNames<MultiplayerJoinRoomResponseType> {
  static constexpr std::array<EnumName<MultiplayerJoinRoomResponseType>, 3> table{{
      {MultiplayerJoinRoomResponseType::NotFound, "NotFound"},
      {MultiplayerJoinRoomResponseType::InProgress, "InProgress"},
      {MultiplayerJoinRoomResponseType::Success, "Success"},
  }};
};

template <>
struct EnumNames<ErrorType> {
  static constexpr std::array<EnumName<ErrorType>, 7> table{{
      {ErrorType::None, "None"},
      {ErrorType::NoInternet, "NoInternet"},
      {ErrorType::ClientNeedUpdate, "ClientNeedUpdate"},
      {ErrorType::NoHostFound, "NoHostFound"},
      {ErrorType::InProgress, "InProgress"},
      {ErrorType::InGameDisconnect, "InGameDisconnect"},
      {ErrorType::InGameOpponentDisconnect, "InGameOpponentDisconnect"},
  }};
};

template <>
struct EnumNames<MultiplayerResult> {
  static constexpr std::array<EnumName<MultiplayerResult>, 3> table{{
      {MultiplayerResult::None, "None"},
      {MultiplayerResult::PlayerWon, "PlayerWon"},
      {MultiplayerResult::PlayerLost, "PlayerLost"},
  }};
};

}  // namespace corvane
