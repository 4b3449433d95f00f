/*
 * Exercises the platform layer against real files, threads and environment variables: random
 * draws, file access, preferences, worker threads, links and the clock. File tests work in a
 * temporary folder of their own. Where a test needs a background write to be still pending, it
 * holds that path's lock, which stalls the writer until the lock is released; flushing while
 * holding it would block for good. Tests that expect logged errors mostly silence the console and
 * read the messages through a log capture.
 */
#include "engine/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::LogCapture;
using corvane::testing::TempDir;
using engine::LogLevel;
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value removes the variable. The old value is copied before the change because setenv
  // may invalidate what getenv returned. tzset makes the C library take up a new TZ and does no
  // harm for other names. The environment belongs to the whole process, so no other thread should
  // be using it meanwhile.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
    ::tzset();
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
    ::tzset();
  }

 private:
  // Kept as a bare pointer, so the name must outlive the guard; string literals do.
  const char* name_;
  // Empty optional means the variable was not set, which is restored by unsetting it; a variable
  // set to an empty string is a different case.
  std::optional<std::string> old_;
};

// Keeps the expected warnings and errors of a test off the console.
class QuietConsole {
 public:
  QuietConsole() { engine::Log::SetConsoleEnabled(false); }
  // Switches the console on whatever its state was before, so one guard at a time is enough and an
  // inner one would end the silence early.
  ~QuietConsole() { engine::Log::SetConsoleEnabled(true); }
};

// The marker text turns an absent file into a readable mismatch. A file that is refused still
// throws.
std::string Read(const fs::path& path) {
  return engine::ReadFile(path.string()).value_or("<missing>");
}

// Random

TEST(RandomTest, IntegerDrawsStayInHalfOpenRange) {
  struct Case {
    int a, b;
  };
  // The last two ranges are empty or reversed, and both must give the lower argument back. The
  // widest one has a span that does not fit in an int, which an implementation has to compute in a
  // wider type.
  const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {10, 13}, {INT_MIN, INT_MAX}, {5, 5}, {5, 2}};
  engine::Random random(42);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Range(c.a, c.b);
      if (c.b <= c.a) {
        ASSERT_EQ(value, c.a) << c.a << ".." << c.b;
      } else {
        ASSERT_GE(value, c.a) << c.a << ".." << c.b;
        ASSERT_LT(value, c.b) << c.a << ".." << c.b;
      }
      seen.insert(value);
    }
    // Only narrow ranges can be checked for completeness. With six values, as in -3..3, the chance
    // that 2000 draws miss one is vanishingly small, and the fixed seed makes the outcome
    // repeatable. The subtraction is done in long long because the widest range would overflow.
    if (c.b > c.a && static_cast<long long>(c.b) - c.a <= 6) {
      EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.b) - c.a)
          << "every value of " << c.a << ".." << c.b << " should come out";
    }
  }
}

// The bounds are neighbouring floats with nothing between them, so each draw must be one or the
// other, and a range that left out its upper end would never give the high one.
TEST(RandomTest, FloatDrawsIncludeBothEnds) {
  engine::Random random(7);
  const float low = 1.0f;
  const float high = std::nextafter(1.0f, 2.0f);
  bool saw_low = false;
  bool saw_high = false;
  for (int i = 0; i < 1000; ++i) {
    const float value = random.Range(low, high);
    ASSERT_TRUE(value == low || value == high) << value;
    saw_low |= value == low;
    saw_high |= value == high;
  }
  EXPECT_TRUE(saw_low);
  EXPECT_TRUE(saw_high);

  for (int i = 0; i < 1000; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    // Reversed float bounds are taken as the same interval, unlike reversed integer bounds, which
    // give the first argument.
    const float reversed = random.Range(3.0f, -2.0f);
    ASSERT_GE(reversed, -2.0f);
    ASSERT_LE(reversed, 3.0f);
  }
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedGivesSameSequence) {
  // Mixes integer and float draws so that the comparison covers both kinds taking turns on one
  // generator. Both convert to double without loss, so equality is exact.
  auto draw = [](engine::Random& random) {
    std::vector<double> values;
    for (int i = 0; i < 20; ++i) {
      values.push_back(random.Range(0, 1000));
      values.push_back(random.Range(-1.0f, 1.0f));
    }
    return values;
  };
  engine::Random first(123);
  engine::Random second(123);
  engine::Random other(124);
  const auto sequence = draw(first);
  EXPECT_EQ(sequence, draw(second));
  EXPECT_NE(sequence, draw(other));
  // Seeding again rewinds a generator that has already been used; nothing of its earlier draws may
  // carry over.
  first.Seed(123);
  EXPECT_EQ(sequence, draw(first));

  TempDir dir;
  engine::PlatformSettings settings = corvane::testing::TestPlatformSettings(dir.str());
  // The platform's own generator starts from this setting, so a fixed seed makes a whole run
  // repeatable.
  settings.random_seed = 123;
  engine::Platform platform(settings);
  EXPECT_EQ(sequence, draw(platform.random()));
}

// Files

TEST(FilesTest, AtomicWriteReplacesWholeContentAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = (dir.path() / "key").string();
  // The first value is the longer one on purpose: writing over it in place would leave its tail
  // behind "short".
  engine::WriteFileAtomic(path, "a much longer first value");
  engine::WriteFileAtomic(path, "short");
  EXPECT_EQ(Read(path), "short");
  // One directory entry means that only the file itself is there; a leftover temporary would make
  // it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // The write does not create parent folders. It throws, and the message must name the path that
  // could not be written.
  const std::string unreachable = (dir.path() / "missing" / "key").string();
  try {
    engine::WriteFileAtomic(unreachable, "x");
    FAIL() << "a write into a missing folder should throw";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find(unreachable), std::string::npos) << error.what();
  }
}

#if defined(CORVANE_DEVELOPER_BUILD)
// The failures tests inject: each write of the path fails as on a full disk and leaves the old
// content; another spelling of the path shares them; the background writer meets them too.
TEST(FilesTest, InjectedWriteFailuresFailTheNextWritesOfThePathOnly) {
  TempDir dir;
  const std::string path = (dir.path() / "key").string();
  const std::string other = (dir.path() / "other").string();
  engine::WriteFileAtomic(path, "old");
  // Arms two failures through another spelling, "<dir>/./key", while the rest of the test uses the
  // plain path. Both must lead to the same counter.
  engine::FailNextWrites((dir.path() / "." / "" / "key").string(), 2);
  EXPECT_EQ(engine::WriteFailuresLeft(path), 2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      // The first attempt asks for a flushed write and the second for an unflushed one, so both
      // ways of writing meet the fault.
      engine::WriteFileAtomic(path, "new", attempt == 0 ? engine::Durability::Flushed
                                                        : engine::Durability::Unflushed);
      FAIL() << "attempt " << attempt << " should have failed";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), ENOSPC);
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    // Succeeds while failures are still armed for the first path, and must not use any of them up.
    engine::WriteFileAtomic(other, "untouched by the fault");
  }
  EXPECT_EQ(Read(path), "old");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(engine::WriteFailuresLeft(path), 0);
  engine::WriteFileAtomic(path, "new");
  EXPECT_EQ(Read(path), "new");

  engine::FailNextWrites(path, 5);
  // A count of zero replaces the five failures still armed, which is how a test takes its fault
  // back.
  engine::FailNextWrites(path, 0);
  EXPECT_NO_THROW(engine::WriteFileAtomic(path, "cleared"));

  QuietConsole quiet;
  LogCapture log;
  engine::FailNextWrites(path, 1);
  {
    // The end of the block destroys the writer, which finishes its queue first, so the write has
    // failed by the time the file and the log are checked.
    engine::BackgroundWrites writes;
    writes.Submit(path, "in the background");
  }
  EXPECT_EQ(Read(path), "cleared");
  EXPECT_TRUE(log.Contains(LogLevel::Error, path)) << "a failed background write is logged";
}
#endif

TEST(FilesTest, ReadRemoveAndMoveAside) {
  TempDir dir;
  const std::string path = (dir.path() / "key").string();
  // A file that does not exist is an ordinary result, not an error: reading gives nullopt and
  // removing does nothing.
  EXPECT_EQ(engine::ReadFile(path), std::nullopt);
  EXPECT_FALSE(engine::FileExists(path));
  EXPECT_NO_THROW(engine::RemoveFile(path));

  // Each round writes the file afresh and moves it away. The first copy gets the plain suffix and
  // later ones a number, starting at 2, so no earlier copy is overwritten.
  for (const char* content : {"first", "second", "third"}) {
    engine::WriteFileAtomic(path, content);
    engine::MoveFileAside(path);
  }
  EXPECT_FALSE(engine::FileExists(path));
  EXPECT_EQ(Read(path + ".damaged"), "first");
  EXPECT_EQ(Read(path + ".damaged.2"), "second");
  EXPECT_EQ(Read(path + ".damaged.3"), "third");

  // A link that leads nowhere still takes its name: the next copy goes beside it.
  fs::create_symlink("nowhere", path + ".damaged.4");
  engine::WriteFileAtomic(path, "fourth");
  // The returned path is the name really chosen, which a caller cannot work out from the original
  // path alone.
  EXPECT_EQ(engine::MoveFileAside(path), path + ".damaged.5");
  EXPECT_EQ(fs::read_symlink(path + ".damaged.4"), "nowhere");
  EXPECT_EQ(Read(path + ".damaged.5"), "fourth");
}

// Only a regular file within the size bound is read; anything else is refused at once, without
// waiting on a pipe or reading a device without end.
TEST(FilesTest, ReadsOnlyRegularFilesWithinTheBound) {
  TempDir dir;
  const auto at = [&dir](const char* name) { return (dir.path() / name).string(); };
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened it
  // without care would hang the test here rather than fail it.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
  // A link is judged by what it leads to: this one ends at a device and is refused, while a link
  // to a plain file is read.
  fs::create_symlink("/dev/zero", at("zeros"));
  fs::create_directory(at("folder"));
  // One file sits exactly on the bound and one a byte above it. Growing them with resize_file sets
  // the size without writing that much data from the test.
  for (const auto& [name, size] : {std::pair{"largest", engine::kMaxReadBytes},
                                   std::pair{"too_large", engine::kMaxReadBytes + 1}}) {
    engine::WriteFileAtomic(at(name), "");
    fs::resize_file(at(name), size);
  }
  engine::WriteFileAtomic(at("plain"), "text");
  fs::create_symlink(at("plain"), at("link"));
  // Points at itself, so following it never reaches a file.
  fs::create_symlink("loop", at("loop"));

  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c : {Case{"pipe", "not a regular file"}, Case{"zeros", "not a regular file"},
                        Case{"folder", "is a folder"}, Case{"too_large", "is larger than"},
                        Case{"loop", "a symbolic link that loops"}}) {
    try {
      engine::ReadFile(at(c.name));
      ADD_FAILURE() << c.name << " was read";
    } catch (const engine::RefusedFileError& error) {
      // The error has to give both the reason and the path, since callers see nothing else about
      // the refusal.
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(at(c.name)), std::string::npos) << error.what();
    }
  }
  // The bound is inclusive: a file of exactly this size is still read.
  EXPECT_EQ(engine::ReadFile(at("largest"))->size(), engine::kMaxReadBytes);
  EXPECT_EQ(engine::ReadFile(at("link")), "text");
  // A caller may set a tighter bound; four bytes against three is refused in the same way.
  EXPECT_THROW(engine::ReadFile(at("plain"), 3), engine::RefusedFileError);
  // Whatever is there, a loop among them, exists: no caller takes it for a missing file.
  for (const char* name : {"pipe", "zeros", "folder", "too_large", "plain", "link", "loop"}) {
    EXPECT_TRUE(engine::FileExists(at(name))) << name;
  }
  EXPECT_FALSE(engine::FileExists(at("absent")));
}

// Joining is plain text concatenation, so a key that starts with a slash gives a double slash.
// Such paths still name one file, and the locks must therefore go by the normalised path, or two
// writers of the same file could run side by side.
TEST(FilesTest, KeysJoinAsTextAndLocksFollowTheFileNotTheSpelling) {
  EXPECT_EQ(engine::JoinKey("/data", "/pvq_client_data"), "/data//pvq_client_data");
  EXPECT_EQ(engine::JoinKey("/data", "vqs_"), "/data/vqs_");

  std::mutex& lock = engine::FileLocks::For("/data/pvq_client_data");
  // Comparing addresses shows that the same mutex is returned, not merely an equal one.
  EXPECT_EQ(&lock, &engine::FileLocks::For("/data//pvq_client_data"));
  EXPECT_EQ(&lock, &engine::FileLocks::For("/data/./pvq_client_data"));
  EXPECT_EQ(&lock, &engine::FileLocks::For("//data///pvq_client_data"));
  EXPECT_NE(&lock, &engine::FileLocks::For("/data/vqs_"));
}

// Preferences

TEST(PreferencesTest, TypedValuesDeleteAndPersist) {
  TempDir dir;
  {
    // The block ends this store before another one opens the same folder, so what is checked
    // afterwards comes from the file.
    engine::Preferences preferences(dir.str());
    preferences.SetInt("player_health", 3);
    preferences.SetFloat("Backgorund_anim", 0.25f);
    preferences.SetString("name", "Ada");
    preferences.SetInt("has_revived", 1);

    EXPECT_EQ(preferences.GetInt("player_health"), 3);
    EXPECT_EQ(preferences.GetFloat("Backgorund_anim"), 0.25f);
    EXPECT_EQ(preferences.GetString("name"), "Ada");
    // Another type than the one stored, or no value: the default.
    EXPECT_EQ(preferences.GetInt("Backgorund_anim", -1), -1);
    // Values are not converted between types: asking for a float where a string is stored gives
    // the default, as if the key were absent.
    EXPECT_EQ(preferences.GetFloat("name", 9.0f), 9.0f);
    EXPECT_EQ(preferences.GetString("player_health", "none"), "none");
    EXPECT_EQ(preferences.GetInt("revive_stage"), 0);
    EXPECT_TRUE(preferences.HasKey("player_health"));
    EXPECT_FALSE(preferences.HasKey("revive_stage"));

    preferences.DeleteKey("has_revived");
    EXPECT_FALSE(preferences.HasKey("has_revived"));
    EXPECT_NO_THROW(preferences.DeleteKey("never_set"));
  }
  engine::Preferences reloaded(dir.str());
  EXPECT_EQ(reloaded.GetInt("player_health"), 3);
  EXPECT_EQ(reloaded.GetFloat("Backgorund_anim"), 0.25f);
  EXPECT_EQ(reloaded.GetString("name"), "Ada");
  EXPECT_FALSE(reloaded.HasKey("has_revived"));

  // Clearing reaches the file as well, which the fresh store opened on the same folder shows.
  reloaded.DeleteAll();
  EXPECT_FALSE(reloaded.HasKey("player_health"));
  EXPECT_FALSE(engine::Preferences(dir.str()).HasKey("name"));
}

// The platform's preferences write through its background writer: a change never waits for the
// disk, the writes land in the order of the changes, and the values read back at once.
TEST(PreferencesTest, ThePlatformsPreferencesWriteInTheBackground) {
  TempDir dir;
  {
    engine::Platform platform(corvane::testing::TestPlatformSettings(dir.str()));
    engine::Preferences& preferences = platform.preferences();
    {
      // With the file's lock held no write can land; the changes still return at once.
      const std::lock_guard held(engine::FileLocks::For(preferences.path()));
      // Fifty changes are made while no write can land. The value read back comes from memory, and
      // the file does not exist yet.
      for (int i = 1; i <= 50; ++i) preferences.SetInt("player_health", i);
      preferences.SetFloat("Backgorund_anim", 0.5f);
      EXPECT_EQ(preferences.GetInt("player_health"), 50);
      EXPECT_FALSE(engine::FileExists(preferences.path()));
    }
    // Placed outside the block that holds the lock; inside it the flush would wait for a write
    // that could never land.
    platform.background_writes().Flush();
    EXPECT_EQ(engine::Preferences(dir.str()).GetInt("player_health"), 50);
    // Nothing flushes this deletion explicitly. The platform is destroyed right after it, and that
    // has to write it out.
    preferences.DeleteKey("player_health");
  }
  const engine::Preferences reloaded(dir.str());
  EXPECT_FALSE(reloaded.HasKey("player_health")) << "the platform's end writes what waits";
  EXPECT_EQ(reloaded.GetFloat("Backgorund_anim"), 0.5f);
}

TEST(PreferencesTest, DamagedFileIsSetAsideAndPreferencesStartEmpty) {
  TempDir dir;
  const fs::path file = dir.path() / "preferences.json";
  // Three kinds of damage: JSON that breaks off, valid JSON whose value lacks the type wrapper,
  // and valid JSON that is a list where an object is needed.
  const char* damaged[] = {"{\"player_health\": {\"i\": 3", "{\"player_health\": 3}", "[1, 2]"};
  const QuietConsole quiet;
  int round = 0;
  for (const char* text : damaged) {
    engine::WriteFileAtomic(file.string(), text);
    LogCapture log;
    engine::Preferences preferences(dir.str());
    EXPECT_FALSE(preferences.HasKey("player_health")) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences.json")) << text;
    // The rounds share one folder, so the copies are numbered: ".damaged" in round 0, ".damaged.2"
    // in round 1 and ".damaged.3" in round 2.
    const std::string aside =
        file.string() + ".damaged" + (round == 0 ? "" : "." + std::to_string(round + 1));
    EXPECT_EQ(Read(aside), text);
    ++round;

    // The store stays usable after the damage. A second store reads the value at once, so a store
    // opened directly on a folder writes before the call returns.
    preferences.SetInt("player_health", 2);
    EXPECT_EQ(engine::Preferences(dir.str()).GetInt("player_health"), 2);
  }
}

// A folder, a pipe, a link loop or an unreadable file in the place of the preferences never stops
// the start; it is moved aside, and the values start empty.
TEST(PreferencesTest, WhatCannotBeReadIsSetAsideWithoutStoppingTheStart) {
  const QuietConsole quiet;
  struct Case {
    // Puts the obstacle in place of the file. A plain function pointer is enough because none of
    // the lambdas captures anything.
    const char* name;
    void (*make)(const fs::path& file);
    // The suffix depends on the cause: a file whose permissions forbid reading may hold good
    // values, so it is set apart as unreadable and not as damaged.
    const char* aside;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& file) { fs::create_directory(file); }, ".damaged"},
      {"pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       ".damaged"},
      {"link loop", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       ".damaged"},
      {"unreadable",
       [](const fs::path& file) {
         engine::WriteFileAtomic(file.string(), R"({"player_health":{"i":3}})");
         fs::permissions(file, fs::perms::none);
       },
       ".unreadable"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the suffixes free of numbers.
    TempDir dir;
    const fs::path file = dir.path() / "preferences.json";
    c.make(file);
    LogCapture log;
    // Optional, so that the platform can be built inside the block with the permission guard and
    // still be used after it.
    std::optional<engine::Platform> platform;
    {
      const corvane::testing::PermissionsApply permissions;
      ASSERT_NO_THROW(platform.emplace(corvane::testing::TestPlatformSettings(dir.str())))
          << c.name;
    }
    engine::Preferences& preferences = platform->preferences();
    EXPECT_FALSE(preferences.HasKey("player_health")) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences.json")) << c.name;
    // The status is taken without following links. The moved loop points at "preferences.json",
    // which no longer exists at this moment, so an ordinary exists() would report the copy as
    // absent.
    EXPECT_TRUE(fs::exists(fs::symlink_status(file.string() + c.aside))) << c.name;

    preferences.SetInt("player_health", 2);
    platform->background_writes().Flush();  // the platform's preferences write in the background
    EXPECT_EQ(engine::Preferences(dir.str()).GetInt("player_health"), 2) << c.name;
  }
}

// An unreadable file that cannot be moved aside is never written over in that run: the values live
// in memory, and a later start that reads the file goes on from it.
TEST(PreferencesTest, AnUnreadableFileThatCannotBeMovedIsNotWrittenOver) {
  const QuietConsole quiet;
  TempDir dir;
  const fs::path file = dir.path() / "preferences.json";
  const std::string kept = R"({"player_health":{"i":3}})";
  engine::WriteFileAtomic(file.string(), kept);
  // The file's mode stops it from being read, and the folder's mode, set next, stops it from being
  // moved: renaming needs write permission on the folder, not on the file.
  fs::permissions(file, fs::perms::none);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  std::optional<engine::Preferences> preferences;
  {
    const corvane::testing::PermissionsApply permissions;
    preferences.emplace(dir.str());
  }
  // Write access to the folder is given back before the changes are made. The file then survives
  // because the store holds off from writing, not because the system refuses it.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"preferences.json\" keeps its values in memory"));
  preferences->SetInt("revive_stage", 4);
  preferences->DeleteAll();
  EXPECT_EQ(preferences->GetInt("revive_stage", -1), -1) << "the values still work in memory";
  // Makes the file readable again, both for the check of its content and for the later store that
  // goes on from it.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read(file), kept);
  EXPECT_EQ(engine::Preferences(dir.str()).GetInt("player_health"), 3);
}

// Workers

TEST(WorkerPoolTest, RunsEveryTaskAndOutlivesAThrowingOne) {
  const QuietConsole quiet;
  LogCapture log;
  std::atomic<int> done{0};
  {
    engine::WorkerPool pool(3);
    // Posted first, so the following tasks run on a pool that has already met an exception.
    pool.Post([] { throw std::runtime_error("boom in a task"); });
    for (int i = 0; i < 50; ++i) pool.Post([&done] { ++done; });
    // Waits for running tasks as well as queued ones; otherwise the count could still be short of
    // 50.
    pool.WaitIdle();
    EXPECT_EQ(done, 50);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in a task"));
    // The second batch is not waited for. The counter is declared before the pool because the
    // tasks hold a reference to it until the pool's destructor has finished them.
    for (int i = 0; i < 50; ++i) pool.Post([&done] { ++done; });
  }
  EXPECT_EQ(done, 100) << "the pool finishes queued tasks before it goes";
}

TEST(BackgroundWritesTest, LatestValueOfEveryPathLands) {
  TempDir dir;
  const std::string paths[] = {(dir.path() / "a").string(), (dir.path() / "b").string(),
                               (dir.path() / "c").string()};
  {
    engine::BackgroundWrites writes;
    // Each path gets a hundred values in turn, ending with 297 for "a", 298 for "b" and 299 for
    // "c". Values in between may be skipped; only the last one has to land.
    for (int i = 0; i < 300; ++i) writes.Submit(paths[i % 3], std::to_string(i));
    // Another spelling of one file is the same writer.
    writes.Submit(dir.str() + "//a", "last for a");
    writes.Flush();
    EXPECT_EQ(Read(paths[0]), "last for a");
    EXPECT_EQ(Read(paths[1]), "298");
    EXPECT_EQ(Read(paths[2]), "299");

    // No flush follows, so this write depends on the destructor.
    writes.Submit(paths[1], "pending at the end");
  }
  EXPECT_EQ(Read(paths[1]), "pending at the end") << "destruction flushes";
}

TEST(BackgroundWritesTest, WaitingWriteCanBeReadOrDropped) {
  TempDir dir;
  const std::string blocked = (dir.path() / "blocked").string();
  const std::string queued = (dir.path() / "queued").string();
  engine::BackgroundWrites writes;
  {
    // Holding the first file's lock stalls the writer, so the second write keeps waiting.
    const std::lock_guard hold(engine::FileLocks::For(blocked));
    writes.Submit(blocked, "blocker");
    writes.Submit(queued, "first");
    writes.Submit(queued, "second");
    // Latest also answers for the first file, whether its write has already been taken up by the
    // stalled writer or is still in the queue.
    EXPECT_EQ(writes.Latest(blocked), "blocker");
    EXPECT_EQ(writes.Latest(dir.str() + "//queued"), "second");
    // Nothing remains for this path: the second value had replaced the first, so dropping it does
    // not bring the older one back.
    writes.Discard(queued);
    EXPECT_EQ(writes.Latest(queued), std::nullopt);
  }
  writes.Flush();
  EXPECT_EQ(Read(blocked), "blocker");
  EXPECT_FALSE(engine::FileExists(queued));
  EXPECT_EQ(writes.Latest(blocked), std::nullopt) << "a landed write is read from its file";
}

// A mark waits for what was submitted before it, or a newer value of the same file, and not for
// what came after.
TEST(BackgroundWritesTest, AMarkWaitsOnlyForWhatCameBeforeIt) {
  TempDir dir;
  const std::string first = (dir.path() / "first").string();
  const std::string later = (dir.path() / "later").string();
  engine::BackgroundWrites writes;
  // Marks count submissions, so a new writer is at zero.
  EXPECT_EQ(writes.Mark(), 0u);
  writes.WaitFor(writes.Mark());  // nothing to wait for

  // Held, the lock of the first file written stalls the writer: what comes after it waits.
  const std::string stall = (dir.path() / "stall").string();
  std::atomic<bool> waited{false};
  // Declared outside the block so that it can be joined after the lock is released. Joining under
  // the lock would block for good, since the thread waits for a write the lock holds up.
  std::thread waiter;
  {
    const std::lock_guard stalled(engine::FileLocks::For(stall));
    writes.Submit(stall, "stalls the writer");
    writes.Submit(first, "one");
    // Taken after two submissions, so it stands at 2. The replacement that follows is the third,
    // and when it lands it satisfies the wait for the value it replaced.
    const std::uint64_t mark = writes.Mark();
    writes.Submit(first, "two");  // replaces "one", which was still waiting
    waiter = std::thread([&] {
      writes.WaitFor(mark);
      waited = true;
    });
    // Gives a wait that returned too early time to show itself. A slow machine can only hide such
    // an error; it cannot make a correct wait fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(waited) << "the file is still waiting";
  }
  waiter.join();
  EXPECT_EQ(Read(first), "two");

  {
    const std::lock_guard stalled(engine::FileLocks::For(later));
    const std::uint64_t mark = writes.Mark();
    // Three submissions so far, the replaced one included: marks count what was submitted, not
    // what was written.
    EXPECT_EQ(mark, 3u);
    writes.Submit(later, "after the mark");
    // This thread holds the lock that the later write needs, so waiting for that write as well
    // would never end.
    writes.WaitFor(mark);  // returns although the later write cannot land yet
    EXPECT_FALSE(engine::FileExists(later));
  }
  writes.Flush();
  EXPECT_EQ(Read(later), "after the mark");
}

TEST(BackgroundWritesTest, FailedWriteIsLoggedWithItsPath) {
  TempDir dir;
  const std::string unreachable = (dir.path() / "missing" / "key").string();
  const std::string fine = (dir.path() / "key").string();
  const QuietConsole quiet;
  LogCapture log;
  engine::BackgroundWrites writes;
  writes.Submit(unreachable, "lost");
  // Submitted after the write that fails, to show that the failure does not stop the writer. The
  // flush returns although one value never reached its file.
  writes.Submit(fine, "kept");
  writes.Flush();
  EXPECT_TRUE(log.Contains(LogLevel::Error, unreachable));
  EXPECT_EQ(Read(fine), "kept");
}

// Platform

TEST(PlatformTest, OpensOnlyWebLinks) {
  TempDir dir;
  engine::Platform platform(corvane::testing::TestPlatformSettings(dir.str()));
  // Beside other schemes, the list holds a web scheme with no host after it, an address with a
  // line break inside and one with a leading space: the whole text is checked, not just how it
  // begins.
  const std::string refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "",
      "https://",           "ftp://example.com",   "https://example.com/\nrm",
      "mailto:a@b.c",       " https://example.com"};
  const QuietConsole quiet;
  for (const std::string& url : refused) {
    // A new capture for each address, so the count of one warning belongs to that address alone.
    LogCapture log;
    EXPECT_FALSE(platform.OpenLink(url)) << url;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << url;
  }
  EXPECT_TRUE(platform.OpenLink("https://example.com/corvane"));
  // The scheme is matched without regard to case, and the link is recorded exactly as it was
  // given.
  EXPECT_TRUE(platform.OpenLink("HTTP://Example.com"));
  EXPECT_EQ(platform.opened_links(),
            (std::vector<std::string>{"https://example.com/corvane", "HTTP://Example.com"}));
}

TEST(PlatformTest, DataFolderIsCreatedAndDefaultsFollowXdg) {
  TempDir dir;
  // Two levels are absent, so the platform has to create the parent as well as the folder itself.
  const fs::path nested = dir.path() / "deep" / "data";
  engine::Platform platform(corvane::testing::TestPlatformSettings(nested.string()));
  EXPECT_EQ(platform.data_folder(), nested.string());
  EXPECT_TRUE(fs::is_directory(nested));

  // Stays in force for the three blocks below, each of which sets its own XDG_DATA_HOME and
  // restores it on leaving.
  const ScopedEnv home("HOME", "/home/dueller");
  {
    const ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(engine::Platform::DefaultDataFolder(), "/xdg/data/corvane");
  }
  {
    // A relative path is not accepted here and counts as if the variable were unset, so the
    // default under the home folder applies.
    const ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(engine::Platform::DefaultDataFolder(), "/home/dueller/.local/share/corvane");
  }
  {
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(engine::Platform::DefaultDataFolder(), "/home/dueller/.local/share/corvane");
  }
}

// Wall clock

TEST(DateTimeTest, Iso8601RoundTrips) {
  // The written form differs from the input in two ways: fractions of a second are dropped, and
  // "Z" becomes "+00:00". Other offsets are kept as given and not converted to UTC.
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"0001-01-01T00:00:00+00:00", "0001-01-01T00:00:00+00:00"},
      {"1990-01-01T00:00:00+00:00", "1990-01-01T00:00:00+00:00"},
      {"2024-03-05T10:20:30.1234567+02:00", "2024-03-05T10:20:30+02:00"},
      {"2024-03-05T10:20:30Z", "2024-03-05T10:20:30+00:00"},
      {"2024-12-31T23:59:59-05:30", "2024-12-31T23:59:59-05:30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::DateTime::ParseIso8601(c.text).ToIso8601(), c.written) << c.text;
  }
  // A default value is the first moment of year 1, the same as Min().
  EXPECT_EQ(engine::DateTime{}.ToIso8601(), "0001-01-01T00:00:00+00:00");
  EXPECT_EQ(engine::DateTime::Min(), engine::DateTime::ParseIso8601("0001-01-01T00:00:00Z"));
  // The same moment in two places.
  EXPECT_EQ(engine::DateTime::ParseIso8601("2024-03-05T10:20:30+02:00").utc,
            engine::DateTime::ParseIso8601("2024-03-05T08:20:30Z").utc);

  // Parsing is strict. Rejected are impossible dates such as 29 February 2023, hour 24, a space in
  // place of the "T", an absent offset, an offset without its colon, a point with no digits after
  // it and text after the end.
  const char* bad[] = {"",
                       "garbage",
                       "2024-13-01T00:00:00Z",
                       "2023-02-29T00:00:00Z",
                       "2024-01-01 00:00:00Z",
                       "2024-01-01T24:00:00Z",
                       "2024-01-01T00:00:00",
                       "2024-01-01T00:00:00+0200",
                       "2024-01-01T00:00:00.Z",
                       "2024-01-01T00:00:00Z trailing"};
  for (const char* text : bad) {
    EXPECT_THROW(engine::DateTime::ParseIso8601(text), std::invalid_argument) << text;
  }
}

TEST(DateTimeTest, LocalMidnightKeepsTheZoneOffset) {
  const ScopedEnv zone("TZ", "XST5");  // five hours behind UTC, no daylight saving
  // 01:30 UTC on 15 June is 20:30 on 14 June in this zone, so the local midnight belongs to the
  // 14th.
  const auto moment = engine::DateTime::ParseIso8601("2024-06-15T01:30:00Z").utc;
  const engine::DateTime midnight = engine::DateTime::LocalMidnight(moment);
  EXPECT_EQ(midnight.ToIso8601(), "2024-06-14T00:00:00-05:00");
  EXPECT_EQ(midnight, engine::DateTime::FromLocalDate(2024, 6, 14));
  EXPECT_EQ(engine::DateTime::FromLocalDate(1990, 1, 1).ToIso8601(), "1990-01-01T00:00:00-05:00");

  // The local day runs from its midnight to 23:59:59, and the next midnight is already another
  // day. In the last check, 02:00 on the 14th at +09:00 is 17:00 UTC on the 13th, yet it counts as
  // the same date.
  EXPECT_TRUE(midnight.SameLocalDate(engine::DateTime::ParseIso8601("2024-06-14T23:59:59-05:00")));
  EXPECT_FALSE(midnight.SameLocalDate(engine::DateTime::ParseIso8601("2024-06-15T00:00:00-05:00")));
  // Each side's own local fields count, not the instant.
  EXPECT_TRUE(midnight.SameLocalDate(engine::DateTime::ParseIso8601("2024-06-14T02:00:00+09:00")));
}

TEST(DateTimeTest, WallClockOverride) {
  engine::WallClock clock;
  // Lies far in the future, so that once the override is lifted the real time is certain to be
  // earlier.
  const auto moment = engine::DateTime::ParseIso8601("2200-01-02T03:04:05Z").utc;
  clock.SetOverride(moment);
  EXPECT_EQ(clock.Now(), moment);
  EXPECT_EQ(clock.NowUtc().ToIso8601(), "2200-01-02T03:04:05+00:00");
  clock.SetOverride(std::nullopt);
  EXPECT_LT(clock.Now(), moment);
}

}  // namespace
