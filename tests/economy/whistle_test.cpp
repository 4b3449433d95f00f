/*
 * Checks a store of at most ten uses that wins one back every ten minutes, kept in "lhdata" as a
 * count and the time recovery began. Time passes only when a test sets the clock, and asking
 * GetUses is what credits the uses due and moves the stored start. Most tests plant a record with
 * StartWith, ask, and compare the answer with the rewritten record. The local zone is pinned
 * because stored times carry its offset.
 */
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/loot_horse_data_display.h"
#include "foundation/store/raw_files.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The local time zone for one scope (a POSIX rule, so no zone files are needed).
class ScopedZone {
 public:
  explicit ScopedZone(const char* rule) {
    // Copied into a string at once, since a later setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    Set(rule);
  }
  ~ScopedZone() { Set(old_.empty() ? nullptr : old_.c_str()); }
  // Static, so a test can change zone midway while the fixture's zone_ still restores the original
  // value at the end. A null rule removes the variable.
  static void Set(const char* rule) {
    if (rule != nullptr) {
      setenv("TZ", rule, 1);
    } else {
      unsetenv("TZ");
    }
    // Makes the C library take up the changed TZ.
    tzset();
  }

 private:
  std::string old_;
};

// 2024-05-01 at the given UTC time.
engine::WallClock::time_point Utc(int hour, int minute, int second = 0) {
  // sys_days counts from midnight UTC, so the result does not depend on the zone in force.
  return std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + hours(hour) + minutes(minute) +
         seconds(second);
}

class WhistleTest : public EconomyTest {
 protected:
  WhistleTest() : zone_("UTC0") {}

  // A stored record, read by a new start at `now`.
  void StartWith(const std::string& record, engine::WallClock::time_point now) {
    // The record must be in place before the restart that reads it; the clock reaches `now` before
    // the test asks its first question.
    WriteText("lhdata", record);
    StartAgain();
    SetClock(now);
  }
  nlohmann::json Stored() { return nlohmann::json::parse(*FileText("lhdata")); }

  ScopedZone zone_;
};

TEST_F(WhistleTest, AFreshStartIsFullWithNoClockRunning) {
  EXPECT_EQ(horse().GetUses(), 10);
  EXPECT_EQ(horse().GetTimeToNextUseRecovery(), seconds(0));
  EXPECT_EQ(Stored()["uses"], 10);
}

TEST_F(WhistleTest, TheTimelineOfWhistles) {
  SetClock(Utc(12, 0));
  // The first use taken from a full store starts the ten-minute clock at the current time; the
  // second leaves that start in place.
  ASSERT_TRUE(horse().ConsumeUse());
  EXPECT_EQ(horse().GetUses(), 9);
  EXPECT_EQ(horse().GetTimeToNextUseRecovery(), minutes(10));
  EXPECT_EQ(Stored()["recovery_start_ts"], "2024-05-01T12:00:00+00:00");
  ASSERT_TRUE(horse().ConsumeUse());
  EXPECT_EQ(Stored()["recovery_start_ts"], "2024-05-01T12:00:00+00:00");

  // Twenty-five minutes hold two whole periods, so 8 + 2 = 10. Once full, the stored start is left
  // as it was.
  SetClock(Utc(12, 25));
  EXPECT_EQ(horse().GetUses(), 10);
  EXPECT_EQ(Stored()["recovery_start_ts"], "2024-05-01T12:00:00+00:00");

  StartWith(R"({"uses":5,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(12, 9, 59));
  EXPECT_EQ(horse().GetUses(), 5);
  EXPECT_EQ(horse().GetTimeToNextUseRecovery(), seconds(1));
  // Two periods give 5 + 2 = 7. The start moves by exactly 20 minutes, not to the present, so the
  // 5 minutes already waited still count.
  SetClock(Utc(12, 25));
  EXPECT_EQ(horse().GetUses(), 7);
  EXPECT_EQ(Stored()["recovery_start_ts"], "2024-05-01T12:20:00+00:00");
  EXPECT_EQ(horse().GetTimeToNextUseRecovery(), minutes(5));
}

TEST_F(WhistleTest, AskingBeforeTheFirstWholeTenMinutesChangesAndSavesNothing) {
  StartWith(R"({"uses":5,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(12, 9, 59));
  WriteWatch writes(data_folder());
  EXPECT_EQ(horse().GetUses(), 5);
  // Saving may happen in the background, so the queue is emptied before counting; otherwise a late
  // write would be missed.
  engine().platform().background_writes().Flush();
  EXPECT_EQ(writes.Count("lhdata"), 0);
}

TEST_F(WhistleTest, AChangeOfTimeZoneNeitherGivesNorTakesWhistles) {
  // Started at noon in a zone two hours east of UTC, asked 25 minutes later from a zone five
  // hours west.
  StartWith(R"({"uses":5,"recovery_start_ts":"2024-05-01T12:00:00+02:00"})", Utc(10, 20));
  // POSIX counts zones westward, so XWT5 is UTC-5. Noon at +02:00 is 10:00 UTC, and at 10:20 UTC
  // two periods have passed, giving 7 and a new start of 05:20 local time.
  ScopedZone::Set("XWT5");
  EXPECT_EQ(horse().GetUses(), 7);
  EXPECT_EQ(horse().GetTimeToNextUseRecovery(), seconds(0) + minutes(10));
  EXPECT_EQ(Stored()["recovery_start_ts"], "2024-05-01T05:20:00-05:00");

  // A daylight-saving jump of the local clock does not move the absolute instants either.
  StartWith(R"({"uses":3,"recovery_start_ts":"2024-05-01T01:00:00-05:00"})", Utc(6, 9));
  // The start is 06:00 UTC, nine minutes ago. Comparing local readings, 01:00 and 02:09, would
  // wrongly find 69 minutes and give six uses.
  ScopedZone::Set("XWT4");
  EXPECT_EQ(horse().GetUses(), 3);
}

TEST_F(WhistleTest, AClockSetBackGivesNoWhistlesAndNeverANegativeOrEndlessWait) {
  StartWith(R"({"uses":4,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(9, 0));
  EXPECT_EQ(horse().GetUses(), 4);
  const seconds wait = horse().GetTimeToNextUseRecovery();
  EXPECT_GE(wait, seconds(0));
  EXPECT_LE(wait, minutes(10));
  // One use after ten minutes shows that recovery now counts from the set-back clock, not from the
  // stored noon still ahead.
  SetClock(Utc(9, 10));
  EXPECT_EQ(horse().GetUses(), 5);
}

TEST_F(WhistleTest, StoredCountsAreClampedAndBadRecordsSetAside) {
  StartWith(R"({"uses":99,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(12, 0));
  EXPECT_EQ(horse().GetUses(), 10);
  StartWith(R"({"uses":-3,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(12, 1));
  EXPECT_EQ(horse().GetUses(), 0);
  EXPECT_FALSE(horse().ConsumeUse());
  // Unlike a whole number out of range, a fraction or an unreadable time makes the record damaged,
  // and the store starts full.
  for (const char* damaged : {R"({"uses":2.5})", R"({"uses":3,"recovery_start_ts":"noon"})"}) {
    StartWith(damaged, Utc(12, 1));
    EXPECT_EQ(horse().GetUses(), 10) << damaged;
    EXPECT_TRUE(std::filesystem::exists(StorePath(engine(), "lhdata") + ".damaged")) << damaged;
    std::filesystem::remove(StorePath(engine(), "lhdata") + ".damaged");
  }
}

TEST_F(WhistleTest, AReturnedWhistleMakesTheMissedLootVideoAvailableAgain) {
  StartWith(R"({"uses":0,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(12, 5));
  SetShowedRVForLoot(engine());
  EXPECT_EQ(horse().GetUses(), 0);
  EXPECT_FALSE(CanShowRVForLoot(engine()));
  SetClock(Utc(12, 10));
  // Asked before the video check, because asking is what credits the use.
  EXPECT_EQ(horse().GetUses(), 1);
  EXPECT_TRUE(CanShowRVForLoot(engine()));
}

TEST_F(WhistleTest, TheDisplayShowsTheCountTheWaitAndThePopupOnce) {
  EXPECT_EQ(LootHorseDataDisplay::FormatWait(545), "9:05");
  EXPECT_EQ(LootHorseDataDisplay::FormatWait(0), "0:00");
  // 55 seconds into the period leaves 545 seconds, which is 9:05.
  StartWith(R"({"uses":7,"recovery_start_ts":"2024-05-01T12:00:00+00:00"})", Utc(12, 0, 55));
  engine::GameObject& object = engine().CreateObject("LootHorseDataDisplay");
  engine::GameObject& popup = engine().CreateObject("OutOfWhistles", &object);
  popup.SetActive(false);
  auto& display = object.AddComponent<LootHorseDataDisplay>();
  display.uses_text = &engine().CreateObject("Uses", &object).AddComponent<engine::UIText>();
  display.recovery_time = &engine().CreateObject("Wait", &object).AddComponent<engine::UIText>();
  display.out_of_energy_popup = &popup;
  display.UpdateDisplay();
  EXPECT_EQ(display.uses_text->text, "7/10");
  EXPECT_EQ(display.recovery_time->text, "9:05");

  horse().RemoveData();
  // No UpdateDisplay call here: the display must refresh itself in the frames.
  RunFrames(2);
  EXPECT_EQ(display.recovery_time->text, "Full");
  EXPECT_FALSE(display.ShouldDisplayOutOfWhistlesPopup());
  while (horse().ConsumeUse()) {
  }
  ASSERT_TRUE(display.ShouldDisplayOutOfWhistlesPopup());
  // With no uses left, showing the popup is what ends the wish to show it.
  display.ShowOutOfEnegyPopup();
  EXPECT_TRUE(popup.active_self());
  EXPECT_FALSE(display.ShouldDisplayOutOfWhistlesPopup());
}

}  // namespace
}  // namespace corvane::testing
