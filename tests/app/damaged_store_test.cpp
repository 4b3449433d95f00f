// The game started as the executable starts it, on a data folder where one stored file is damaged
// or is no file to read at all: every owner that reads the key moves it aside (or, when it cannot,
// holds the key's writes) with an error that names the key, and no start writes over it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "foundation/scene_names.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

enum class Damage { Null, OtherType, Pipe, Folder, TooLarge, Unreadable, LinkLoop };

constexpr Damage kEveryDamage[] = {Damage::Null,     Damage::OtherType,  Damage::Pipe,
                                   Damage::Folder,   Damage::TooLarge,   Damage::Unreadable,
                                   Damage::LinkLoop};

const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::Null: return "null";
    case Damage::OtherType: return "a value of another JSON type";
    case Damage::Pipe: return "a pipe";
    case Damage::Folder: return "a folder";
    case Damage::TooLarge: return "a 17 MiB file";
    case Damage::Unreadable: return "a file at mode 000";
    case Damage::LinkLoop: return "a link to itself";
  }
  return "?";
}

// The starts, each from its own folder: the first one (into the tutorial), a later one (onto the
// map), and a later one that opens the shop, the skins and the PvP lobby.
enum class Start { First, Later, MenusVisited };

constexpr Start kEveryStart[] = {Start::First, Start::Later, Start::MenusVisited};

const char* StartName(Start start) {
  switch (start) {
    case Start::First: return "first start";
    case Start::Later: return "later start";
    case Start::MenusVisited: return "later start with the menus visited";
  }
  return "?";
}

// What a start does with the key.
enum class Reach {
  // It reads the key: the damage is moved aside or held, with an error naming the key.
  Read,
  // It neither reads nor writes the key: the damage stays exactly where it was.
  Untouched,
  // It writes the key before any read, by design: a duel's or a run's hand-over to what follows,
  // or the paid streak chest's mark, which every start clears.
  Handed,
};

struct KeyCase {
  const char* key;
  Reach first;
  Reach later;
  Reach menus;
  // A JSON value whose type the key never holds.
  const char* other_type = "\"text\"";

  Reach At(Start start) const {
    return start == Start::First ? first : start == Start::Later ? later : menus;
  }
  // The file's name in the data folder ("/pvq_client_data" names "pvq_client_data").
  std::string file() const { return std::string(key).substr(key[0] == '/' ? 1 : 0); }
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.key; }

constexpr const char* kKept = "{\"kept\":true}";

void MakeDamage(Damage damage, const KeyCase& c, const fs::path& path) {
  switch (damage) {
    case Damage::Null: engine::WriteFileAtomic(path.string(), "null"); break;
    case Damage::OtherType: engine::WriteFileAtomic(path.string(), c.other_type); break;
    case Damage::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
    case Damage::Folder: fs::create_directory(path); break;
    case Damage::TooLarge:
      engine::WriteFileAtomic(path.string(), kKept);
      fs::resize_file(path, engine::kMaxReadBytes + 1024 * 1024);
      break;
    case Damage::Unreadable:
      engine::WriteFileAtomic(path.string(), kKept);
      fs::permissions(path, fs::perms::none);
      break;
    case Damage::LinkLoop: fs::create_symlink(path.filename(), path); break;
  }
}

// Whether `path` is still the damage that was made at the key's place.
bool IsTheDamage(Damage damage, const KeyCase& c, const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status)) return false;
  switch (damage) {
    case Damage::Null: return engine::ReadFile(path.string()) == "null";
    case Damage::OtherType: return engine::ReadFile(path.string()) == c.other_type;
    case Damage::Pipe: return fs::is_fifo(status);
    case Damage::Folder: return fs::is_directory(status);
    case Damage::TooLarge:
      return fs::is_regular_file(status) &&
             fs::file_size(path) == engine::kMaxReadBytes + 1024 * 1024;
    case Damage::Unreadable:
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
      return engine::ReadFile(path.string()) == kKept;
    case Damage::LinkLoop: return fs::is_symlink(status) && fs::read_symlink(path) == c.file();
  }
  return false;
}

class DamagedStoreTest : public ::testing::TestWithParam<KeyCase> {
 protected:
  // A start of the game on `folder`, as far as the map's menus when asked; the folder's files
  // as the start left them.
  static void StartGame(const std::string& folder, Start start, bool lower_permissions) {
    // The engine's threads start inside, so they are bound by the file permissions too.
    std::optional<PermissionsApply> permissions;
    if (lower_permissions) permissions.emplace();
    engine::HeadlessBackend backend;
    backend.set_frame_delta(0.05);
    engine::Engine engine(backend, TestPlatformSettings(folder));
    RegisterScenes(engine, LoadGameContent(engine.platform().assets_folder()));
    engine.LoadSceneNow(kIntroScene);
    engine.RunFrames(120);
    if (start == Start::MenusVisited) {
      for (const char* screen : {"shop", "skins", "pvp"}) {
        ShowMapScreen(engine, screen);
        engine.RunFrames(60);
      }
    }
    const std::string scene = engine.active_scene();
    EXPECT_TRUE(scene == kMapScene || scene == kGameScene) << "the start stopped in " << scene;
    engine.platform().background_writes().Flush();
  }

  static void SeedProgress(const fs::path& folder, Start start) {
    if (start == Start::First) return;
    const char* wanteds = start == Start::Later
                              ? R"({"tutorialthree":{"unlocked":true,"complete":true}})"
                              : R"({"tutorialthree":{"unlocked":true,"complete":true},)"
                                R"("banjofive":{"unlocked":true,"complete":true}})";
    engine::WriteFileAtomic((folder / "wanted_dn").string(), wanteds);
    engine::WriteFileAtomic((folder / "onboarding_stage").string(), "8");
  }
};

TEST_P(DamagedStoreTest, EveryStartSetsItAsideOrHoldsItAndNeverWritesOverIt) {
  const KeyCase& c = GetParam();
  engine::Log::SetConsoleEnabled(false);
  for (const Start start : kEveryStart) {
    for (const Damage damage : kEveryDamage) {
      SCOPED_TRACE(std::string(StartName(start)) + ", \"" + c.key + "\" is " + DamageName(damage));
      const TempDir folder;
      SeedProgress(folder.path(), start);
      const fs::path path = folder.path() / c.file();
      fs::remove(path);
      MakeDamage(damage, c, path);
      const LogCapture log;
      StartGame(folder.str(), start, damage == Damage::Unreadable);

      const fs::path damaged = path.string() + ".damaged";
      const fs::path unreadable = path.string() + ".unreadable";
      const bool named = log.Contains(engine::LogLevel::Error, std::string("\"") + c.key + "\"");
      switch (c.At(start)) {
        case Reach::Read: {
          const bool aside = IsTheDamage(damage, c, damaged) || IsTheDamage(damage, c, unreadable);
          EXPECT_TRUE(aside || IsTheDamage(damage, c, path)) << "written over";
          EXPECT_TRUE(named) << "no error names the key";
          break;
        }
        case Reach::Untouched:
          EXPECT_TRUE(IsTheDamage(damage, c, path)) << "a start that does not read it changed it";
          EXPECT_FALSE(fs::exists(fs::symlink_status(damaged)));
          EXPECT_FALSE(fs::exists(fs::symlink_status(unreadable)));
          break;
        case Reach::Handed: break;
      }
      std::error_code ignored;  // the file may be gone: the folder goes anyway
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ignored);
    }
  }
}

constexpr Reach R = Reach::Read;
constexpr Reach U = Reach::Untouched;
constexpr Reach H = Reach::Handed;

INSTANTIATE_TEST_SUITE_P(
    EveryKey, DamagedStoreTest,
    ::testing::Values(
        KeyCase{"audio_settings", R, R, R}, KeyCase{"vqs_", R, R, R},
        KeyCase{"ia_pna", R, R, R}, KeyCase{"ia_gw", R, R, R},
        KeyCase{"streamer_mode", R, R, R}, KeyCase{"rtn_tracker", R, R, R},
        KeyCase{"dclm_tracker", U, U, R}, KeyCase{"last_version_played", R, R, R, "5"},
        KeyCase{"jushop", U, U, U}, KeyCase{"/pvq_client_data", R, R, R},
        KeyCase{"pxrc_config", R, R, R}, KeyCase{"intr_time", U, U, U},
        KeyCase{"enemy_for_revive", H, U, U}, KeyCase{"bullet_mode_score", U, U, U},
        KeyCase{"wanted_dn", R, R, R}, KeyCase{"chapter_locks", R, R, R},
        KeyCase{"last_played_chapter", R, R, R}, KeyCase{"last_chapter_unlocked", R, R, R},
        KeyCase{"last_complete_wanted", R, R, R}, KeyCase{"last_unlocked_wanted", U, U, U},
        KeyCase{"last_unlocked_wanted_scroll", R, R, R}, KeyCase{"juskins", R, R, R},
        KeyCase{"last_played_wanted", R, R, R}, KeyCase{"show_rate_us", R, R, R},
        KeyCase{"show_join_our_discord", R, R, R}, KeyCase{"onboarding_stage", R, R, R},
        KeyCase{"onboarding_stages", R, R, R}, KeyCase{"fpf", R, U, U},
        KeyCase{"golddata", R, R, R}, KeyCase{"pbi_", R, R, R},
        KeyCase{"booster_data", H, U, U}, KeyCase{"strm_loot", U, U, U},
        KeyCase{"in_wanted_loot", R, R, R}, KeyCase{"lhdata", R, R, R},
        KeyCase{"whistles_popup_displayed", U, U, U}, KeyCase{"shop_rcv_sprite_conf", U, U, U},
        KeyCase{"skin_data", R, R, R}, KeyCase{"selected_action_skins", R, U, R},
        KeyCase{"sltskin", U, U, U}, KeyCase{"been_to_pvp", R, R, R},
        KeyCase{"shop_rv_charge", R, R, R, "5"}, KeyCase{"skin_swipe", U, U, R},
        KeyCase{"ecsettings", U, U, U}, KeyCase{"mltp_result", U, U, R},
        KeyCase{"mltp_streakdata", R, R, R}, KeyCase{"mltp_name", U, U, R, "5"},
        KeyCase{"pvp_avatar", U, U, R}, KeyCase{"wanted_type", H, U, U},
        KeyCase{"loot_grant", R, R, R}, KeyCase{"showed_rv_for_loot", U, U, U},
        KeyCase{"streak_chest_paid", H, H, H}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.file(); });

}  // namespace
}  // namespace corvane::testing
