/*
 * Tests the trackers that keep player flags, daily claims, day counts and stats as small JSON
 * files in the data folder. A test sets the wall clock, plants or reads a store file directly,
 * drives a tracker, then compares both the returned value and the file text. Restarting the engine
 * on the same folder shows what really went through disk, since the new engine has read nothing
 * yet. Stat saves go through background writes, so they are flushed before their file is read. The
 * later tests cover the startup component that feeds the day count into the stats, the frame rate
 * setting and, in developer builds, the debug panel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/wall_clock.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/managers.h"
#include "foundation/presentation/set_fps.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/trackers/metadata_tracker.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/trackers/retention_tracker.h"
#include "foundation/trackers/stat_tracker.h"
#include "tests/support/test_support.h"

#if defined(CORVANE_DEVELOPER_BUILD)
#include "engine/event.h"
#include "foundation/ui/click_source.h"
#include "foundation/ui/debug_helper.h"
#endif

namespace {

using corvane::DailyClaimTracker;
using corvane::PlayerGenericData;
using corvane::RetentionTracker;
using corvane::StatTracker;
using corvane::StatType;
using corvane::testing::HeadlessTest;
using corvane::testing::LogCapture;
using engine::DateTime;
using engine::LogLevel;

// A calendar date in the local zone with a time of day. The default is noon, so a test that gives
// no time sits well away from both midnights.
struct LocalDay {
  int year;
  int month;
  int day;
  int minutes_into_day = 12 * 60;
};

// Takes the UTC instant at which the local date starts and adds the minutes. {2024, 3, 1, 23 * 60
// + 59} is 1439 minutes after the start of 1 March, one minute before the date changes.
engine::WallClock::time_point MomentOf(const LocalDay& when) {
  return DateTime::FromLocalDate(when.year, when.month, when.day).utc +
         std::chrono::minutes(when.minutes_into_day);
}

class TrackersTest : public HeadlessTest {
 protected:
  void SetUp() override { corvane::CreateManager<corvane::KilnApplicationDataProvider>(engine()); }

  // A new start of the game: a new engine on the same data folder, which has read nothing yet.
  void RestartGame() {
    Restart();
    // The qualified name matters: a plain SetUp() is virtual and would also run a derived
    // fixture's setup, such as the one that creates CountingUnlocks.
    TrackersTest::SetUp();
  }

  // Reads the raw file behind a key, past the trackers, so tests can compare exact text. The
  // result is empty when there is no file, which is how tests check that nothing was saved.
  std::optional<std::string> ReadStore(const std::string& key) {
    return engine::ReadFile(corvane::StorePath(engine(), key));
  }
  void WriteStore(const std::string& key, const std::string& text) {
    engine::WriteFileAtomic(corvane::StorePath(engine(), key), text);
  }
  // A missing file becomes a null value, which differs from the empty object {} that a save
  // without stats leaves.
  nlohmann::json ReadStoreJson(const std::string& key) {
    const std::optional<std::string> text = ReadStore(key);
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
  }

  // The override is set through the current engine's platform, so tests that need a given date set
  // it again after a restart.
  void SetToday(const LocalDay& when) {
    engine().platform().wall_clock().SetOverride(MomentOf(when));
  }

  // Creates another tracker on each call rather than returning an existing one. Tests that plant a
  // stat file do so before this call, so the new tracker can load it.
  StatTracker& MakeStatTracker() { return corvane::CreateManager<StatTracker>(engine()); }

  // Waits for queued stat saves. Without it a read of vqs_ could still find the old file, or none.
  void FlushWrites() { engine().platform().background_writes().Flush(); }
};

TEST_F(TrackersTest, AFreshInstallHasNoFlagsCanClaimAndCountsItsFirstDay) {
  SetToday({2024, 6, 10});
  EXPECT_FALSE(PlayerGenericData::HasNoAds(engine()));
  EXPECT_FALSE(PlayerGenericData::HasGoldenWhistle(engine()));
  EXPECT_FALSE(PlayerGenericData::IsStreamerModeOn(engine()));
  EXPECT_TRUE(DailyClaimTracker::CanClaim(engine()));
  EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 0);
  // Unlike the calls above it, this one has a side effect: asking for the count records today's
  // visit. The file checks below rely on that.
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 1);

  // Reading writes nothing; only the day count saves.
  for (const char* key : {"ia_pna", "ia_gw", "streamer_mode", "dclm_tracker", "vqs_"}) {
    EXPECT_FALSE(ReadStore(key)) << key;
  }
  // The clock stands at noon, but the stored visit is the start of the local day, so later
  // comparisons work on dates.
  const nlohmann::json record = ReadStoreJson("rtn_tracker");
  EXPECT_EQ(record,
            (nlohmann::json{{"last_visit", DateTime::FromLocalDate(2024, 6, 10).ToIso8601()},
                            {"different_days", 1}}));
}

TEST_F(TrackersTest, FlagsAreWrittenAtOnceAndSurviveARestart) {
  PlayerGenericData::SetNoAds(engine());
  PlayerGenericData::SetGoldenWhistle(engine());
  EXPECT_TRUE(PlayerGenericData::HasNoAds(engine()));
  EXPECT_EQ(ReadStore("ia_pna"), "true");
  EXPECT_EQ(ReadStore("ia_gw"), "true");
  EXPECT_FALSE(ReadStore("streamer_mode"));

  // The values so far could have come from memory. After the restart they can only come from the
  // files.
  RestartGame();
  EXPECT_TRUE(PlayerGenericData::HasNoAds(engine()));
  EXPECT_TRUE(PlayerGenericData::HasGoldenWhistle(engine()));
  EXPECT_FALSE(PlayerGenericData::IsStreamerModeOn(engine()));
  PlayerGenericData::SetStreamerModeOn(engine());
  EXPECT_TRUE(PlayerGenericData::IsStreamerModeOn(engine()));
  EXPECT_EQ(ReadStore("streamer_mode"), "true");
}

// Covers a number where a flag belongs, a date that does not parse, a string cut off halfway and
// text where a stat value belongs. The same outcome is expected of all four: default value, an
// error in the log, and the old text kept under another name.
TEST_F(TrackersTest, ADamagedFileReadsAsMissingIsSetAsideAndTheNextSaveReplacesIt) {
  SetToday({2024, 6, 10});
  // Bad JSON, and good JSON of the wrong shape.
  const std::vector<std::pair<std::string, std::string>> damaged{
      {"ia_pna", "7"},
      {"rtn_tracker", R"({"last_visit":"yesterday","different_days":4})"},
      {"dclm_tracker", R"({"last_claim":"2024-06-10T00:00)"},
      {"vqs_", R"({"OpenLoot":"lots"})"},
  };
  for (const auto& [key, text] : damaged) WriteStore(key, text);
  const LogCapture log;

  EXPECT_FALSE(PlayerGenericData::HasNoAds(engine()));
  // The damaged record claimed 4 days. Nothing of it is used, so counting starts again and today
  // is day 1.
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 1);
  EXPECT_TRUE(DailyClaimTracker::CanClaim(engine()));
  EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 0);
  StatTracker& tracker = MakeStatTracker();
  EXPECT_EQ(tracker.GetValue(StatType::OpenLoot), 0.0f);

  for (const auto& [key, text] : damaged) {
    SCOPED_TRACE(key);
    // The copy must match the planted text exactly, so nothing the player had is lost when the
    // next save takes over the original name.
    EXPECT_EQ(ReadStore(key + ".damaged"), text);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"" + key + "\""));
  }

  PlayerGenericData::SetNoAds(engine());
  DailyClaimTracker::Claim(engine());
  // The tracker started from nothing, so the sum is 0 + 2 and the file below holds 2.0.
  tracker.AddAndSave(StatType::OpenLoot, 2);
  FlushWrites();
  EXPECT_EQ(ReadStore("ia_pna"), "true");
  // This record was already written by the GetDayCount call above, which counted today after
  // setting the damaged file aside.
  EXPECT_EQ(ReadStoreJson("rtn_tracker")["different_days"], 1);
  EXPECT_EQ(ReadStoreJson("dclm_tracker")["different_days"], 1);
  EXPECT_EQ(ReadStore("vqs_"), R"({"OpenLoot":2.0})");
}

// The stats of a player who has played a while, in a file this start cannot read.
constexpr const char* kPlayedStats = R"({"DaysPlayed":7.0,"DefeatEnemies":42.0,"ShootAmount":300.0})";

// An unreadable file may hold good data, so it is moved to .unreadable and not treated as damaged.
// The new file starts from zero: DaysPlayed is 1, not 7 + 1.
TEST_F(TrackersTest, AnUnreadableStatFileIsSetAsideBeforeAnyWrite) {
  WriteStore("vqs_", kPlayedStats);
  std::filesystem::permissions(corvane::StorePath(engine(), "vqs_"), std::filesystem::perms::none);
  const LogCapture log;
  // Declared outside the block so the tracker can be used after the permissions guard has gone.
  // Only the load has to meet the unreadable file.
  StatTracker* tracker = nullptr;
  {
    const corvane::testing::PermissionsApply permissions;
    tracker = &MakeStatTracker();
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"vqs_\""));
  tracker->AddAndSave(StatType::DaysPlayed, 1);
  FlushWrites();
  EXPECT_EQ(ReadStore("vqs_.unreadable"), kPlayedStats) << "the played stats are kept";
  EXPECT_EQ(ReadStore("vqs_"), R"({"DaysPlayed":1.0})");
}

// When the file can be neither read nor moved, a save would overwrite stats nobody has seen. The
// tracker therefore works in memory from zero and leaves the file alone for the rest of the run.
TEST_F(TrackersTest, AnUnreadableStatFileThatCannotBeMovedIsNotWrittenUntilALaterStartReadsIt) {
  namespace fs = std::filesystem;
  WriteStore("vqs_", kPlayedStats);
  fs::permissions(corvane::StorePath(engine(), "vqs_"), fs::perms::none);
  // Renaming a file needs write permission on its folder. With read and search permission only,
  // the tracker cannot move the file aside.
  fs::permissions(data_folder(), fs::perms::owner_read | fs::perms::owner_exec);
  const LogCapture log;
  StatTracker* tracker = nullptr;
  {
    const corvane::testing::PermissionsApply permissions;
    tracker = &MakeStatTracker();
  }
  // The folder could be written again later in the run; the stats still are not.
  fs::permissions(data_folder(), fs::perms::owner_all);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"vqs_\" was not read"));
  EXPECT_EQ(tracker->GetValue(StatType::DaysPlayed), 0.0f);
  // Tries both ways of changing the file, a save and a removal. The folder is writable again by
  // now, so only the tracker's own restraint keeps the file as it was.
  tracker->AddAndSave(StatType::DaysPlayed, 1);
  tracker->RemoveAllStats();
  FlushWrites();
  // Gives the file back its read permission, for the comparison below and for the restarted game.
  fs::permissions(corvane::StorePath(engine(), "vqs_"),
                  fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadStore("vqs_"), kPlayedStats);

  RestartGame();
  StatTracker& reloaded = MakeStatTracker();
  EXPECT_EQ(reloaded.GetValue(StatType::DefeatEnemies), 42.0f);
  reloaded.AddAndSave(StatType::DaysPlayed, 1);
  FlushWrites();
  // The old stats are loaded this time, so the new day is added to them: 7 + 1 = 8.
  EXPECT_EQ(ReadStoreJson("vqs_")["DaysPlayed"], 8.0);
}

// 1e300 is valid JSON and fits a double, but the largest float is about 3.4e38. The file has to be
// rejected before the value is narrowed.
TEST_F(TrackersTest, AStatBeyondWhatAFloatHoldsIsADamagedFile) {
  WriteStore("vqs_", R"({"OpenLoot":1e300})");
  const LogCapture log;
  EXPECT_EQ(MakeStatTracker().GetValue(StatType::OpenLoot), 0.0f);
  EXPECT_EQ(ReadStore("vqs_.damaged"), R"({"OpenLoot":1e300})");
}

// Start number i is expected to return count number i, so both lists must have the same length.
struct DaySequence {
  const char* name;
  std::vector<LocalDay> starts;
  std::vector<int> expected_counts;
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const DaySequence& sequence, std::ostream* out) {
  *out << sequence.name;
}

// WithParamInterface adds the parameter to an existing fixture, so the store helpers of
// TrackersTest stay available.
class RetentionDaysTest : public TrackersTest, public ::testing::WithParamInterface<DaySequence> {};

// Every start is a new run of the game, so the record goes through its file each time.
TEST_P(RetentionDaysTest, CountsEachLocalDayOnce) {
  const DaySequence& sequence = GetParam();
  ASSERT_EQ(sequence.starts.size(), sequence.expected_counts.size());
  std::vector<int> counts;
  for (const LocalDay& start : sequence.starts) {
    RestartGame();
    SetToday(start);
    counts.push_back(RetentionTracker::GetDayCount(engine()));
  }
  EXPECT_EQ(counts, sequence.expected_counts);

  const LocalDay& last = sequence.starts.back();
  // The stored visit follows the clock even when it moves back. In ClockMovedBack the record ends
  // on 1 March, not on 5 March.
  EXPECT_EQ(ReadStoreJson("rtn_tracker")["last_visit"],
            DateTime::FromLocalDate(last.year, last.month, last.day).ToIso8601());
}

// Dates are compared, not elapsed hours. 09:00 and 22:00 on one day give 1, 1, while 23:59 and
// 00:01 are two minutes apart and give 1, 2. A gap adds one however long it is, so 2 March to 30
// March goes from 2 to 3. A clock set back from 5 to 1 March is a different date and adds one; the
// second start on 1 March adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RetentionDaysTest,
    ::testing::Values(
        DaySequence{"SameDayTwice", {{2024, 3, 1, 9 * 60}, {2024, 3, 1, 22 * 60}}, {1, 1}},
        DaySequence{"FirstThenFifth", {{2024, 3, 1}, {2024, 3, 5}}, {1, 2}},
        DaySequence{"SkippedDaysAddOne",
                    {{2024, 3, 1}, {2024, 3, 2}, {2024, 3, 2}, {2024, 3, 30}},
                    {1, 2, 2, 3}},
        DaySequence{"AcrossMidnight", {{2024, 3, 1, 23 * 60 + 59}, {2024, 3, 2, 1}}, {1, 2}},
        DaySequence{"AcrossTheYear", {{2024, 12, 31}, {2025, 1, 1}}, {1, 2}},
        DaySequence{"ClockMovedBack", {{2024, 3, 5}, {2024, 3, 1}, {2024, 3, 1}}, {1, 2, 2}}),
    [](const ::testing::TestParamInfo<DaySequence>& info) { return info.param.name; });

TEST_F(TrackersTest, RepeatedDayCountsInOneRunReturnTheSameNumber) {
  SetToday({2024, 3, 1});
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 1);
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 1);
  // The date changes here without a restart, and the new day must still be counted in the running
  // game.
  SetToday({2024, 3, 2});
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 2);
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 2);
}

TEST_F(TrackersTest, OneClaimADayAndTheGateOpensWhenTheDateChanges) {
  SetToday({2024, 6, 10, 9 * 60});
  ASSERT_TRUE(DailyClaimTracker::CanClaim(engine()));
  DailyClaimTracker::Claim(engine());
  // A second claim on the same day changes nothing, so the count below is 1.
  DailyClaimTracker::Claim(engine());
  EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 1);
  EXPECT_TRUE(DailyClaimTracker::ClaimedToday(engine()));
  EXPECT_FALSE(DailyClaimTracker::CanClaim(engine()));

  SetToday({2024, 6, 10, 23 * 60 + 59});
  EXPECT_FALSE(DailyClaimTracker::CanClaim(engine()));
  // The gate must stay shut from the stored record alone, or restarting would give a second claim
  // on the same day.
  RestartGame();
  SetToday({2024, 6, 10, 23 * 60 + 59});
  EXPECT_FALSE(DailyClaimTracker::CanClaim(engine()));
  EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 1);

  // One minute past midnight and only two minutes after the last check: the gate follows the local
  // date, not a 24 hour wait.
  SetToday({2024, 6, 11, 1});
  EXPECT_TRUE(DailyClaimTracker::CanClaim(engine()));
  DailyClaimTracker::Claim(engine());
  EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 2);
  EXPECT_EQ(ReadStoreJson("dclm_tracker"),
            (nlohmann::json{{"last_claim", DateTime::FromLocalDate(2024, 6, 11).ToIso8601()},
                            {"different_days", 2}}));
}

// A record written elsewhere may hold a time of day or another offset; the gate and the claim must
// still agree on whether today was claimed.
TEST_F(TrackersTest, TheGateAndTheClaimAgreeOnStoredDatesWithTimesAndOffsets) {
  SetToday({2024, 6, 10, 10 * 60});
  const DateTime today = DateTime::FromLocalDate(2024, 6, 10);
  // 15:30 on the same date, later than the 10:00 the clock shows. A stored time of day must not
  // matter.
  const DateTime afternoon{today.utc + std::chrono::minutes(15 * 60 + 30), today.offset_minutes};
  struct Case {
    std::string last_claim;
    bool claimed_today;
  };
  // The date as written decides, not the instant. 2024-06-10T00:00+09:00 is 15:00 UTC on the 9th
  // and yet counts as the 10th; 2024-06-09T23:59-05:00 is 04:59 UTC on the 10th and yet counts as
  // the 9th.
  const std::vector<Case> cases{
      {today.ToIso8601(), true},
      {afternoon.ToIso8601(), true},
      {"2024-06-10T00:00:00+09:00", true},
      {"2024-06-10T23:30:00-11:00", true},
      {"2024-06-09T23:59:00-05:00", false},
      {"2024-06-11T00:00:00+14:00", true},  // a later date: see the clock-ahead test below
      {"1990-01-01T00:00:00Z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_claim);
    RestartGame();
    SetToday({2024, 6, 10, 10 * 60});
    WriteStore("dclm_tracker",
               nlohmann::json{{"last_claim", c.last_claim}, {"different_days", 4}}.dump());
    EXPECT_EQ(DailyClaimTracker::ClaimedToday(engine()), c.claimed_today);
    EXPECT_EQ(DailyClaimTracker::CanClaim(engine()), !c.claimed_today);
    DailyClaimTracker::Claim(engine());
    // Claim applies the gate itself: with today already claimed the count stays at 4, otherwise it
    // becomes 5.
    EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), c.claimed_today ? 4 : 5);
    EXPECT_FALSE(DailyClaimTracker::CanClaim(engine()));
  }
}

// A claim made while the clock was ahead is dated after today. Set right again, the clock must not
// hand out that day's gift a second time: until the day after the stored one, it counts as
// today's claim.
TEST_F(TrackersTest, AClaimDatedAfterTodayCountsAsTodaysClaim) {
  SetToday({2024, 6, 15, 9 * 60});
  DailyClaimTracker::Claim(engine());
  ASSERT_EQ(DailyClaimTracker::GetDayCount(engine()), 1);
  const nlohmann::json claimed = ReadStoreJson("dclm_tracker");

  struct Case {
    LocalDay today;
    bool claimed_today;
  };
  // The stored claim is dated 15 June. Earlier dates, even in the year before, keep the gate shut,
  // and so does the 15th itself; it opens one minute into the 16th.
  const Case cases[] = {
      {{2024, 6, 10}, true},  {{2023, 12, 31}, true}, {{2024, 6, 14, 23 * 60 + 59}, true},
      {{2024, 6, 15, 1}, true}, {{2024, 6, 16, 1}, false}, {{2025, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.today.year << "-" << c.today.month << "-" << c.today.day);
    RestartGame();
    // Puts the claim of 15 June back, because a round whose gate is open replaces the record with
    // its own claim.
    WriteStore("dclm_tracker", claimed.dump());
    SetToday(c.today);
    EXPECT_EQ(DailyClaimTracker::ClaimedToday(engine()), c.claimed_today);
    EXPECT_EQ(DailyClaimTracker::CanClaim(engine()), !c.claimed_today);
    // The record a claim would produce exists only while the gate is open, so it must agree with
    // CanClaim.
    EXPECT_EQ(DailyClaimTracker::RecordAfterClaim(engine()).has_value(), !c.claimed_today);
    DailyClaimTracker::Claim(engine());
    EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), c.claimed_today ? 1 : 2);
  }
}

// Counters outside their range make the file damaged: a stat of 2^31 or more would overflow the int
// it is shown as, and no count of play is negative.
TEST_F(TrackersTest, ACountOutsideItsRangeIsADamagedFile) {
  SetToday({2024, 6, 10});
  struct Case {
    const char* key;
    const char* text;
  };
  // Near 2^31 floats are 128 apart, so 2147483600 lies 80 above 2147483520 and 48 below 2147483648
  // and rounds up out of range. One bad value condemns the whole file: the valid DaysPlayed of 3.0
  // beside a negative SpendGold also reads as 0.
  const Case cases[] = {
      {"vqs_", R"({"DaysPlayed":2147483648})"},
      {"vqs_", R"({"DaysPlayed":3e9})"},
      {"vqs_", R"({"OpenLoot":2147483600})"},  // rounds up to 2^31 as a float
      {"vqs_", R"({"DaysPlayed":3.0,"SpendGold":-1})"},
      {"vqs_", R"({"OpenLoot":-0.5})"},
      {"rtn_tracker", R"({"last_visit":"2024-06-09T00:00:00Z","different_days":-4})"},
      {"dclm_tracker", R"({"last_claim":"2024-06-09T00:00:00Z","different_days":-1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RestartGame();
    WriteStore(c.key, c.text);
    const LogCapture log;
    // All three trackers are read in each round, though only one file is bad. The others are
    // missing or hold the single day counted in an earlier round, so the expected values are the
    // same throughout.
    EXPECT_EQ(MakeStatTracker().GetValue(StatType::DaysPlayed), 0.0f);
    EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 1);
    EXPECT_EQ(DailyClaimTracker::GetDayCount(engine()), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("\"") + c.key + "\" is damaged"));
    EXPECT_EQ(ReadStore(std::string(c.key) + ".damaged"), c.text);
    // Several cases share a key. Removing the copy means the next round can only find the one it
    // made itself.
    std::filesystem::remove(corvane::StorePath(engine(), std::string(c.key) + ".damaged"));
  }

  // The edges are counts like any other, and a count at the top stays there.
  RestartGame();
  // 2147483520 is 2^31 - 128, the largest float below 2^31, and must be accepted as kMaxStatValue.
  WriteStore("vqs_", R"({"DaysPlayed":2147483520,"OpenLoot":0})");
  // This is the largest 32-bit int, with a visit on an earlier date. Counting today would overflow
  // it, so the count stays where it is.
  WriteStore("rtn_tracker", R"({"last_visit":"2024-06-09T00:00:00Z","different_days":2147483647})");
  StatTracker& tracker = MakeStatTracker();
  EXPECT_EQ(tracker.GetValue(StatType::DaysPlayed), corvane::kMaxStatValue);
  EXPECT_EQ(RetentionTracker::GetDayCount(engine()), 2147483647);
  tracker.AddAndSave(StatType::DaysPlayed, 1000);
  FlushWrites();
  EXPECT_EQ(tracker.GetValue(StatType::DaysPlayed), corvane::kMaxStatValue);
  RestartGame();
  EXPECT_EQ(MakeStatTracker().GetValue(StatType::DaysPlayed), corvane::kMaxStatValue)
      << "what the tracker writes reads back";
}

// One stat rule: a change made to a tracker that starts without a file, and the OpenLoot value it
// must leave.
struct StatCase {
  const char* name;
  std::function<void(StatTracker&)> change;
  std::optional<float> expected;  // nullopt: never written, absent from the file
};

// Prints the name, since the function inside the case has no readable form.
void PrintTo(const StatCase& c, std::ostream* out) {
  *out << c.name;
}

class StatRulesTest : public TrackersTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(StatRulesTest, ValueInMemoryAndInTheFile) {
  const StatCase& c = GetParam();
  StatTracker& tracker = MakeStatTracker();
  c.change(tracker);
  EXPECT_EQ(tracker.GetValue(StatType::OpenLoot), c.expected.value_or(0.0f));
  // A stat the change did not touch must still read as zero.
  EXPECT_EQ(tracker.GetValue(StatType::WinTies), 0.0f);

  // The changes use Add and SetMax, which leave the file alone, so the save is made here.
  tracker.Save();
  FlushWrites();
  const nlohmann::json file = ReadStoreJson("vqs_");
  // GetValue returns 0 both for an absent stat and for a stored zero. Only the file tells them
  // apart.
  if (c.expected) {
    EXPECT_EQ(file, (nlohmann::json{{"OpenLoot", *c.expected}}));
  } else {
    // Saving with no stats still writes a file, holding an empty object.
    EXPECT_EQ(file, nlohmann::json::object());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StatRulesTest,
    ::testing::Values(
        StatCase{"NeverWritten", [](StatTracker&) {}, std::nullopt},
        StatCase{"AddToAbsent", [](StatTracker& t) { t.Add(StatType::OpenLoot, 5); }, 5.0f},
        StatCase{"AddNegative",
                 [](StatTracker& t) {
                   t.Add(StatType::OpenLoot, 5);
                   t.Add(StatType::OpenLoot, -3);
                 },
                 2.0f},
        StatCase{"AddBelowZeroStopsAtZero",
                 [](StatTracker& t) {
                   t.Add(StatType::OpenLoot, 5);
                   // 5 - 7 would be -2. The value stops at 0 and stays stored as 0, not removed.
                   t.Add(StatType::OpenLoot, -7);
                 },
                 0.0f},
        StatCase{"AddBeyondTheTopStopsThere",
                 [](StatTracker& t) {
                   t.Add(StatType::OpenLoot, 2147483000.0f);
                   // The sum is about 4.29e9, past the top, so the result is the limit itself.
                   t.Add(StatType::OpenLoot, 2147483000.0f);
                 },
                 corvane::kMaxStatValue},
        StatCase{"SetMaxSmallerKeeps",
                 [](StatTracker& t) {
                   t.Add(StatType::OpenLoot, 5);
                   t.SetMax(StatType::OpenLoot, 3);
                 },
                 5.0f},
        StatCase{"SetMaxLargerRaises",
                 [](StatTracker& t) {
                   t.Add(StatType::OpenLoot, 5);
                   // SetMax keeps the larger value: 8 replaces 5, while the 3 in the case above
                   // leaves 5 in place.
                   t.SetMax(StatType::OpenLoot, 8);
                 },
                 8.0f},
        StatCase{"SetMaxOnAbsent", [](StatTracker& t) { t.SetMax(StatType::OpenLoot, 4); }, 4.0f},
        StatCase{"SetMaxZeroOnAbsentStoresIt",
                 [](StatTracker& t) { t.SetMax(StatType::OpenLoot, 0); }, 0.0f},
        StatCase{"SetMaxNegativeOnAbsentStoresZero",
                 [](StatTracker& t) { t.SetMax(StatType::OpenLoot, -1); }, 0.0f},
        StatCase{"SetMaxBeyondTheTopStoresTheTop",
                 [](StatTracker& t) { t.SetMax(StatType::OpenLoot, 1e12f); },
                 corvane::kMaxStatValue}),
    [](const ::testing::TestParamInfo<StatCase>& info) { return info.param.name; });

TEST_F(TrackersTest, StatFileUsesValueNamesHoldsTheSavedCopyAndReloads) {
  {
    StatTracker& tracker = MakeStatTracker();
    tracker.AddAndSave(StatType::DaysPlayed, 3);
    tracker.SetMaxAndSave(StatType::OpenLoot, 5);
    tracker.Add(StatType::OpenLoot, 1);  // after the save: not in the file
    EXPECT_EQ(tracker.GetValue(StatType::OpenLoot), 6.0f);
    FlushWrites();
    EXPECT_EQ(ReadStore("vqs_"), R"({"DaysPlayed":3.0,"OpenLoot":5.0})");
  }
  RestartGame();
  StatTracker& reloaded = MakeStatTracker();
  EXPECT_EQ(reloaded.GetValue(StatType::DaysPlayed), 3.0f);
  EXPECT_EQ(reloaded.GetValue(StatType::OpenLoot), 5.0f);

  // No flush follows, so the file must be gone by the time the call returns.
  reloaded.RemoveAllStats();
  EXPECT_FALSE(ReadStore("vqs_"));
}

// An unknown name costs only its own entry: DaysPlayed still loads and the file is not set aside.
// The key "27" shows that stats are matched by name and a number in its place is not accepted.
TEST_F(TrackersTest, UnknownStatNamesInTheFileAreIgnoredWithAWarning) {
  WriteStore("vqs_", R"({"DaysPlayed":2.0,"PlayedBingo":9.0,"27":4.0})");
  const LogCapture log;
  const StatTracker& tracker = MakeStatTracker();
  EXPECT_EQ(tracker.GetValue(StatType::DaysPlayed), 2.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayedBingo"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"27\""));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_FALSE(ReadStore("vqs_.damaged"));
}

TEST_F(TrackersTest, OneStatTrackerLivesAcrossScenesAndASecondDestroysItself) {
  EXPECT_EQ(corvane::Find<StatTracker>(engine()), nullptr);
  engine().RegisterScene("Map", [](engine::Engine& e) { e.CreateObject("Scenery"); });
  StatTracker& first = MakeStatTracker();
  first.Add(StatType::WinTies, 2);
  // The reference turns false once its object is destroyed, so it can be tested after the
  // duplicate is gone. A plain pointer could not.
  const engine::Ref<engine::GameObject> second(MakeStatTracker().game_object());
  RunFrames(1);
  EXPECT_FALSE(second) << "a second tracker removes its own object";
  // The first tracker must be the survivor, since it holds values that are not saved yet.
  EXPECT_EQ(corvane::Find<StatTracker>(engine()), &first);

  engine().LoadScene("Map");
  RunFrames(2);
  ASSERT_EQ(engine().active_scene(), "Map");
  EXPECT_EQ(corvane::Find<StatTracker>(engine()), &first);
  // WinTies was never saved, so the 2 shows that the same object lived through the scene change
  // and was not reloaded.
  EXPECT_EQ(first.GetValue(StatType::WinTies), 2.0f);

  engine().Destroy(first.game_object());
  RunFrames(1);
  EXPECT_EQ(corvane::Find<StatTracker>(engine()), nullptr);
}

// The unlock rules: each check records the days played it saw (-1 without a stat tracker).
class CountingUnlocks : public engine::Component, public corvane::UnlockTrackerInterface {
 public:
  explicit CountingUnlocks(std::vector<float>& days_seen) : days_seen_(days_seen) {}
  void EvaluateAll() override {
    // Looks the tracker up at the moment of evaluation, so the recorded value shows whether
    // DaysPlayed was raised before or after.
    const StatTracker* tracker = corvane::Find<StatTracker>(engine());
    days_seen_.push_back(tracker ? tracker->GetValue(StatType::DaysPlayed) : -1.0f);
  }

 private:
  // Refers to the fixture's vector, so a test can read the results without finding the component.
  std::vector<float>& days_seen_;
};

class MetadataTrackerTest : public TrackersTest {
 protected:
  void SetUp() override {
    TrackersTest::SetUp();
    corvane::CreateManager<CountingUnlocks>(engine(), days_seen);
    SetToday({2024, 6, 10});
  }

  // The tracker does its work in the first frame, so store files and the stat tracker must be in
  // place before this call.
  void StartMetadataTracker() {
    engine().CreateObject("Metadata").AddComponent<corvane::MetadataTracker>();
    RunFrames(1);
  }

  std::vector<float> days_seen;
};

TEST_F(MetadataTrackerTest, RaisesDaysPlayedToTheDayCountThenEvaluatesOnce) {
  // Three days are stored up to 9 June and today is the 10th, so the count becomes 4 and
  // DaysPlayed rises from 3 to 4. The evaluator must see 4; a 3 would mean it ran too early.
  WriteStore("rtn_tracker", nlohmann::json{{"last_visit", DateTime::FromLocalDate(2024, 6, 9)},
                                           {"different_days", 3}}
                                .dump());
  WriteStore("vqs_", R"({"DaysPlayed":3.0})");
  MakeStatTracker();
  StartMetadataTracker();
  EXPECT_EQ(days_seen, std::vector<float>{4.0f});
  FlushWrites();
  EXPECT_EQ(ReadStore("vqs_"), R"({"DaysPlayed":4.0})");
  RunFrames(3);
  EXPECT_EQ(days_seen.size(), 1u);
}

// Without a day record the count starts again at 1. DaysPlayed takes the larger of the two, so the
// 5 stays and unlocks already earned are not lost.
TEST_F(MetadataTrackerTest, NeverLowersDaysPlayedWhenTheDayRecordWasLost) {
  WriteStore("vqs_", R"({"DaysPlayed":5.0})");
  MakeStatTracker();
  StartMetadataTracker();
  EXPECT_EQ(days_seen, std::vector<float>{5.0f});
  EXPECT_EQ(ReadStoreJson("rtn_tracker")["different_days"], 1);
}

// The day count has its own file and does not need the stat tracker. The -1 shows that the
// evaluation still ran.
TEST_F(MetadataTrackerTest, WithoutAStatTrackerWarnsStillCountsTheDayAndEvaluates) {
  const LogCapture log;
  StartMetadataTracker();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "StatTracker"));
  EXPECT_EQ(days_seen, std::vector<float>{-1.0f});
  EXPECT_EQ(ReadStoreJson("rtn_tracker")["different_days"], 1);
}

TEST_F(MetadataTrackerTest, WithoutAnEvaluatorOnlyRecordsTheDays) {
  // Removes the evaluator that SetUp created, found by the object name that the interface defines.
  engine().Destroy(*engine().Find(corvane::UnlockTrackerInterface::kObjectName));
  const StatTracker& tracker = MakeStatTracker();
  StartMetadataTracker();
  EXPECT_EQ(tracker.GetValue(StatType::DaysPlayed), 1.0f);
  EXPECT_TRUE(days_seen.empty());
}

TEST_F(TrackersTest, SetFpsAsksForSixtyFramesWithoutVsync) {
  // Starts from the opposite of both expected values, so the test cannot pass on defaults.
  engine().time().set_target_frame_rate(30);
  engine().time().set_vsync(true);
  engine().CreateObject("Settings").AddComponent<corvane::SetFPS>();
  RunFrames(1);
  EXPECT_EQ(engine().time().target_frame_rate(), 60);
  EXPECT_FALSE(engine().time().vsync());
}

#if defined(CORVANE_DEVELOPER_BUILD)

// Stands in for a real button: listeners go into a public event, so a test can fire it and also
// see whether anyone is still subscribed.
class FakeButton : public engine::Component, public corvane::ClickSource {
 public:
  engine::Event<>::Id AddClickListener(std::function<void()> listener) override {
    return clicked.Add(std::move(listener));
  }
  void RemoveClickListener(engine::Event<>::Id id) override { clicked.Remove(id); }
  void Click() const { clicked.Invoke(); }

  engine::Event<> clicked;
};

// Counts the calls, so a test can tell a wrong target from a repeated one.
class FakeChapterProvider : public engine::Component, public corvane::DebugUnlockTarget {
 public:
  void UnlockAllChapters() override { ++chapters; }
  void UnlockAllWanteds() override { ++wanteds; }
  int chapters = 0;
  int wanteds = 0;
};

TEST_F(TrackersTest, DebugPanelButtonsUnlockThroughTheChapterProvider) {
  FakeChapterProvider& provider =
      engine()
          .CreateObject(std::string(corvane::DebugUnlockTarget::kObjectName))
          .AddComponent<FakeChapterProvider>();
  FakeButton& chapters = engine().CreateObject("UnlockChapters").AddComponent<FakeButton>();
  FakeButton& wanteds = engine().CreateObject("UnlockWanteds").AddComponent<FakeButton>();
  corvane::DebugHelper& helper =
      engine().CreateObject("Debug").AddComponent<corvane::DebugHelper>();
  // Both buttons are assigned before the first frame, in which the helper subscribes to them.
  helper.unlock_chapters_button = &chapters.game_object();
  helper.unlock_wanteds_button = &wanteds.game_object();
  RunFrames(1);

  chapters.Click();
  EXPECT_EQ(provider.chapters, 1);
  EXPECT_EQ(provider.wanteds, 0);
  wanteds.Click();
  wanteds.Click();
  EXPECT_EQ(provider.wanteds, 2);

  // The buttons outlive the helper, so it has to take its listeners off. One left behind would
  // call into a destroyed object on the next click.
  engine().Destroy(helper.game_object());
  RunFrames(1);
  EXPECT_TRUE(chapters.clicked.empty());
  EXPECT_TRUE(wanteds.clicked.empty());
}

TEST_F(TrackersTest, DebugPanelWithoutAProviderOrAButtonWarns) {
  const LogCapture log;
  FakeButton& chapters = engine().CreateObject("UnlockChapters").AddComponent<FakeButton>();
  corvane::DebugHelper& helper =
      engine().CreateObject("Debug").AddComponent<corvane::DebugHelper>();
  // The wanteds button is left unset on purpose, and no provider exists, so both warnings come
  // from a single start.
  helper.unlock_chapters_button = &chapters.game_object();
  RunFrames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ChapterDataProvider"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unlock_wanteds_button"));

  // A click with nothing to unlock must pass without an error in the log.
  chapters.Click();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

#endif

}  // namespace
