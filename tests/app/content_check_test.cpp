/*
 * Breaks one file at a time in a temporary copy of the shipped assets and expects LoadGameContent
 * to refuse it with an error that names the file, the field and the problem. Each table row either
 * edits the parsed JSON, through a function made by Set, or puts something else in the file's
 * place. A second test runs each start-up check in a folder with just the files it declares, then
 * compares the checked names with the JSON files shipped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes.h"
#include "engine/content.h"
#include "engine/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// One fault in an otherwise shipped assets folder.
struct Fault {
  const char* name;
  const char* file;
  // Changes the file's document; unused when `replace` is set.
  std::function<void(nlohmann::json&)> change;
  // Puts something else in the file's place instead.
  std::function<void(const fs::path&)> replace;
  // JSON pointer of the refused member, compared exactly; empty when the file as a whole is at
  // fault, as with a folder or a pipe.
  const char* field;
  const char* problem;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class ContentCheckTest : public ::testing::TestWithParam<Fault> {};

// The start-up check refuses content the game cannot play with, naming the file and the field.
TEST_P(ContentCheckTest, RefusesTheFaultNamingTheFileAndTheField) {
  const Fault& fault = GetParam();
  const corvane::testing::TempDir dir;
  fs::copy(CORVANE_TEST_ASSETS_DIR, dir.path(), fs::copy_options::recursive);
  const fs::path file = dir.path() / fault.file;
  // An empty std::function counts as false, so rows with {} here take the editing branch. The file
  // is removed first because neither create_directory nor mkfifo can take a path that a file still
  // holds.
  if (fault.replace) {
    fs::remove(file);
    fault.replace(file);
  } else {
    nlohmann::json document = nlohmann::json::parse(engine::ReadFile(file.string()).value());
    fault.change(document);
    engine::WriteFileAtomic(file.string(), document.dump());
  }
  try {
    corvane::LoadGameContent(dir.str());
    // Reached only if nothing was thrown. An exception of another type is not caught below, and
    // GoogleTest reports it as a failure too.
    FAIL() << "the start went ahead";
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.file(), file.string());
    EXPECT_EQ(error.field(), fault.field);
    EXPECT_NE(std::string(error.what()).find(fault.problem), std::string::npos) << error.what();
  }
}

// Returns a reference into the document, so assigning to it edits the document in place. On a
// non-const document a missing object member is created as null, so a misspelt pointer adds a
// member instead of failing.
nlohmann::json& At(nlohmann::json& document, const char* pointer) {
  return document[nlohmann::json::json_pointer(pointer)];
}

// The function captures the two pointers, not the text, and parses only when called, so pass
// string literals or other text that outlives the table.
std::function<void(nlohmann::json&)> Set(const char* pointer, const char* json) {
  return [=](nlohmann::json& document) { At(document, pointer) = nlohmann::json::parse(json); };
}

// Several numbers would slip through a plain conversion to int: 4294967301 is 2^32 + 5 and would
// wrap to 5 in 32 bits, and 2.7 would be cut to 2. PipeInPlace needs the file's type looked at
// before it is opened, as opening a pipe to read normally blocks until a writer comes.
INSTANTIATE_TEST_SUITE_P(
    Start, ContentCheckTest,
    ::testing::Values(
        Fault{"NoBundles", "enemies.json", Set("/bundles", "[]"), {}, "/bundles", "is empty"},
        Fault{"HugeType", "enemies.json", Set("/enemies/0/type", "1e300"), {}, "/enemies/0/type",
              "must be a whole number"},
        Fault{"WrappingCountdown", "enemies.json", Set("/enemies/0/chance_to_spacial", "4294967301"),
              {}, "/enemies/0/chance_to_spacial", "must be a whole number"},
        Fault{"HugeBehaviour", "enemies.json", Set("/enemies/0/enemy_behavior_name", "1e300"), {},
              "/enemies/0/enemy_behavior_name", "must be a whole number"},
        Fault{"FractionalCountdown", "enemies.json", Set("/enemies/0/chance_to_spacial", "2.7"), {},
              "/enemies/0/chance_to_spacial", "must be a whole number"},
        Fault{"NoSprites", "sprite_data.json", Set("/sprites", "[]"), {}, "/sprites", "is empty"},
        Fault{"NoChapters", "enemy_lines.json", Set("/chapters", "[]"), {}, "/chapters",
              "is empty"},
        Fault{"HugeLetterDelay", "enemy_lines.json", Set("/bubble/text_delay_ms", "1e300"), {},
              "/bubble/text_delay_ms", "must be a number from"},
        Fault{"ButtonsAsAList", "duel_hud.json", Set("/buttons", "[1, 2]"), {}, "/buttons",
              "must be an object"},
        Fault{"TemplateAsAList", "indication.json", Set("/templates/shoot_sprite", "[1]"), {},
              "/templates/shoot_sprite", "must be an object"},
        Fault{"ChanceAboveAHundred", "indication.json", Set("/chance_to_speak", "150"), {},
              "/chance_to_speak", "must lie between 0 and 100"},
        Fault{"NegativeDelay", "indication.json", Set("/indication_enemy_delay", "-5"), {},
              "/indication_enemy_delay", "must lie between 0 and"},
        Fault{"BadLook", "looks.json", Set("/looks/heart_full", R"({"color": "red"})"), {},
              "/looks/heart_full/color", "#RRGGBB"},
        Fault{"SpritesAsText", "info_panel.json", Set("/sprites", R"("balance")"), {}, "/sprites",
              "must be an object"},
        Fault{"FolderInPlace", "audio.json", {},
              [](const fs::path& file) { fs::create_directory(file); }, "", "is a folder"},
        Fault{"PipeInPlace", "indication.json", {},
              [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "",
              "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each content file of the assets folder has one start-up check, and that check reads its own file
// and only the one it is checked against, so a file can be checked (or fuzzed) alone.
TEST(ContentChecksTest, EveryContentFileHasOneCheckThatReadsOnlyItAndItsCounterpart) {
  std::set<std::string> shipped;
  for (const fs::directory_entry& entry : fs::directory_iterator(CORVANE_TEST_ASSETS_DIR)) {
    if (entry.path().extension() == ".json") shipped.insert(entry.path().filename().string());
  }
  std::set<std::string> checked;
  for (const corvane::ContentCheck& check : corvane::ContentChecks()) {
    SCOPED_TRACE(check.file);
    EXPECT_TRUE(checked.insert(check.file).second) << "checked twice";
    const corvane::testing::TempDir alone;
    // Nothing else is in this folder, so a check that needs an undeclared file cannot find it
    // here.
    fs::copy_file(fs::path(CORVANE_TEST_ASSETS_DIR) / check.file, alone.path() / check.file);
    if (check.against != nullptr) {
      fs::copy_file(fs::path(CORVANE_TEST_ASSETS_DIR) / check.against,
                    alone.path() / check.against);
    }
    EXPECT_NO_THROW(check.check(alone.str()));
  }
  // Equal sets cover both directions: a shipped JSON file without a check fails, and so does a
  // check whose file is not among those shipped.
  EXPECT_EQ(checked, shipped);
}

}  // namespace
