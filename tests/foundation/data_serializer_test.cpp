/*
 * Tests the store that keeps one value per key in a file of the data folder. They save through one
 * object and compare the raw file text, or plant raw text and see what a load makes of it: the
 * value, a damage error, or a file moved aside. Serializers take their folder from the engine's
 * provider, so the provider must be made before a store is used. Tests of failed reads and
 * background saves rely on state kept with the engine, which store objects of the same key share.
 * The later fixture makes its own provider, so a test can also use two engines or a restarted one.
 */
#include "foundation/store/data_serializer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/store/raw_files.h"
#include "foundation/store/store_keys.h"
#include "foundation/trackers/version_updater.h"
#include "tests/support/test_support.h"

namespace {

// Has no name table, so it is stored by number: Robots is written as 2. Banjo must stay 0, because
// a missing file loads as the zero value.
enum class Chapter { Banjo = 0, Aliens = 1, Robots = 2 };
// Stored by name through the table below, so the gaps between the numbers never reach a file.
enum class Stat { None = 0, OpenLoot = 13, DaysPlayed = 27 };

// The default of 7 for gold is deliberately not zero: a record without that member can then be
// told from one whose number was reset.
struct Profile {
  std::optional<std::string> name;
  int gold = 7;
  std::vector<int> marks;
  bool operator==(const Profile&) const = default;
};

// An empty name is written as null rather than left out. The library's objects sort their members
// by name, so the file reads gold, marks, name whatever the order here.
void to_json(nlohmann::json& j, const Profile& profile) {
  j = {{"name", profile.name}, {"gold", profile.gold}, {"marks", profile.marks}};
}

// Each field is read on its own, and one whose member is absent keeps what the constructor gave
// it. That is what lets a record with fewer members still load.
void from_json(const nlohmann::json& j, Profile& profile) {
  corvane::ReadMember(j, "name", profile.name);
  corvane::ReadMember(j, "gold", profile.gold);
  corvane::ReadMember(j, "marks", profile.marks);
}

// A value big enough that a write takes a while; every byte of the payload is the id's letter, so a
// mix of two writes shows.
struct Bulk {
  int id = 0;
  std::string payload;
};

void to_json(nlohmann::json& j, const Bulk& bulk) {
  j = {{"id", bulk.id}, {"payload", bulk.payload}};
}

// Unlike the record above, both members are required: at() throws when one is absent, so a partial
// value shows up as an error and not as a default.
void from_json(const nlohmann::json& j, Bulk& bulk) {
  j.at("id").get_to(bulk.id);
  j.at("payload").get_to(bulk.payload);
}

// The letter follows from the id: 0 gives 'a', 27 gives 'b', and 100 gives 'w', since 100 % 26 is
// 22. The id must not be negative, or the remainder would leave the alphabet.
Bulk MakeBulk(int id, std::size_t size) {
  return Bulk{id, std::string(size, static_cast<char>('a' + id % 26))};
}

// Works the letter out again from the loaded id, so it checks the id against the payload as well
// as the length. A payload cut short fails, and so does one with another letter in it.
bool IsWhole(const Bulk& bulk, std::size_t size) {
  return bulk.payload == std::string(size, static_cast<char>('a' + bulk.id % 26));
}

}  // namespace

// A specialization has to stand in a namespace that encloses the template, which is why the
// unnamed namespace is closed around it. It must also come before the first use of a serializer
// for maps keyed by Stat.
template <>
struct corvane::EnumNames<Stat> {
  // These strings become the member names in the file, so renaming one would change the stored
  // form. A name that is not listed here is skipped on loading.
  static constexpr std::array<EnumName<Stat>, 3> table{
      {{Stat::None, "None"}, {Stat::OpenLoot, "OpenLoot"}, {Stat::DaysPlayed, "DaysPlayed"}}};
};

namespace {

using corvane::CreateManager;
using corvane::DamagedFileError;
using corvane::DataSerializer;
using corvane::KilnApplicationDataProvider;
using corvane::StorePath;
using corvane::testing::LogCapture;
using corvane::testing::TempDir;
using engine::LogLevel;
using StatMap = std::map<Stat, float>;
namespace fs = std::filesystem;

// Stores on a fresh data folder, recorded by the engine's provider.
class StoreTest : public corvane::testing::HeadlessTest {
 protected:
  // The base fixture is built first, so engine() can be used here. Making the provider in the
  // constructor lets each test build serializers from its first line.
  StoreTest() : provider_(corvane::CreateManager<KilnApplicationDataProvider>(engine())) {}

  std::string FileText(const std::string& name) const {
    return engine::ReadFile((folder() / name).string()).value_or("<missing>");
  }
  // Goes straight to the file, so a test can plant text that no save would produce.
  void WriteText(const std::string& name, const std::string& text) const {
    engine::WriteFileAtomic((folder() / name).string(), text);
  }
  fs::path folder() const { return data_folder(); }
  KilnApplicationDataProvider& provider() { return provider_; }

 private:
  KilnApplicationDataProvider& provider_;
};

// Keeps the expected errors of a test off the console.
class QuietConsole {
 public:
  // The switch is static and so shared by the whole process. The destructor turns the console on
  // whatever it was before, so two of these must not be nested. LogCapture still receives the
  // errors while the console is off.
  QuietConsole() { engine::Log::SetConsoleEnabled(false); }
  ~QuietConsole() { engine::Log::SetConsoleEnabled(true); }
};

// One key for each kind of value. A document's default is null and not an empty object, while a
// map's is an empty map.
TEST_F(StoreTest, MissingKeysLoadAsTheTypesDefault) {
  EXPECT_EQ(DataSerializer<bool>(engine(), "ia_pna").Load(), false);
  EXPECT_EQ(DataSerializer<int>(engine(), "intr_time").Load(), 0);
  EXPECT_EQ(DataSerializer<Chapter>(engine(), "last_played_chapter").Load(), Chapter::Banjo);
  EXPECT_EQ(DataSerializer<std::optional<Profile>>(engine(), "golddata").Load(), std::nullopt);
  EXPECT_EQ(DataSerializer<engine::DateTime>(engine(), "shop_rv_charge").Load(),
            engine::DateTime::Min());
  EXPECT_EQ(DataSerializer<std::string>(engine(), "mltp_name").Load(), "");
  EXPECT_TRUE(DataSerializer<nlohmann::json>(engine(), "pxrc_config").Load().is_null());
  EXPECT_TRUE(DataSerializer<StatMap>(engine(), "vqs_").Load().empty());
  EXPECT_TRUE(fs::is_empty(folder())) << "loading creates no file";
}

TEST_F(StoreTest, FilesHoldCompactJsonAndReadBack) {
  DataSerializer<bool>(engine(), "fpf").Save(true);
  EXPECT_EQ(FileText("fpf"), "true");
  DataSerializer<Chapter>(engine(), "last_played_chapter").Save(Chapter::Robots);
  EXPECT_EQ(FileText("last_played_chapter"), "2");
  EXPECT_EQ(DataSerializer<Chapter>(engine(), "last_played_chapter").Load(), Chapter::Robots);
  DataSerializer<std::string>(engine(), "mltp_name").Save("Ada \"Quick\" Lovelace");
  EXPECT_EQ(FileText("mltp_name"), "\"Ada \\\"Quick\\\" Lovelace\"");
  EXPECT_EQ(DataSerializer<std::string>(engine(), "mltp_name").Load(), "Ada \"Quick\" Lovelace");

  // The offset is part of what is stored: the text comes back with +02:00 and is not turned into
  // UTC.
  const auto midnight = engine::DateTime::ParseIso8601("1990-01-01T00:00:00+02:00");
  DataSerializer<engine::DateTime>(engine(), "dclm_tracker").Save(midnight);
  EXPECT_EQ(FileText("dclm_tracker"), "\"1990-01-01T00:00:00+02:00\"");
  EXPECT_EQ(DataSerializer<engine::DateTime>(engine(), "dclm_tracker").Load(), midnight);

  // The map orders its keys by number, 13 before 27, but the file has DaysPlayed first because
  // JSON members are sorted by name. Both values are exact in binary, so comparing floats for
  // equality is sound here.
  const StatMap stats{{Stat::DaysPlayed, 3.0f}, {Stat::OpenLoot, 5.5f}};
  DataSerializer<StatMap>(engine(), "vqs_").Save(stats);
  EXPECT_EQ(FileText("vqs_"), R"({"DaysPlayed":3.0,"OpenLoot":5.5})");
  EXPECT_EQ(DataSerializer<StatMap>(engine(), "vqs_").Load(), stats);
}

TEST_F(StoreTest, RecordsKeepNullFieldsAndConstructorDefaults) {
  const DataSerializer<std::optional<Profile>> store(engine(), "golddata");
  store.Save(Profile{std::nullopt, 5, {1, 2}});
  EXPECT_EQ(FileText("golddata"), R"({"gold":5,"marks":[1,2],"name":null})");
  EXPECT_EQ(store.Load(), (Profile{std::nullopt, 5, {1, 2}}));

  // Unknown members are ignored; missing ones keep the constructor's value.
  WriteText("golddata", R"({"name":"Ada","extra":true})");
  // The name comes from the file, gold stays at 7 and marks stays empty.
  EXPECT_EQ(store.Load(), (Profile{"Ada", 7, {}}));
  // An unknown stat name costs only its own entry; the rest of the map still loads.
  WriteText("vqs_", R"({"DaysPlayed":2.0,"Mystery":1.0})");
  EXPECT_EQ((DataSerializer<StatMap>(engine(), "vqs_").Load()),
            (StatMap{{Stat::DaysPlayed, 2.0f}}));
}

// The second value is the shorter one on purpose: a write in place that did not cut the file would
// leave the tail of the first name behind it.
TEST_F(StoreTest, SavingTwiceKeepsOnlyTheSecondValue) {
  const DataSerializer<std::string> store(engine(), "mltp_name");
  store.Save("a rather long first name");
  store.Save("Bo");
  EXPECT_EQ(FileText("mltp_name"), "\"Bo\"");
}

// A write that a flushed journal covers skips its own flush, but still replaces the file whole.
TEST_F(StoreTest, AnUnflushedSaveReplacesTheFileWholeAndIsFlushedLater) {
  const DataSerializer<std::string> store(engine(), "mltp_name");
  store.Save("Al");
  store.SaveUnflushed("Bo");
  EXPECT_EQ(FileText("mltp_name"), "\"Bo\"");
  // A temporary file still there would mean that the new text had not been renamed over the key's
  // file.
  EXPECT_FALSE(fs::exists(folder() / "mltp_name.tmp"));
  EXPECT_NO_THROW(store.Flush());
  EXPECT_THROW(DataSerializer<int>(engine(), "intr_time").Flush(), std::system_error)
      << "a missing file is never reported as on the disk";
}

TEST_F(StoreTest, DamagedFileRaisesNamingTheKeyAndStaysUntouched) {
  // Three stores of different types share the key, so one file can be wrong in different ways:
  // text that is not JSON, JSON of the wrong shape, or a string that is no valid date.
  const DataSerializer<std::optional<Profile>> records(engine(), "golddata");
  const DataSerializer<int> numbers(engine(), "golddata");
  const DataSerializer<engine::DateTime> dates(engine(), "golddata");
  struct Case {
    const char* text;
    std::function<void()> load;
  };
  const Case cases[] = {
      {"{", [&] { records.Load(); }},
      {"tru", [&] { records.Load(); }},
      {"", [&] { records.Load(); }},
      {"[1,2]", [&] { records.Load(); }},
      {R"({"gold":"many"})", [&] { records.Load(); }},
      {R"("text")", [&] { numbers.Load(); }},
      {R"("1990-13-01T00:00:00Z")", [&] { dates.Load(); }},
      {"5", [&] { dates.Load(); }},
  };
  for (const Case& c : cases) {
    WriteText("golddata", c.text);
    try {
      c.load();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const DamagedFileError& error) {
      EXPECT_EQ(error.key(), "golddata");
      EXPECT_NE(std::string(error.what()).find("\"golddata\""), std::string::npos) << error.what();
    }
    // A plain Load only reports damage. Moving the file aside is left to LoadOrDefault, so the
    // text must still be there byte for byte.
    EXPECT_EQ(FileText("golddata"), c.text);
  }
}

// A number outside the type it is read as is damage wherever it sits in the record: nlohmann's own
// conversion would truncate it, wrap it, or (beyond the range, as 1e300 into an int) be undefined.
TEST_F(StoreTest, ANumberOutsideItsTypeIsDamage) {
  const DataSerializer<int> numbers(engine(), "record");
  const DataSerializer<std::optional<Profile>> records(engine(), "record");
  const DataSerializer<Chapter> chapters(engine(), "record");
  const DataSerializer<StatMap> stats(engine(), "record");
  const DataSerializer<bool> flags(engine(), "record");
  struct Case {
    const char* text;
    std::function<void()> load;
    const char* says;
  };
  // The values sit just past a limit or far beyond it. 2147483648 is one more than the largest
  // int, 4294967301 is 2^32 + 5 and would wrap to 5, and 1e39 is above the largest float, about
  // 3.4e38. The first number is written as 9224e31 but reported as 9.224e+34, since the message
  // prints the parsed value. Inside a record the message also names the member.
  const Case cases[] = {
      {"9224e31", [&] { numbers.Load(); },
       "expected a whole number from -2147483648 to 2147483647, not 9.224e+34"},
      {"1e300", [&] { numbers.Load(); }, "expected a whole number"},
      {"2.7", [&] { numbers.Load(); }, "expected a whole number"},
      {"2147483648", [&] { numbers.Load(); }, "not 2147483648"},
      {"-2147483649", [&] { numbers.Load(); }, "not -2147483649"},
      {"true", [&] { numbers.Load(); }, "not true"},
      {R"({"gold":1e300})", [&] { records.Load(); }, "\"gold\": expected a whole number"},
      {R"({"marks":[1,4294967301]})", [&] { records.Load(); }, "\"marks\": expected a whole"},
      {"-1e300", [&] { chapters.Load(); }, "expected a whole number"},
      {R"({"DaysPlayed":1e39})", [&] { stats.Load(); }, "DaysPlayed"},
      {"1", [&] { flags.Load(); }, "expected true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteText("record", c.text);
    try {
      c.load();
      ADD_FAILURE() << "no error";
    } catch (const DamagedFileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }

  // Both ends of the range are still accepted, so the check must not be off by one.
  WriteText("record", "2147483647");
  EXPECT_EQ(numbers.Load(), 2147483647);
  WriteText("record", "-2147483648");
  // Written as a subtraction because 2147483648 alone does not fit an int.
  EXPECT_EQ(numbers.Load(), -2147483647 - 1);
  // 4294967295 is 2^32 - 1 and would wrap to -1. One bad element rejects the whole record,
  // although its gold is valid.
  WriteText("record", R"({"gold":-5,"marks":[0,4294967295]})");
  EXPECT_THROW(records.Load(), DamagedFileError);
  WriteText("record", R"({"gold":-5,"marks":[0,2147483647]})");
  EXPECT_EQ(records.Load(), (Profile{std::nullopt, -5, {0, 2147483647}}));
}

// A stored value nested thousands deep is damage: copying or printing it would recurse as deep as
// it nests and run out of stack.
TEST_F(StoreTest, NestingBeyondTheBoundIsDamage) {
  const DataSerializer<nlohmann::json> documents(engine(), "pxrc_config");
  const DataSerializer<int> numbers(engine(), "pxrc_config");
  // The brackets are balanced, so this is well-formed JSON and only its depth can be the reason to
  // refuse it. The int store must refuse it for the same reason before it looks at the type.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  WriteText("pxrc_config", deep);
  EXPECT_THROW(documents.Load(), DamagedFileError);
  EXPECT_THROW(numbers.Load(), DamagedFileError);
  // Exactly the permitted depth still loads: the bound itself is included.
  const std::string bound = std::string(engine::kMaxJsonNesting, '[') +
                            std::string(engine::kMaxJsonNesting, ']');
  WriteText("pxrc_config", bound);
  EXPECT_EQ(documents.Load(), nlohmann::json::parse(bound));
}

TEST_F(StoreTest, RootedKeyNamesTheSameFile) {
  const DataSerializer<int> rooted(engine(), "/pvq_client_data");
  const DataSerializer<int> plain(engine(), "pvq_client_data");
  // The path is the folder, a slash and the key, so a key that starts with a slash gives two in a
  // row. POSIX reads repeated slashes inside a path as one, hence both stores reach the same file.
  EXPECT_EQ(rooted.path(), data_folder() + "//pvq_client_data");
  rooted.Save(5);
  EXPECT_EQ(plain.Load(), 5);
  plain.Save(6);
  EXPECT_EQ(rooted.Load(), 6);
  rooted.Remove();
  EXPECT_FALSE(plain.Exists());
}

TEST_F(StoreTest, RemoveOfMissingKeyDoesNothingAndLoadAfterRemoveGivesDefault) {
  const DataSerializer<int> store(engine(), "bullet_mode_score");
  EXPECT_NO_THROW(store.Remove());
  store.Save(42);
  EXPECT_TRUE(store.Exists());
  store.Remove();
  EXPECT_FALSE(store.Exists());
  EXPECT_EQ(store.Load(), 0);
}

TEST_F(StoreTest, StoreNeedsTheRecordedFolder) {
  // The folder is checked when a store is built, not at its first load or save, so the constructor
  // itself must throw.
  provider().persistent_data_path.clear();
  EXPECT_THROW(DataSerializer<int>(engine(), "intr_time"), std::logic_error);
  EXPECT_THROW(corvane::MarkerFile(engine(), "showed_rv_for_loot"), std::logic_error);
}

TEST_F(StoreTest, SaveAsTaskCarriesTheWriteError) {
  EXPECT_NO_THROW(DataSerializer<int>(engine(), "intr_time").SaveAsTask(30).get());
  EXPECT_EQ(FileText("intr_time"), "30");

  // This path is not empty, so building the store succeeds. The write then fails because the
  // folder does not exist and saving does not create it.
  provider().persistent_data_path = (folder() / "missing").string();
  std::future<void> task;
  EXPECT_NO_THROW(task = DataSerializer<int>(engine(), "intr_time").SaveAsTask(31));
  // A zero wait that finds the task ready shows that the work was done before the call returned. A
  // deferred future would give another status here.
  ASSERT_EQ(task.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  // The error travels inside the future and comes out at get(); the call that started the save did
  // not throw.
  EXPECT_THROW(task.get(), std::system_error);
  EXPECT_THROW(DataSerializer<int>(engine(), "intr_time").Save(31), std::system_error);
}

TEST_F(StoreTest, LoadOrDefaultSetsADamagedFileAside) {
  const QuietConsole quiet;
  const DataSerializer<StatMap> store(engine(), "vqs_");
  for (const char* damaged : {"{\"DaysPlayed\":", "[1,2"}) {
    WriteText("vqs_", damaged);
    LogCapture log;
    EXPECT_TRUE(store.LoadOrDefault().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "vqs_"));
    EXPECT_FALSE(store.Exists());

    // Once the damaged text is kept under another name, the key is free and takes saves again.
    store.Save({{Stat::OpenLoot, 1.0f}});
    EXPECT_EQ(store.LoadOrDefault().at(Stat::OpenLoot), 1.0f);
  }
  // The second damaged copy went beside the first, which is kept.
  EXPECT_EQ(FileText("vqs_.damaged"), "{\"DaysPlayed\":");
  // A number is added when the plain name is taken, so a later damaged copy never replaces an
  // earlier one.
  EXPECT_EQ(FileText("vqs_.damaged.2"), "[1,2");
}

// Only a regular file within the size bound is read: a pipe would stop the start, a device or a
// huge file would eat the memory. Each counts as damaged.
TEST_F(StoreTest, WhatIsNotAFileToReadCountsAsDamaged) {
  const QuietConsole quiet;
  const DataSerializer<StatMap> store(engine(), "vqs_");
  const std::string path = store.path();
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // The order decides the names checked at the end: the pipe becomes .damaged, the folder
  // .damaged.3 and the link loop .damaged.5.
  const Case cases[] = {
      {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"device", [&] { fs::create_symlink("/dev/zero", path); }},
      {"folder", [&] { fs::create_directory(path); }},
      {"too large",
       [&] {
         // Growing the file by resizing puts it one byte over the bound without writing all that
         // content.
         WriteText("vqs_", "{}");
         fs::resize_file(path, engine::kMaxReadBytes + 1);
       }},
      // Counted as missing, the next save would go over the link.
      {"link loop", [&] { fs::create_symlink("vqs_", path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_TRUE(store.Exists());
    // Load must leave the thing in place, because LoadOrDefault below has to meet it again and
    // move it.
    EXPECT_THROW(store.Load(), DamagedFileError);
    LogCapture log;
    EXPECT_TRUE(store.LoadOrDefault().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"vqs_\""));
    // symlink_status looks at the link itself. Following the looping link would fail instead of
    // telling whether the name is free.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    store.Save({{Stat::OpenLoot, 1.0f}});
    EXPECT_EQ(store.Load().at(Stat::OpenLoot), 1.0f);
    // Frees the name for the next case: a pipe, link or folder cannot be made where a file already
    // stands.
    store.Remove();
  }
  EXPECT_TRUE(fs::is_fifo(path + ".damaged"));
  EXPECT_TRUE(fs::is_directory(path + ".damaged.3"));
  EXPECT_EQ(fs::read_symlink(path + ".damaged.5"), "vqs_");
}

// A value that is not there is a missing file; no key is ever saved as a bare null. A record,
// list or document type would read null as "none", so a file holding it is damaged, not an empty
// value to write over.
TEST_F(StoreTest, AFileHoldingABareNullIsDamaged) {
  const QuietConsole quiet;
  const std::function<void()> loads[] = {
      [&] { DataSerializer<nlohmann::json>(engine(), "chapter_locks").Load(); },
      [&] { DataSerializer<std::optional<Profile>>(engine(), "chapter_locks").Load(); },
      [&] { DataSerializer<std::vector<int>>(engine(), "chapter_locks").Load(); },
      [&] { DataSerializer<StatMap>(engine(), "chapter_locks").Load(); },
      [&] { DataSerializer<std::string>(engine(), "chapter_locks").Load(); },
      [&] { DataSerializer<Chapter>(engine(), "chapter_locks").Load(); },
  };
  // The second text has white space around the null, so the check has to look at the parsed value
  // and not compare the bytes.
  for (const char* text : {"null", " null\n"}) {
    WriteText("chapter_locks", text);
    for (const auto& load : loads) {
      try {
        load();
        ADD_FAILURE() << "no error for " << text;
      } catch (const DamagedFileError& error) {
        EXPECT_EQ(error.key(), "chapter_locks");
      }
    }
    EXPECT_EQ(FileText("chapter_locks"), text);
  }

  // The file still holds the last text of the loop, " null\n", and that is what must turn up in
  // the copy moved aside.
  const DataSerializer<nlohmann::json> store(engine(), "chapter_locks");
  LogCapture log;
  EXPECT_TRUE(store.LoadOrDefault().is_null());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"chapter_locks\" is damaged: it holds null"));
  EXPECT_EQ(FileText("chapter_locks.damaged"), " null\n");
  EXPECT_FALSE(store.Exists());
}

// A document key holds an object; any other JSON value in its file is damaged.
TEST_F(StoreTest, ADocumentKeyTakesOnlyAnObject) {
  const QuietConsole quiet;
  const DataSerializer<nlohmann::json> store(engine(), "onboarding_stages");
  EXPECT_TRUE(corvane::LoadObjectOrDefault(store).is_null()) << "missing";
  WriteText("onboarding_stages", R"({"shield":true})");
  EXPECT_EQ(corvane::LoadObjectOrDefault(store), (nlohmann::json{{"shield", true}}));

  // The first four are valid JSON that loads but is no object; null and the lone brace already
  // fail in the load. Both paths must end in the same way, with the file moved aside. Six texts
  // give the names .damaged to .damaged.6.
  const char* others[] = {"5", "[{\"shield\":true}]", "\"shield\"", "false", "null", "{"};
  for (const char* text : others) {
    SCOPED_TRACE(text);
    WriteText("onboarding_stages", text);
    LogCapture log;
    EXPECT_TRUE(corvane::LoadObjectOrDefault(store).is_null());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"onboarding_stages\" was moved aside"));
    EXPECT_FALSE(store.Exists());
  }
  EXPECT_EQ(FileText("onboarding_stages.damaged"), "5");
  EXPECT_EQ(FileText("onboarding_stages.damaged.6"), "{");
}

TEST_F(StoreTest, TwoStoresOfOneKeyNeverReadATornFile) {
  constexpr std::size_t kSize = 32 * 1024;
  const DataSerializer<Bulk> first(engine(), "lhdata");
  const DataSerializer<Bulk> second(engine(), "lhdata");
  // Written before the threads start. Otherwise a reader could find no file and get an empty Bulk,
  // which IsWhole would count as torn.
  first.Save(MakeBulk(0, kSize));

  std::atomic<int> torn{0};
  std::vector<std::thread> threads;
  for (int writer = 0; writer < 2; ++writer) {
    // The loop variable is captured by copy because it changes while the thread runs. The rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, writer] {
      const DataSerializer<Bulk>& store = writer == 0 ? first : second;
      for (int i = 0; i < 12; ++i) store.Save(MakeBulk(writer * 100 + i, kSize));
    });
  }
  for (int reader = 0; reader < 2; ++reader) {
    threads.emplace_back([&, reader] {
      const DataSerializer<Bulk>& store = reader == 0 ? first : second;
      for (int i = 0; i < 25; ++i) {
        try {
          // A failed load counts as torn too. It has to be caught here, since an exception leaving
          // a thread would end the whole process.
          if (!IsWhole(store.Load(), kSize)) ++torn;
        } catch (const std::exception&) {
          ++torn;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(torn, 0);
  EXPECT_TRUE(IsWhole(first.Load(), kSize));
}

// A writer killed at any moment leaves the old value or the new one, never a mix.
TEST_F(StoreTest, KilledWriterLeavesAWholeValue) {
  constexpr std::size_t kSize = 200 * 1024;
  const DataSerializer<Bulk> store(engine(), "in_wanted_loot");
  // Gives the first round an old value to fall back on, should the child be killed before its
  // first save is complete.
  store.Save(MakeBulk(0, kSize));
  std::mt19937 delays(2024);
  for (int round = 0; round < 8; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The ids go on from round to round, with round 1 starting at 5001. The loop is long so that
      // the child is normally still writing when it is killed. It leaves by _exit, which runs none
      // of the fixture's destructors in the child.
      for (int i = 1; i < 5000; ++i) store.Save(MakeBulk(round * 5000 + i, kSize));
      ::_exit(0);
    }
    // Waits from 2000 to 31999 microseconds. The seed fixes the delays, but where in a write the
    // kill lands still depends on scheduling.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + delays() % 30000));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that it has ended before the file is read, and leaves no
    // zombie process.
    int status = 0;
    ::waitpid(child, &status, 0);
    Bulk loaded;
    ASSERT_NO_THROW(loaded = store.Load()) << "round " << round;
    EXPECT_TRUE(IsWhole(loaded, kSize)) << "round " << round;
  }
}

TEST_F(StoreTest, MarkerAndSingleIntFiles) {
  const corvane::MarkerFile marker(engine(), "showed_rv_for_loot");
  EXPECT_FALSE(marker.Exists());
  marker.Create();
  EXPECT_TRUE(marker.Exists());
  // The marker holds no content: its being there is the whole message.
  EXPECT_EQ(FileText("showed_rv_for_loot"), "");
  marker.Remove();
  EXPECT_FALSE(marker.Exists());
  EXPECT_NO_THROW(marker.Remove());

  const corvane::SingleIntFile wanted(engine(), "wanted_type");
  EXPECT_EQ(wanted.Load(), std::nullopt);
  wanted.Save(-12);
  // The form is a header line, then the number in decimal, then a line end.
  EXPECT_EQ(FileText("wanted_type"), "corvane-int 1\n-12\n");
  EXPECT_EQ(wanted.Load(), -12);
  wanted.Save(2147483647);
  EXPECT_EQ(wanted.Load(), 2147483647);

  // The closing line end is required, so a 42 cut off after its first digit is not taken for a 4.
  // Another number in the header, text after the digits and a value too large for an int are
  // refused as well.
  for (const char* damaged :
       {"", "corvane-int 1\n", "corvane-int 1\n\n", "corvane-int 1\n4", "corvane-int 2\n4\n",
        "corvane-int 1\n4x\n", "corvane-int 1\n99999999999\n", "\x01\x00\x00\x00"}) {
    WriteText("wanted_type", damaged);
    EXPECT_THROW(wanted.Load(), DamagedFileError) << damaged;
  }
  wanted.Remove();
  EXPECT_EQ(wanted.Load(), std::nullopt);
}

// The hand-over file is written again at the next run's start, so a damaged or unreadable one
// is moved aside rather than held: holding it would keep every later run of this start from
// handing its wanted over.
TEST_F(StoreTest, AnIntFileThatCannotBeTrustedIsMovedAsideAndReadsAsMissing) {
  const QuietConsole quiet;
  const corvane::SingleIntFile wanted(engine(), "wanted_type");
  const std::string path = StorePath(engine(), "wanted_type");
  EXPECT_EQ(wanted.LoadOrMissing(), std::nullopt);
  wanted.Save(12);
  EXPECT_EQ(wanted.LoadOrMissing(), 12);
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* aside;
  };
  // The first three cases share one row of numbered names. A file that may not be read is kept
  // under a suffix of its own, since its content was never judged to be damaged.
  const Case cases[] = {
      {"not of its form", [&] { WriteText("wanted_type", "\"text\""); }, ".damaged"},
      {"folder", [&] { fs::create_directory(path); }, ".damaged.2"},
      {"link loop", [&] { fs::create_symlink("wanted_type", path); }, ".damaged.3"},
      {"unreadable",
       [&] {
         WriteText("wanted_type", "corvane-int 1\n12\n");
         fs::permissions(path, fs::perms::none);
       },
       ".unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The save that ended the previous round left a file under this name, which would block making
    // the folder or the link.
    fs::remove(path);
    c.make();
    LogCapture log;
    {
      const corvane::testing::PermissionsApply permissions;
      EXPECT_EQ(wanted.LoadOrMissing(), std::nullopt);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"wanted_type\" was moved aside"));
    // One of the things moved aside is the looping link, so the check must not follow it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path + c.aside)));
    wanted.Save(14);
    EXPECT_EQ(wanted.Load(), 14) << "the next hand-over is written";
  }
}

TEST_F(StoreTest, FactoriesUseTheirKeys) {
  using corvane::LastPlayedSerializer;
  using corvane::MenuDataSerializers;
  // A key is also the file's name, so changing one would leave values stored under the old name
  // unread. The pairs hold copies of the keys because each serializer is a temporary.
  const std::pair<std::string, std::string> keys[] = {
      {LastPlayedSerializer::GetLastChapterSerializer<Chapter>(engine()).key(),
       "last_played_chapter"},
      {LastPlayedSerializer::GetLastWantedSerializer<Chapter>(engine()).key(),
       "last_played_wanted"},
      {LastPlayedSerializer::GetLastCompleteSerializer<Chapter>(engine()).key(),
       "last_complete_wanted"},
      {LastPlayedSerializer::GetLastUnlockedWantedSerializerForScroll<Chapter>(engine()).key(),
       "last_unlocked_wanted_scroll"},
      {LastPlayedSerializer::GetLastUnlockedWantedSerializer<Chapter>(engine()).key(),
       "last_unlocked_wanted"},
      {LastPlayedSerializer::GetChapterUnlockedSerializer<Chapter>(engine()).key(),
       "last_chapter_unlocked"},
      {MenuDataSerializers::GetJustUnlockedSkinsSerializer(engine()).key(), "juskins"},
      {MenuDataSerializers::GetJustUnlockedShopSerializer(engine()).key(), "jushop"},
      {corvane::VersionUpdater::VersionUpdaterSerializer(engine()).key(), "last_version_played"},
  };
  for (const auto& [key, expected] : keys) EXPECT_EQ(key, expected);
}

// An engine whose provider each test makes itself.
using EngineStoreTest = corvane::testing::HeadlessTest;

TEST_F(EngineStoreTest, ProviderRecordsTheFolderOnceAndStaysAcrossLoads) {
  KilnApplicationDataProvider& first = CreateManager<KilnApplicationDataProvider>(engine());
  EXPECT_EQ(first.persistent_data_path, data_folder());
  EXPECT_TRUE(first.game_object().persistent());

  // A path that no provider would record by itself: if it survives, the second provider did not
  // write over the first one's folder.
  first.persistent_data_path = "/elsewhere";
  KilnApplicationDataProvider& second = CreateManager<KilnApplicationDataProvider>(engine());
  // The reference turns false once the object is destroyed, which needs a frame to run.
  const engine::Ref<engine::GameObject> second_ref(second.game_object());
  RunFrames(1);
  EXPECT_FALSE(second_ref) << "a second provider removes its own object";
  EXPECT_EQ(first.persistent_data_path, "/elsewhere");
  EXPECT_EQ(StorePath(engine(), "vqs_"), "/elsewhere/vqs_");
  EXPECT_EQ(engine().CountLive<KilnApplicationDataProvider>(), 1);
}

TEST_F(EngineStoreTest, TwoEnginesInOneProcessKeepTheirOwnStores) {
  // The folder and the backend are declared before the engine that uses them, so they are
  // destroyed after it.
  const TempDir other_folder;
  engine::HeadlessBackend other_backend;
  engine::Engine other(other_backend, corvane::testing::TestPlatformSettings(other_folder.str()));
  CreateManager<KilnApplicationDataProvider>(engine());
  CreateManager<KilnApplicationDataProvider>(other);

  DataSerializer<int>(engine(), "bullet_mode_score").Save(1);
  DataSerializer<int>(other, "bullet_mode_score").SaveInBackground(2);
  // Only the second engine has a save waiting. The first wrote its value directly, so its own
  // queue needs no flush.
  other.platform().background_writes().Flush();
  EXPECT_EQ(DataSerializer<int>(engine(), "bullet_mode_score").Load(), 1);
  EXPECT_EQ(DataSerializer<int>(other, "bullet_mode_score").Load(), 2);
  EXPECT_EQ(engine::ReadFile(other_folder.str() + "/bullet_mode_score"), "2");
}

TEST_F(EngineStoreTest, VersionUpdaterSavesTheRunningVersion) {
  CreateManager<KilnApplicationDataProvider>(engine());
  CreateManager<corvane::VersionUpdater>(engine());
  RunFrames(1);
  EXPECT_EQ(corvane::VersionUpdater::VersionUpdaterSerializer(engine()).Load(),
            engine().platform().app_version());
}

// Nothing reads the version back, yet its write never replaces a file the start did not read.
TEST_F(EngineStoreTest, VersionUpdaterWritesNotOverAFileItCouldNotRead) {
  const QuietConsole quiet;
  CreateManager<KilnApplicationDataProvider>(engine());
  const std::string path = StorePath(engine(), "last_version_played");
  engine::WriteFileAtomic(path, "\"0.0.9\"");
  fs::permissions(path, fs::perms::none);
  // Without write permission on the folder the unreadable file cannot be renamed, so moving it
  // aside is no way out for the updater.
  fs::permissions(data_folder(), fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  {
    const corvane::testing::PermissionsApply permissions;
    CreateManager<corvane::VersionUpdater>(engine());
    RunFrames(1);
  }
  // The folder's permissions are given back before the check, so that the file can be reached and
  // read again.
  fs::permissions(data_folder(), fs::perms::owner_all);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"last_version_played\" was not read"));
  EXPECT_EQ(engine::ReadFile(path), "\"0.0.9\"");
}

// A failed read leaves the file as it is, and the run that met it never writes it over, whatever
// store object or kind of file asks.
TEST_F(EngineStoreTest, AFileThatCouldNotBeReadIsNotWrittenInThatRun) {
  const QuietConsole quiet;
  CreateManager<KilnApplicationDataProvider>(engine());
  const DataSerializer<int> score(engine(), "bullet_mode_score");
  const corvane::SingleIntFile wanted(engine(), "wanted_type");
  score.Save(41);
  wanted.Save(3);
  const std::string kept_wanted = engine::ReadFile(StorePath(engine(), "wanted_type")).value();
  for (const char* key : {"bullet_mode_score", "wanted_type"}) {
    fs::permissions(StorePath(engine(), key), fs::perms::none);
  }
  LogCapture log;
  {
    const corvane::testing::PermissionsApply permissions;
    EXPECT_THROW(score.Load(), std::system_error);
    EXPECT_THROW(wanted.Load(), std::system_error);
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"bullet_mode_score\" was not read"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"wanted_type\" was not read"));

  // Tries the ways to change a key one after another: save, background save through a new store
  // object, unflushed save, flush and removal. None throws and none takes effect, because the
  // refusal belongs to the key within this engine and not to one store object.
  score.Save(1);
  DataSerializer<int>(engine(), "bullet_mode_score").SaveInBackground(2);
  score.SaveUnflushed(3);
  EXPECT_NO_THROW(score.Flush());
  score.Remove();
  wanted.Save(9);
  wanted.Remove();
  // Lets a background save that was wrongly queued reach the file before the content is checked.
  engine().platform().background_writes().Flush();
  EXPECT_EQ(score.Load(), 41);
  EXPECT_EQ(engine::ReadFile(StorePath(engine(), "wanted_type")), kept_wanted);

  // The refusal lasts for one run only. The new run needs its own provider and a store built on
  // it.
  Restart();
  CreateManager<KilnApplicationDataProvider>(engine());
  const DataSerializer<int> restarted(engine(), "bullet_mode_score");
  restarted.Save(42);
  EXPECT_EQ(restarted.Load(), 42) << "a new start writes the key again";
}

// A damaged file that cannot be moved aside is not written over either: it may be all that is
// left of the value.
TEST_F(EngineStoreTest, ADamagedFileThatCannotBeMovedIsNotWrittenInThatRun) {
  const QuietConsole quiet;
  CreateManager<KilnApplicationDataProvider>(engine());
  engine::WriteFileAtomic(StorePath(engine(), "vqs_"), "{\"DaysPlayed\":");
  // The file itself can still be read and is found damaged, but renaming it needs write permission
  // on the folder.
  fs::permissions(data_folder(), fs::perms::owner_read | fs::perms::owner_exec);
  const DataSerializer<StatMap> store(engine(), "vqs_");
  LogCapture log;
  {
    const corvane::testing::PermissionsApply permissions;
    EXPECT_TRUE(store.LoadOrDefault().empty());
  }
  // The folder can be written again, so the save below would succeed if it were tried; only the
  // refusal for this key stops it.
  fs::permissions(data_folder(), fs::perms::owner_all);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"vqs_\" was not read"));
  store.Save({{Stat::OpenLoot, 1.0f}});
  EXPECT_EQ(engine::ReadFile(StorePath(engine(), "vqs_")), "{\"DaysPlayed\":");
}

TEST_F(EngineStoreTest, BackgroundSavesLandWithTheLatestValue) {
  CreateManager<KilnApplicationDataProvider>(engine());
  const DataSerializer<StatMap> store(engine(), "vqs_");
  StatMap stats;
  // The same map is changed while earlier saves may still be waiting, so each call has to work on
  // its own copy.
  for (int i = 1; i <= 200; ++i) {
    stats[Stat::DaysPlayed] = static_cast<float>(i);
    store.SaveInBackground(stats);
  }
  stats[Stat::OpenLoot] = 1.0f;  // the copy was taken: this change is not in the last save
  engine().platform().background_writes().Flush();
  EXPECT_EQ(store.Load(), (StatMap{{Stat::DaysPlayed, 200.0f}}));
}

TEST_F(EngineStoreTest, TheLastCallWinsOverBackgroundSaves) {
  CreateManager<KilnApplicationDataProvider>(engine());
  const DataSerializer<int> store(engine(), "bullet_mode_score");
  // Each round queues a save, overtakes it with a direct one, queues another and removes the file.
  // For i = 1 the values are 1, 1001, -1 and 2001, all different, so a stale write would show by
  // its number. Repeating it gives the background writer many chances to be in the middle of a
  // write.
  for (int i = 1; i <= 30; ++i) {
    store.SaveInBackground(i);
    EXPECT_EQ(store.Load(), i) << "a waiting save is what the store holds";
    store.SaveInBackground(i + 1000);
    store.Save(-i);
    EXPECT_EQ(store.Load(), -i);
    store.SaveInBackground(i + 2000);
    store.Remove();
    EXPECT_FALSE(store.Exists());
  }
  // Whatever was still queued has run by the end of this call, so a late write would have brought
  // the file back.
  engine().platform().background_writes().Flush();
  EXPECT_FALSE(store.Exists()) << "no earlier background save lands after the removal";
}

}  // namespace
