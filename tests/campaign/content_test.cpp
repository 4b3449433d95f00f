// The campaign's content files as shipped, and every refusal of a bad one.

#include "engine/content.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "campaign/campaign_content.h"
#include "campaign/campaign_scenes.h"
#include "campaign/duel_decoration_content.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Loads the shipped JSON files and checks them two ways: untouched they must load whole, and with
// one thing changed they must be refused by an error naming the file, the field and the problem. A
// refusal edits a fresh copy of the document, dumps it to text, parses that under the shipped file
// name and hands the parse to ExpectRefused. Paths such as /chapters/1/wanted_config/4 count
// positions in the shipped files, so reordering campaign.json means revisiting the cases that
// point into it.
const std::string kAssets = CORVANE_TEST_ASSETS_DIR;

// Each call reads the file again, so a test may edit its copy without touching another's. If the
// file can't be opened, parse throws instead of returning an empty document.
nlohmann::json Shipped(const char* file) {
  std::ifstream in(kAssets + "/" + file);
  return nlohmann::json::parse(in);
}

TEST(CampaignContentTest, TheShippedCampaignListsEveryWantedOnceWithItsEnemies) {
  const CampaignAssets assets = LoadCampaignAssets(kAssets);
  std::map<WantedType, int> listed;
  for (const ChapterConfig& chapter : assets.campaign.chapters) {
    for (const WantedConfig& wanted : chapter.wanted_config) {
      ++listed[wanted.type];
      EXPECT_FALSE(wanted.enemy_bundle.GetEnemyList().empty()) << WantedTypeName(wanted.type);
      EXPECT_FALSE(wanted.enemy_bundle.GetBoss().id.empty()) << WantedTypeName(wanted.type);
      EXPECT_FALSE(wanted.level_text.empty()) << WantedTypeName(wanted.type);
    }
  }
  for (const auto& entry : EnumNames<WantedType>::table) {
    const bool in_a_chapter =
        entry.value != WantedType::None && entry.value != WantedType::Multiplayer;
    // The map gives 0 for a wanted that no chapter mentioned, so one comparison catches both a
    // missing poster (0 instead of 1) and a repeated one (2).
    EXPECT_EQ(listed[entry.value], in_a_chapter ? 1 : 0) << entry.name;
  }
  const ChapterConfig& banjo = *assets.campaign.FindChapter(ChapterType::Banjo);
  EXPECT_EQ(banjo.wanted_config.front().type, WantedType::TutorialThree);
  // The chain of chapters ends in the card that is never played.
  std::vector<ChapterType> chain;
  // Follows unlocks_chapter from Banjo and stops at the first type without a chapter record, so
  // the type that Beasts unlocks must have none.
  for (ChapterType at = ChapterType::Banjo; assets.campaign.FindChapter(at) != nullptr;
       at = assets.campaign.FindChapter(at)->unlocks_chapter) {
    chain.push_back(at);
  }
  EXPECT_EQ(chain, (std::vector<ChapterType>{ChapterType::Banjo, ChapterType::Robots,
                                             ChapterType::Aliens, ChapterType::Beasts}));
  // The card is checked by position, so the ComingSoon card has to stay last in the file.
  EXPECT_FALSE(assets.campaign.cards.back().playable);
  EXPECT_EQ(assets.campaign.cards.back().chapter, ChapterType::ComingSoon);
  EXPECT_FALSE(assets.decoration.backgrounds.empty());
  EXPECT_EQ(assets.multiplayer_bundle.wanted, "Multiplayer");
}

TEST(CampaignContentTest, TheTutorialSpeaksItsOwnLines) {
  const TutorialContent tutorial = LoadTutorialContent(kAssets);
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Shield).text, "No time to explain! Block!");
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Load).text, "Nice! Now load a bullet into your gun!");
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Shoot).text, "SHOOT!");
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Booster).text, "Bullseye! Now use your Booster!");
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Whistle).text,
            "Tada! Use this WHISTLE to call me to pick up loot any time.");
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Trait).text,
            "Use this to see your enemy's dueling style!");
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::BoosterUnlock).text,
            "Wow! QuickShot allows you to shoot without bullets!");
  // These three checks cover the members beside the text: mugshot, dark screen and position.
  EXPECT_EQ(tutorial.Dialog(TutorialDialog::Whistle).mugshot, DialogSprite::happy);
  EXPECT_FALSE(tutorial.Dialog(TutorialDialog::Whistle).dark_screen);
  EXPECT_FLOAT_EQ(tutorial.Dialog(TutorialDialog::Trait).y, -3);
}

// A change to the shipped file, and the refusal it must meet.
struct Refusal {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  const char* pointer;  // where the change goes
  const char* value;    // JSON; null removes the member or element
  // Can differ from the pointer: removing /chapters/1/wanted_config/4 is reported at /chapters,
  // since no entry is left to point to.
  const char* field;    // the field the error names
  // Only a part of the message, looked up inside what(), so the wording around it may change
  // freely.
  const char* problem;
};

// GoogleTest picks this up by argument type and prints the name in a failure instead of the
// struct's raw bytes.
void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

// Takes the document by value and returns the edited copy. The text "null" means removal, so a
// case can't set a member to JSON null; any other text is parsed and put at the pointer, so "101"
// becomes a number and a quoted name a string.
nlohmann::json Changed(nlohmann::json document, const Refusal& c) {
  const nlohmann::json::json_pointer at(c.pointer);
  if (std::string(c.value) == "null") {
    nlohmann::json& parent = document[at.parent_pointer()];
    if (parent.is_array()) {
      // An array erases by index, an object by key. For /cards/2 the last token "2" becomes index
      // 2, and the cards behind it move down by one.
      parent.erase(std::stoul(at.back()));
    } else {
      parent.erase(at.back());
    }
  } else {
    document[at] = nlohmann::json::parse(c.value);
  }
  return document;
}

// Passes only if read throws a ContentError with the expected file, field and problem. An
// exception of another type isn't caught here and fails the test in GoogleTest itself.
void ExpectRefused(const std::function<void()>& read, const char* file, const Refusal& c) {
  try {
    read();
    // FAIL returns from the function at once, which is why this helper has to return void.
    FAIL() << "accepted";
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.file(), file);
    EXPECT_EQ(error.field(), c.field);
    EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
  }
}

class CampaignRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(CampaignRefusalTest, TheFileAndTheFieldAreNamed) {
  const Refusal& c = GetParam();
  // The enemies stay as shipped, so the change to the campaign is the only cause for a refusal.
  const EnemyContent enemies = LoadEnemyContent(kAssets + "/enemies.json");
  const nlohmann::json changed = Changed(Shipped("campaign.json"), c);
  ExpectRefused(
      [&] { ParseCampaignContent(engine::ParseContent(changed.dump(), "campaign.json"), enemies); },
      "campaign.json", c);
}

constexpr const char* kFight = R"({"type": "Fight", "enemy_hp_amount": 2})";
// The cases using this expect an error about its place in the list, not about its own content.
constexpr const char* kMerchant = R"({"type": "Merchant"})";

// The indices rely on the shipped order: encounter 2 of the second Banjo poster must be its last
// for the boss fight case to hit the end. A wanted listed twice is reported at the later entry,
// with the earlier one in the message. Cards and chapters are numbered apart, so dropping card 2
// leaves chapter 3 without one. The number cases sit just outside their limits: 101 against 0 to
// 100, and 0 hearts against 1 to 10.
INSTANTIATE_TEST_SUITE_P(
    Content, CampaignRefusalTest,
    ::testing::Values(
        Refusal{"NoChapters", "/chapters", "[]", "/chapters", "is empty"},
        Refusal{"NoPosters", "/chapters/0/wanted_config", "[]", "/chapters/0/wanted_config",
                "is empty"},
        Refusal{"NoEncounters", "/chapters/1/wanted_config/1/wanted_encounters", "[]",
                "/chapters/1/wanted_config/1/wanted_encounters", "is empty"},
        Refusal{"FirstIsNotAFight", "/chapters/1/wanted_config/1/wanted_encounters/0", kMerchant,
                "/chapters/1/wanted_config/1/wanted_encounters/0", "starts with a fight"},
        Refusal{"LastIsNotAFight", "/chapters/1/wanted_config/1/wanted_encounters/2", kMerchant,
                "/chapters/1/wanted_config/1/wanted_encounters/2", "ends with its boss fight"},
        Refusal{"MerchantNotFollowedByAFight", "/chapters/1/wanted_config/3/wanted_encounters/1",
                kMerchant, "/chapters/1/wanted_config/3/wanted_encounters/1",
                "not followed by a fight"},
        Refusal{"AWantedInNoChapter", "/chapters/1/wanted_config/4", "null", "/chapters",
                "BanjoFour in no chapter"},
        Refusal{"AWantedListedTwice", "/chapters/2/wanted_config/0/type", R"("BanjoOne")",
                "/chapters/2/wanted_config/0/type",
                "already listed at /chapters/1/wanted_config/1/type"},
        Refusal{"AnActiveChapterWithoutACard", "/cards/2", "null", "/chapters/3/chapter_type",
                "has no card"},
        Refusal{"NoCards", "/cards", "[]", "/cards", "is empty"},
        Refusal{"AComingSoonChapter", "/chapters/0/chapter_type", R"("ComingSoon")",
                "/chapters/0/chapter_type", "never played"},
        Refusal{"AnUnknownWanted", "/chapters/0/wanted_config/0/type", R"("TutorialFour")",
                "/chapters/0/wanted_config/0/type", "not a wanted name"},
        Refusal{"TooMuchFavour", "/chapters/0/wanted_config/0/favor_player_pct", "101",
                "/chapters/0/wanted_config/0/favor_player_pct", "between 0 and 100"},
        Refusal{"NoHearts", "/chapters/0/wanted_config/0/wanted_encounters/0",
                R"({"type": "Fight", "enemy_hp_amount": 0})",
                "/chapters/0/wanted_config/0/wanted_encounters/0/enemy_hp_amount",
                "between 1 and 10"},
        Refusal{"AnUnknownEncounter", "/chapters/0/wanted_config/0/wanted_encounters/0",
                R"({"type": "Ambush"})", "/chapters/0/wanted_config/0/wanted_encounters/0/type",
                "neither"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CampaignContentTest, AWantedWithoutAnEnemyBundleIsRefused) {
  nlohmann::json enemies = Shipped("enemies.json");
  nlohmann::json kept = nlohmann::json::array();
  // Copies over every bundle but BanjoFour's, which avoids erasing from the array while walking
  // it.
  for (const nlohmann::json& bundle : enemies["bundles"]) {
    if (bundle["wanted"] != "BanjoFour") kept.push_back(bundle);
  }
  enemies["bundles"] = kept;
  // Parsed outside ExpectRefused, because the enemy file must still be accepted without that
  // bundle. The refusal has to come from the campaign, where the poster at index 4 finds no
  // enemies.
  const EnemyContent content =
      ParseEnemyContent(engine::ParseContent(enemies.dump(), "enemies.json"));
  ExpectRefused(
      [&] {
        ParseCampaignContent(engine::ParseContent(Shipped("campaign.json").dump(), "campaign.json"),
                             content);
      },
      "campaign.json",
      {"", "", "", "/chapters/1/wanted_config/4/type", "has no enemy bundle in enemies.json"});
}

TEST(CampaignContentTest, BanjoStartsWithTheTutorial) {
  nlohmann::json campaign = Shipped("campaign.json");
  nlohmann::json& banjo = campaign["chapters"][1]["wanted_config"];
  // A copy, not a reference: erase(0) shifts the others down, and a reference would then show a
  // different poster. The same posters remain, each still listed once, so only their order is
  // wrong.
  const nlohmann::json tutorial = banjo[0];
  banjo.erase(0);
  banjo.push_back(tutorial);
  const EnemyContent enemies = LoadEnemyContent(kAssets + "/enemies.json");
  ExpectRefused(
      [&] {
        ParseCampaignContent(engine::ParseContent(campaign.dump(), "campaign.json"), enemies);
      },
      "campaign.json", {"", "", "", "/chapters/1/wanted_config/0/type", "must be TutorialThree"});
}

TEST(CampaignContentTest, AnEmptyBackgroundListIsRefused) {
  nlohmann::json decoration = Shipped("duel_decoration.json");
  // The member stays in place as an empty array, so the refusal is for being empty and not for
  // being absent.
  decoration["backgrounds"] = nlohmann::json::array();
  ExpectRefused(
      [&] {
        ParseDuelDecorationContent(engine::ParseContent(decoration.dump(), "duel_decoration.json"));
      },
      "duel_decoration.json", {"", "", "", "/backgrounds", "is empty"});
}

}  // namespace
}  // namespace corvane::testing
