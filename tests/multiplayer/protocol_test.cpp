/*
 * Pins the multiplayer JSON format from both sides: the exact text of outgoing commands and player
 * records, and which incoming text the readers accept, fill with defaults or refuse. Player()
 * supplies one populated player and Node() parses text into the node that the Read functions take;
 * the tests share no mutable state, so their order does not matter. Outgoing frames are compared
 * as dumped strings, which makes member order part of the expectation, while refused input must
 * surface as engine::ContentError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content.h"
#include "multiplayer/protocol/frame.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/protocol/multiplayer_records.h"

namespace corvane {
namespace {

// Leaves is_bot and booster at their defaults, which is why the frames built from this player
// expect "booster":0. Tests that need another value change their own copy.
MultiplayerPlayerConfig Player() {
  MultiplayerPlayerConfig player;
  player.user_id = "3f2a-77";
  player.name = "Dusty";
  player.skin_config = {{EncounterAction::Load, 3}, {EncounterAction::Shield, 2},
                        {EncounterAction::Shoot, 13}};
  player.character_skin = CharacterSkinType::Alien_1;
  return player;
}

engine::ContentNode Node(const std::string& text) { return engine::ParseContent(text, "frame"); }

TEST(ProtocolTest, EveryOutgoingCommandHasItsMembersInOrder) {
  const MultiplayerPlayerConfig player = Player();
  // The tail that host_room, join_room and leave_room share. It omits user_id, which those frames
  // place before it, and is_bot, which they do not send. Skins are keyed by action name but valued
  // by number, and Alien_1 is written as 15.
  const std::string record =
      R"("name":"Dusty","skin_config":{"Load":3,"Shield":2,"Shoot":13},"booster":0,"character_skin":15)";
  const struct {
    // ordered_json keeps members in insertion order. The plain nlohmann::json sorts its keys, so a
    // frame copied into one would no longer dump in the order the texts expect.
    nlohmann::ordered_json frame;
    std::string text;
  } cases[] = {
      {command::VerifyClient("3f2a-77", 1), R"({"user_id":"3f2a-77","version":1,"command":"verify_client"})"},
      {command::HostRoom(player), R"({"command":"host_room","user_id":"3f2a-77",)" + record + "}"},
      {command::JoinRoom("153421", player),
       R"({"room":"153421","command":"join_room","user_id":"3f2a-77",)" + record + "}"},
      {command::LeaveRoom(player), R"({"command":"leave_room","user_id":"3f2a-77",)" + record + "}"},
      {command::PublishRoomDiscord("3f2a-77"), R"({"user_id":"3f2a-77","command":"publish_room_discord"})"},
      {command::GetRoomList("3f2a-77"), R"({"command":"get_room_list","user_id":"3f2a-77"})"},
      {command::GetGameActions("3f2a-77", 4), R"({"command":"get_game_actions","user_id":"3f2a-77","turn":4})"},
      {command::GameAction("3f2a-77", EncounterAction::BoosterQuickDraw, 2),
       R"({"command":"game_action","user_id":"3f2a-77","action":"BoosterQuickDraw","turn":2})"},
      {command::OpponentTimeout("3f2a-77"), R"({"command":"opponent_timeout","user_id":"3f2a-77"})"},
      {command::UserDisconnect("3f2a-77"), R"({"command":"user_disconnect","user_id":"3f2a-77"})"},
  };
  for (const auto& each : cases) EXPECT_EQ(each.frame.dump(), each.text);
}

TEST(ProtocolTest, APlayerWithoutANameSendsAnEmptyNameAndNoBooster) {
  MultiplayerPlayerConfig player;
  player.user_id = "u1";
  // Defaults are written out instead of left out: an unset name becomes an empty string and an
  // empty skin_config still appears as {}.
  EXPECT_EQ(command::HostRoom(player).dump(),
            R"({"command":"host_room","user_id":"u1","name":"","skin_config":{},"booster":0,"character_skin":0})");
}

TEST(ProtocolTest, APlayerRecordReadsBackAsWritten) {
  MultiplayerPlayerConfig player = Player();
  player.is_bot = true;
  player.booster = BoosterType::FullClip;
  const std::string text = PlayerConfigJson(player).dump();
  // The stored record is not the same layout as the tail of a command: it starts with is_bot and
  // puts booster before skin_config. FullClip is written as its number, 3.
  EXPECT_EQ(text, R"({"is_bot":true,"user_id":"3f2a-77","name":"Dusty","booster":3,)"
                  R"("skin_config":{"Load":3,"Shield":2,"Shoot":13},"character_skin":15})");
  EXPECT_EQ(ReadPlayerConfig(Node(text)), player);
  // Missing members take their defaults, unknown ones are ignored.
  const MultiplayerPlayerConfig sparse = ReadPlayerConfig(Node(R"({"command":"x","user_id":"a"})"));
  EXPECT_EQ(sparse.user_id, "a");
  EXPECT_FALSE(sparse.is_bot);
  EXPECT_TRUE(sparse.skin_config.empty());
  EXPECT_EQ(sparse.character_skin, CharacterSkinType::None);
}

// A refused record must report the path of the offending member, nested ones included, such as
// /skin_config/Shoot. The booster rows cover both sides of the range, a fraction, and two numbers
// too large for an integer type, which have to be refused rather than converted. Action names are
// case-sensitive, so "shoot" is reported as an unknown key under skin_config.
TEST(ProtocolTest, ABadPlayerRecordNamesTheMember) {
  const struct {
    std::string text;
    std::string member;
  } cases[] = {
      {R"({"is_bot":"yes"})", "/is_bot"},
      {R"({"user_id":7})", "/user_id"},
      {R"({"booster":6})", "/booster"},
      {R"({"booster":-1})", "/booster"},
      {R"({"booster":1.5})", "/booster"},
      {R"({"booster":1e300})", "/booster"},
      {R"({"booster":99999999999999999999999})", "/booster"},
      {R"({"character_skin":60})", "/character_skin"},
      {R"({"character_skin":"Alien_1"})", "/character_skin"},
      {R"({"skin_config":{"Booster":3}})", "/skin_config/Booster"},
      {R"({"skin_config":{"shoot":3}})", "/skin_config/shoot"},
      {R"({"skin_config":{"Shoot":55}})", "/skin_config/Shoot"},
      {R"({"skin_config":{"Shoot":"DefaultGun"}})", "/skin_config/Shoot"},
      {R"({"skin_config":[1,2]})", "/skin_config"},
  };
  for (const auto& each : cases) {
    try {
      ReadPlayerConfig(Node(each.text));
      // Reached when nothing was thrown. Without it a record that is wrongly accepted would let
      // its row pass unnoticed.
      ADD_FAILURE() << each.text << " was read";
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.field(), each.member) << each.text << ": " << error.what();
    }
  }
}

TEST(ProtocolTest, ServerAnswersAreCheckedBeforeUse) {
  EXPECT_TRUE(ReadClientVerifiedResponse(Node(R"({"verified":true})")).verified);
  const MultiplayerHostGameResponse host =
      ReadHostGameResponse(Node(R"({"room_id":"153421","discord_publish_cooldown":12.5})"));
  EXPECT_EQ(host.room_id, "153421");
  EXPECT_FLOAT_EQ(host.discord_publish_cooldown, 12.5f);
  EXPECT_EQ(ReadJoinRoomResponse(Node(R"({"joined":false,"response_type":1})")).response_type,
            MultiplayerJoinRoomResponseType::InProgress);

  // A room id has to be a JSON string of digits: a letter, an empty id, a bare number and a
  // 17-digit id are all refused. The last two rows have a good id, so there the cooldown causes
  // the error, once by its size and once by its type.
  for (const std::string bad : {R"({"room_id":"15a421"})", R"({"room_id":""})", R"({"room_id":153421})",
                                R"({"room_id":"12345678901234567"})",
                                R"({"room_id":"1","discord_publish_cooldown":1e9})",
                                R"({"room_id":"1","discord_publish_cooldown":"soon"})"}) {
    EXPECT_THROW(ReadHostGameResponse(Node(bad)), engine::ContentError) << bad;
  }
  // Numbers are not coerced into something usable: 3 is no known response type, although 1 reads
  // as InProgress, and "verified":1 is not taken for true.
  EXPECT_THROW(ReadJoinRoomResponse(Node(R"({"response_type":3})")), engine::ContentError);
  EXPECT_THROW(ReadClientVerifiedResponse(Node(R"({"verified":1})")), engine::ContentError);

  // Builds nine empty users, with a comma before each but the first. Nine are refused while two
  // are read, so the list has an upper bound that lies between them.
  std::string many = R"({"users":[)";
  for (int i = 0; i < 9; ++i) many += std::string(i ? "," : "") + "{}";
  EXPECT_THROW(ReadGameStartData(Node(many + "]}")), engine::ContentError);
  EXPECT_EQ(ReadGameStartData(Node(R"({"users":[{"user_id":"a"},{"user_id":"b"}]})")).users.size(), 2u);
}

// Avatar numbers run consecutively across the families. Robots_20 at 55 puts Robots_1 at 36, and
// with Alien_1 at 15 that leaves 15 to 35 for the aliens, 21 in total, which is why Alien_22 is
// refused further down. Number 60 is the first past the end and has an empty name.
TEST(ProtocolTest, AvatarNamesRunWithoutGaps) {
  EXPECT_EQ(CharacterSkinTypeName(CharacterSkinType::None), "None");
  EXPECT_EQ(CharacterSkinTypeName(static_cast<CharacterSkinType>(1)), "Family_1");
  EXPECT_EQ(CharacterSkinTypeName(static_cast<CharacterSkinType>(14)), "Bandit_11");
  EXPECT_EQ(CharacterSkinTypeName(CharacterSkinType::Alien_1), "Alien_1");
  EXPECT_EQ(CharacterSkinTypeName(static_cast<CharacterSkinType>(55)), "Robots_20");
  EXPECT_EQ(CharacterSkinTypeName(CharacterSkinType::Gardians_4), "Gardians_4");
  EXPECT_EQ(CharacterSkinTypeName(static_cast<CharacterSkinType>(60)), "");
  // Name and parser must be exact inverses over the whole range, so a new avatar has to be added
  // to both.
  for (int number = 0; number < kCharacterSkinTypeCount; ++number) {
    const auto type = static_cast<CharacterSkinType>(number);
    EXPECT_EQ(ParseCharacterSkinType(CharacterSkinTypeName(type)), type) << number;
  }
  // The parser takes just the spelling the name function produces: no leading zero, no trailing
  // characters, no other case. The empty string is refused too, although it is what an
  // out-of-range number is named.
  for (const char* bad : {"Alien_0", "Alien_22", "Alien_01", "Alien_", "alien_1", "Robots_2x", ""}) {
    EXPECT_FALSE(ParseCharacterSkinType(bad)) << bad;
  }
}

TEST(ProtocolTest, TheMatchRecordKeepsBothPlayers) {
  MultiplayerEncounterData data;
  data.player_config = Player();
  data.enemy_config.is_bot = true;
  data.enemy_config.user_id = "enemy_bot";
  data.enemy_config.booster = BoosterType::QuickDraw;
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // this prefix.
  EXPECT_EQ(EncounterDataJson(data).dump().rfind(R"({"player_config":{"is_bot":false)", 0), 0u);
  const nlohmann::json stored = data;
  EXPECT_EQ(stored.get<MultiplayerEncounterData>(), data);
  // Damages a copy of a record that has just been read back successfully, so the booster 42 is the
  // sole reason for the error. The range check therefore also holds for a player nested in a match
  // record.
  nlohmann::json damaged = stored;
  damaged["enemy_config"]["booster"] = 42;
  EXPECT_THROW(damaged.get<MultiplayerEncounterData>(), engine::ContentError);
}

TEST(ProtocolTest, AFrameIsCheckedBeforeAnyoneReadsIt) {
  const ParsedFrame good = ParseFrame(R"({"command":"start_game","users":[]})", "frame");
  EXPECT_EQ(good.command, "start_game");
  // Forty balanced brackets are valid JSON, so the frame built from them is refused for its
  // nesting and not for its syntax.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  for (const std::string& bad :
       {std::string(R"({"command":"start_ga)"), std::string("[1,2]"), std::string(R"("text")"),
        std::string(R"({"users":[]})"), std::string(R"({"command":5})"), std::string(R"({"command":null})"),
        R"({"command":"x","deep":)" + deep + "}", std::string(kMaxFrameBytes + 1, ' ')}) {
    // The message is cut to 60 characters because one of the frames is longer than kMaxFrameBytes.
    EXPECT_THROW(ParseFrame(bad, "frame"), engine::ContentError) << bad.substr(0, 60);
  }
}

TEST(ProtocolTest, UserIdsThatCouldCollideWithADispatchAreRefused) {
  EXPECT_TRUE(IsValidUserId("9d0c3a5e-1b2f-4c4e-8f00-0a1b2c3d4e5f"));
  EXPECT_TRUE(IsValidUserId("enemy_bot"));
  // "turn" and "command" are themselves member names in command frames, so they cannot serve as
  // ids. A space, a quote and a non-ASCII letter are refused as well, and 65 characters are too
  // many, while the 36 of a UUID are accepted.
  for (const char* bad : {"", "turn", "command", "a b", "ü", "x\"y"}) EXPECT_FALSE(IsValidUserId(bad));
  EXPECT_FALSE(IsValidUserId(std::string(65, 'a')));
}

}  // namespace
}  // namespace corvane
