/*
 * Checks the enemy content loader from both sides: the shipped file must load and cover what the
 * duel needs, and broken content must be refused with a ContentError that names the file and the
 * faulty field. Most faults are fed as JSON text through ParseContent and ParseEnemyContent, one
 * parameterized case each; the last test goes through LoadEnemyContent and a real file.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/content.h"
#include "engine/files.h"
#include "foundation/encounter/enemy_config.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

TEST(EnemyContentTest, TheShippedFileCoversEveryTypeAndDrivingBehaviour) {
  const EnemyContent content =
      LoadEnemyContent(std::string(CORVANE_TEST_ASSETS_DIR) + "/" + EnemyContent::kFileName);
  std::set<EnemyType> types;
  std::set<EnemyBehaviorName> behaviors;
  for (const auto& [id, config] : content.templates) {
    types.insert(config.type);
    behaviors.insert(config.enemy_behavior_name);
    // The map's key and the id inside the template must agree, or a lookup by id would hand out a
    // template that calls itself something else.
    EXPECT_EQ(config.id, id);
  }
  // A set drops duplicates, so this asks for ten different types, however many templates share
  // one.
  EXPECT_EQ(types.size(), 10u);
  for (const auto name : {EnemyBehaviorName::Balanced, EnemyBehaviorName::Loader,
                          EnemyBehaviorName::Aggressive, EnemyBehaviorName::Chicken}) {
    EXPECT_TRUE(behaviors.contains(name)) << static_cast<int>(name);
  }
  for (const char* wanted : {"TutorialThree", "BanjoOne", "VivorIvu", "BanjoThree", "BanjoFive",
                             "Multiplayer"}) {
    const EnemyBundle* bundle = content.FindBundle(wanted);
    ASSERT_NE(bundle, nullptr) << wanted;
    EXPECT_FALSE(bundle->GetEnemyList().empty());
    EXPECT_FALSE(bundle->GetBoss().id.empty());
  }
  const EnemyConfig& worm = *content.FindTemplate("worm_old");
  EXPECT_EQ(worm.gun_skin, ActionSkinType::DefaultGun);
  EXPECT_EQ(worm.shield_skin, ActionSkinType::DefaultShield);
  EXPECT_EQ(worm.load_skin, ActionSkinType::DefaultAmmo);
  EXPECT_EQ(worm.enemy_behavior_name, EnemyBehaviorName::None);
}

// A piece of content with one fault: field is the exact path the error must carry, problem a
// fragment its message must contain.
struct BadContent {
  const char* name;
  const char* text;
  const char* field;
  const char* problem;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const BadContent& c, std::ostream* out) {
  *out << c.name;
}

class EnemyContentErrorTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(EnemyContentErrorTest, AFaultNamesTheFileAndTheField) {
  const BadContent& c = GetParam();
  try {
    ParseEnemyContent(engine::ParseContent(c.text, "enemies.json"));
    // Reached when nothing was thrown. An exception of another type is not caught below and fails
    // the test as well.
    FAIL() << "accepted";
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.file(), "enemies.json");
    EXPECT_EQ(error.field(), c.field);
    EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
  }
}


// Indexes in the paths count from 0, so a repeated id is reported at the second template,
// /enemies/1/id. A missing id is reported at the id's own path, but a missing boss at the bundle,
// with enemy_boss named in the message. Behaviours fail in two ways: 11 is no known number, while
// 7 is known but cannot drive an enemy.
INSTANTIATE_TEST_SUITE_P(
    Content, EnemyContentErrorTest,
    ::testing::Values(
        BadContent{"NoEnemies", R"({"enemies": [], "bundles": []})", "/enemies", "is empty"},
        BadContent{"EmptyEnemyList",
                   R"({"enemies": [{"id": "a"}], "bundles": [{"wanted": "W", "enemylist": [], "enemy_boss": "a"}]})",
                   "/bundles/0/enemylist", "is empty"},
        BadContent{"NegativeCountdown",
                   R"({"enemies": [{"id": "a", "chance_to_spacial": -1}], "bundles": []})",
                   "/enemies/0/chance_to_spacial", "negative"},
        BadContent{"BundleWithoutBoss",
                   R"({"enemies": [{"id": "a"}], "bundles": [{"wanted": "W", "enemylist": ["a"]}]})",
                   "/bundles/0", "enemy_boss"},
        BadContent{"UnknownType", R"({"enemies": [{"id": "a", "type": 10}], "bundles": []})",
                   "/enemies/0/type", "not a known number"},
        BadContent{"UnknownBehaviour",
                   R"({"enemies": [{"id": "a", "enemy_behavior_name": 11}], "bundles": []})",
                   "/enemies/0/enemy_behavior_name", "not a known number"},
        BadContent{"BehaviourThatDrivesNoEnemy",
                   R"({"enemies": [{"id": "a", "enemy_behavior_name": 7}], "bundles": []})",
                   "/enemies/0/enemy_behavior_name", "drives no enemy"},
        BadContent{"UnknownTemplate",
                   R"({"enemies": [{"id": "a"}], "bundles": [{"wanted": "W", "enemylist": ["ghost"], "enemy_boss": "a"}]})",
                   "/bundles/0/enemylist/0", "names no enemy template"},
        BadContent{"RepeatedTemplate", R"({"enemies": [{"id": "a"}, {"id": "a"}], "bundles": []})",
                   "/enemies/1/id", "repeats"},
        BadContent{"MissingId", R"({"enemies": [{"type": 1}], "bundles": []})", "/enemies/0/id",
                   "missing"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the error must carry the whole path that was passed in, not just the file's name. The type
// of -3 also covers numbers below the range, where UnknownType tries one above it.
TEST(EnemyContentTest, AFileErrorNamesItsPath) {
  TempDir dir;
  const std::string path = dir.str() + "/enemies.json";
  engine::WriteFileAtomic(path, R"({"enemies": [{"id": "a", "type": -3}], "bundles": []})");
  try {
    LoadEnemyContent(path);
    FAIL() << "accepted";
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.file(), path);
    EXPECT_EQ(error.field(), "/enemies/0/type");
  }
}

}  // namespace
}  // namespace corvane::testing
