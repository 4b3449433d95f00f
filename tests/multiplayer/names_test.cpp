/*
 * Pins down the rules for player names and for the content files they rest on. A
 * MultiplayerNameChecker built from a list of patterns refuses names, CutName shortens them, and
 * PeerDisplayName combines both for a name that came from another player, giving an empty string
 * when it refuses. The filter has to see the whole name before the cut. Tests of the shipped
 * content share one loaded copy, while those that need a broken file write into a temporary copy
 * of the assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_name_checker.h"
#include "multiplayer/names/player_name.h"
#include "tests/support/test_support.h"

namespace corvane {
namespace {

// Loaded on first use and then shared by the tests that read the shipped files, which is why it is
// handed out as const.
const MultiplayerContent& Content() {
  static const MultiplayerContent content = LoadMultiplayerContent(CORVANE_TEST_ASSETS_DIR);
  return content;
}

TEST(WordFilterTest, RefusesANameThatHoldsAnEntryAnywhere) {
  // Entries are regular expressions searched for anywhere in the lower-cased name. The doubled
  // backslashes are C++ escapes, so the third pattern reads a\$\$ and matches two literal dollar
  // signs.
  const MultiplayerNameChecker checker({"shoot", "b[a4]d", "a\\$\\$", "two words"}, "words.json");
  const struct {
    const char* name;
    bool refused;
  } cases[] = {
      {"shoot", true},
      {"SHOOTER", true},            // lower-cased first
      {"Quickshootkid", true},      // inside a longer word
      {"b4dboy", true},             // an entry may stand for letters with a class
      {"bad", true},
      {"bed", false},
      {"a$", false},
      {"a$$", true},                // escaped symbols are letters of their own
      {"mytwo wordsname", true},
      {"twowords", false},
      {"", false},                  // the empty name passes and is stored as it is
      {"Ünïcödé", false},
  };
  for (const auto& each : cases) EXPECT_EQ(checker.Check(each.name), each.refused) << each.name;
}

TEST(WordFilterTest, ARefusedWordPastTheCutStillRefusesTheWholeName) {
  const MultiplayerNameChecker checker({"shoot"}, "words.json");
  const std::string name = "TwelveLetterShoot";  // the refused word sits in characters 13 to 17
  // The cut alone would drop "Shoot" and leave a harmless name, so PeerDisplayName must run the
  // checker on the uncut text. The twenty-character name below passes the filter and is then cut
  // to twelve, spaces included.
  EXPECT_EQ(CutName(name), "TwelveLetter");
  EXPECT_TRUE(checker.Check(name));
  EXPECT_EQ(PeerDisplayName(name, checker), "");
  EXPECT_EQ(PeerDisplayName("A Twenty Char Name!!", checker), "A Twenty Cha");
}

// The expected field is a path into the JSON file with an index from zero, so "/words/1" is the
// second entry. An empty list has no entry to blame and is reported as "/words". The entry of 65
// letters is a valid lower-case pattern, so its length is what gets it refused.
TEST(WordFilterTest, ABadEntryStopsTheStartNamingIt) {
  const struct {
    std::vector<std::string> words;
    std::string field;
  } cases[] = {
      {{"fine", ""}, "/words/1"},
      {{"fine", "Capital"}, "/words/1"},
      {{"a(b"}, "/words/0"},
      {{"ok", "x*"}, "/words/1"},         // matches the empty name, so every name
      {{"ok", "(?:)"}, "/words/1"},
      {{std::string(65, 'a')}, "/words/0"},
      {{}, "/words"},
  };
  for (const auto& each : cases) {
    try {
      MultiplayerNameChecker checker(each.words, "words.json");
      // Reached only when the constructor did not throw. The empty list is handled apart because
      // back() on an empty vector is undefined.
      ADD_FAILURE() << "built from a bad list ending " << (each.words.empty() ? "" : each.words.back());
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.field(), each.field) << error.what();
      EXPECT_EQ(error.file(), "words.json");
    }
  }
}

TEST(WordFilterTest, TheShippedListIsLowerCaseAndLetsThePlayersNamesThrough) {
  const MultiplayerNameChecker& checker = *Content().name_checker;
  EXPECT_GE(checker.size(), 200u);
  // Entries match inside longer words, so a pattern that is too short would also refuse ordinary
  // names such as Peacock or Classy. Add a name here when a new entry could catch it.
  for (const char* fine : {"Dusty", "Banjo Kid", "Peacock", "Grapes", "Classy",
                           "Montenegro", "Cassidy", "Simpson", "Heroine"}) {
    EXPECT_FALSE(checker.Matches(fine)) << fine;
  }
  for (const char* refused : {"FUCKboy", "b1tch", "xxShitxx", "a$$hole"}) {
    EXPECT_TRUE(checker.Matches(refused)) << refused;
  }
}

// The limit is counted as in UTF-16, not in bytes: thirteen two-byte accents shrink to twelve,
// which is still 24 bytes. Ten letters and an emoji make exactly twelve units, so the emoji stays
// and the exclamation mark goes.
TEST(NameCutTest, CutsOnACodePointAtTwelveUnits) {
  const struct {
    std::string name;
    std::string cut;
  } cases[] = {
      {"Short", "Short"},
      {"ExactlyTwelv", "ExactlyTwelv"},
      {"ThirteenChars", "ThirteenChar"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      // An emoji takes two units: eleven letters and an emoji make thirteen, so the emoji goes whole.
      {"ElevenChars\xF0\x9F\xA4\xA0", "ElevenChars"},
      {"TenLetters\xF0\x9F\xA4\xA0!", "TenLetters\xF0\x9F\xA4\xA0"},
      {"", ""},
  };
  for (const auto& each : cases) EXPECT_EQ(CutName(each.name), each.cut) << each.name;
}

// A line break, a byte that cannot occur in UTF-8 and an encoded surrogate each give an empty
// display name; the text is not repaired or shown in part.
TEST(NameCutTest, APeersNameMustBePrintableText) {
  const MultiplayerNameChecker checker({"shoot"}, "words.json");
  EXPECT_EQ(PeerDisplayName("Rusty\nSpur", checker), "");
  EXPECT_EQ(PeerDisplayName("bad\xFFutf8", checker), "");
  EXPECT_EQ(PeerDisplayName("\xED\xA0\x80", checker), "");  // an encoded surrogate
  EXPECT_EQ(PeerDisplayName("Ruby Rose", checker), "Ruby Rose");
}

TEST(MultiplayerContentTest, ShipsEveryAvatarBotNamesAndTexts) {
  const MultiplayerContent& content = Content();
  // One less than the number of types, because one value of the enum has no avatar of its own.
  EXPECT_EQ(content.avatars.size(), static_cast<std::size_t>(kCharacterSkinTypeCount - 1));
  EXPECT_GE(content.bot_names.size(), 200u);
  for (const std::string& name : content.bot_names) {
    // size() counts bytes, so an accented letter in a bot name would use up two of the thirteen.
    EXPECT_GE(name.size(), 2u);
    EXPECT_LE(name.size(), 13u);
  }
  EXPECT_EQ(content.texts.booster_info.at(BoosterType::QuickDraw), "SHOOT without spending bullets");
  // None needs an entry too, though an empty one, since at() throws for a missing key.
  EXPECT_EQ(content.texts.booster_info.at(BoosterType::None), "");
  EXPECT_EQ(content.texts.share_subject, "Corvane duel share!");
  EXPECT_EQ(content.texts.share_text, "Duel me! ");
}

class BrokenContentTest : public ::testing::Test {
 protected:
  // The shipped assets are copied whole, so a test replaces just the file it wants to break. The
  // member dir_ is constructed before this body runs, so its path already exists here.
  BrokenContentTest() {
    std::filesystem::copy(CORVANE_TEST_ASSETS_DIR, dir_.path(),
                          std::filesystem::copy_options::recursive);
  }
  void Write(const std::string& file, const std::string& text) {
    // Opening the stream empties the old file, and the temporary closes at the end of the
    // statement, so the new text is on disk before the next load.
    std::ofstream(dir_.path() / file) << text;
  }
  // Every call loads the folder afresh. Without an error it returns "loaded", which holds none of
  // the searched texts and shows up in the failure message.
  std::string Error() {
    try {
      LoadMultiplayerContent(dir_.str());
    } catch (const engine::ContentError& error) {
      return error.what();
    }
    return "loaded";
  }
  testing::TempDir dir_;
};

TEST_F(BrokenContentTest, NamesTheFileAndTheField) {
  Write(MultiplayerContent::kBotNamesFile, R"({"names": ["Dusty", "X"]})");
  EXPECT_NE(Error().find("multiplayer_bot_names.json: /names/1 must be 2 to 13"), std::string::npos)
      << Error();
  // The length is fine this time, so the entry gets as far as the filter, which still uses the
  // shipped word list.
  Write(MultiplayerContent::kBotNamesFile, R"({"names": ["Dusty", "ShitKicker"]})");
  EXPECT_NE(Error().find("/names/1 is refused by the word filter"), std::string::npos) << Error();
  // Bot names have to be valid again, or their error could come up in place of the one expected
  // from the avatars.
  Write(MultiplayerContent::kBotNamesFile, R"({"names": ["Dusty"]})");
  Write(MultiplayerContent::kAvatarsFile,
        R"({"avatars": [{"type": "Alien_1", "enemy": {"id": "a"}, "all_black_sprite": "b",
                         "colored_outline_sprite": "c"}]})");
  EXPECT_NE(Error().find("/avatars has no entry for Family_1"), std::string::npos) << Error();
  Write(MultiplayerContent::kAvatarsFile, R"({"avatars": [{"type": "Alien_99"}]})");
  EXPECT_NE(Error().find("/avatars/0/type is not an avatar"), std::string::npos) << Error();
  // The avatars file is still broken from the step above, so this also shows that a bad word list
  // is reported ahead of it.
  Write(MultiplayerContent::kWordsFile, R"({"words": ["fine", "Bad"]})");
  EXPECT_NE(Error().find("multiplayer_words.json: /words/1 has capital letters"), std::string::npos)
      << Error();
}

}  // namespace
}  // namespace corvane
