// The player's lasting progress on the campaign: flags, markers, the completion rules and the
// gates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "campaign/generic_unlocks.h"
#include "campaign/map_popup_flags.h"
#include "campaign/wanted_progression.h"
#include "engine/files.h"
#include "foundation/managers.h"
#include "foundation/store/store_keys.h"
#include "foundation/trackers/player_generic_data.h"
#include "services/parvex_remote_config.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

// Reads the stored document as plain JSON through a serializer of its own, so a test compares what
// was saved and not the flags a controller holds in memory. Each caller runs Flush() first.
nlohmann::json Stored(engine::Engine& engine, const std::string& key) {
  return DataSerializer<nlohmann::json>(engine, key).Load();
}

// An absent marker gives an empty optional, which equals no enumeration value. A comparison with
// ChapterType::Banjo then fails cleanly, and Load() is never asked about a marker that does not
// exist.
template <class E>
std::optional<E> Marker(engine::Engine& engine, const char* key) {
  const DataSerializer<E> store(engine, key);
  if (!store.Exists()) return std::nullopt;
  return store.Load();
}

TEST_F(CampaignTest, AFirstStartWithNoFilesOpensBanjoAndItsFirstPoster) {
  Start();
  Flush();
  EXPECT_EQ(Stored(engine(), kChapterLocksKey), (nlohmann::json{{"banjo", true}}));
  EXPECT_EQ(Marker<ChapterType>(engine(), "last_played_chapter"), ChapterType::Banjo);
  EXPECT_EQ(wanteds().GetChapterType(), ChapterType::Banjo);
  const auto list = wanteds().GetWantedConfigurations();
  // An assertion, not an expectation, because the next line indexes the first entry.
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(wanteds().IsWantedUnlocked(list[0].type));
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_FALSE(wanteds().IsWantedUnlocked(list[i].type)) << i;
    EXPECT_FALSE(wanteds().IsWantedComplete(list[i].type)) << i;
  }
  // The first poster is open although no progress document exists, so opening it at a first start
  // must not write one.
  EXPECT_FALSE(DataSerializer<nlohmann::json>(engine(), kWantedProgressKey).Exists());
}

TEST_F(CampaignTest, AStoredTutorialOrNoChapterGivesBanjo) {
  for (const ChapterType stored : {ChapterType::Tutorial, ChapterType::None}) {
    Start();
    // Saved after the first Start() because a first start writes Banjo as the marker itself. The
    // restart then makes a new session read the stored value.
    LastPlayedSerializer::GetLastChapterSerializer<ChapterType>(engine()).Save(stored);
    Restart();
    Start();
    EXPECT_EQ(Find<ChapterController>(engine())->GetActiveChapter(), ChapterType::Banjo);
  }
}

TEST_F(CampaignTest, TheFirstFlagWriteCreatesOneMemberAndFlagsOnlyRise) {
  // TutorialTwo starts unlocked in the content as if an editor had set it.
  assets.campaign.chapters[0].wanted_config[1].unlocked = true;
  Start();
  wanteds().GetWantedConfig(WantedType::BanjoOne)->SetUnlockedState(engine(), true);
  Flush();
  // The document names BanjoOne alone. TutorialTwo is open too, but only through the content, and
  // a flag write must not copy such flags into the store.
  EXPECT_EQ(Stored(engine(), kWantedProgressKey),
            (nlohmann::json{{"banjoone", {{"unlocked", true}, {"complete", false}}}}));

  // A stored false never lowers a flag set in memory or in the content.
  DataSerializer<nlohmann::json>(engine(), kWantedProgressKey)
      .Save({{"banjoone", {{"unlocked", false}, {"complete", false}}},
             {"tutorialtwo", {{"unlocked", false}}}});
  // Here the stored flags meet those already held. BanjoOne is true in memory and TutorialTwo true
  // in the content, both are stored as false, and both must stay true.
  wanteds().OnChapterChange(ChapterType::Banjo);
  EXPECT_TRUE(wanteds().IsWantedUnlocked(WantedType::BanjoOne));
  EXPECT_TRUE(wanteds().IsArbitraryWantedUnlocked(ChapterType::Tutorial, WantedType::TutorialTwo));

  // The flag raised in memory does not outlive the restart, so a flag that only rises does so
  // within one session. After it the store decides again.
  Restart();
  Start();
  EXPECT_FALSE(wanteds().IsWantedUnlocked(WantedType::BanjoOne)) << "the stored false now stands";
}

// Each query about a chapter without content has a neutral answer: false, null, an empty list or
// None. Code that asks for a configuration has to check for null before using it.
TEST_F(CampaignTest, AChapterWithoutAConfigurationIsLockedAndEmpty) {
  Start();
  EXPECT_FALSE(chapters().IsChapterUnlocked(ChapterType::ComingSoon));
  EXPECT_EQ(chapters().GetChapterConfig(ChapterType::ComingSoon), nullptr);
  EXPECT_TRUE(chapters().GetChapterWantedConfigs(ChapterType::ComingSoon).empty());
  EXPECT_EQ(chapters().GetNextChapterType(ChapterType::ComingSoon), ChapterType::None);
  EXPECT_FALSE(wanteds().IsArbitraryWantedComplete(ChapterType::ComingSoon, WantedType::TheSun));

  // A stored active chapter that content no longer has: no posters, nothing looked up blindly.
  Find<ChapterController>(engine())->SetActiveChapter(ChapterType::ComingSoon);
  EXPECT_TRUE(wanteds().GetWantedConfigurations().empty());
  // BanjoOne still exists in its own chapter, but these calls look only among the posters of the
  // active chapter, so they answer null, false and None.
  EXPECT_EQ(wanteds().GetWantedConfig(WantedType::BanjoOne), nullptr);
  EXPECT_FALSE(wanteds().IsWantedUnlocked(WantedType::BanjoOne));
  EXPECT_EQ(wanteds().GetNextWantedType(WantedType::BanjoOne), WantedType::None);
}

// The favour percentages follow the remote document, for the current chapter's posters, clamped.
TEST_F(CampaignTest, TheRemoteFavourFollowsTheChapterAndIsClamped) {
  // Builds a remote document with one percentage for a poster of each of two chapters. The numbers
  // go in unchecked, so a test can pass values outside 0 to 100.
  const auto remote = [](int banjo_one, int robots_one) {
    return nlohmann::json{
        {"wanted",
         {{"banjoone", {{"ftp_pct", banjo_one}}}, {"robotsone", {{"ftp_pct", robots_one}}}}}};
  };
  // The content's own value, taken before the start, so the later check can tell an untouched
  // Robots poster from one that was given the cached 40.
  const int robots_before = assets.campaign.chapters[2].wanted_config[0].favor_player_pct;
  // The cached document of an earlier start; the game is offline.
  std::ofstream(data_folder() + "/" + ParvexRemoteConfig::kCacheKey) << remote(70, 40).dump();
  with_remote_config = true;
  Start();
  RunFrames(1);
  EXPECT_EQ(wanteds().GetWantedConfig(WantedType::BanjoOne)->favor_player_pct, 70);
  EXPECT_EQ(chapters().GetChapterWantedConfigs(ChapterType::Robots)[0].favor_player_pct,
            robots_before)
      << "another chapter's posters wait until their chapter is current";

  // For Banjo, the current chapter, 250 has to come out as 100. The -5 belongs to Robots and is
  // not applied now.
  const nlohmann::json fetched = remote(250, -5);
  wanteds().WantedRemoteConfigHandler(&fetched);
  EXPECT_EQ(wanteds().GetWantedConfig(WantedType::BanjoOne)->favor_player_pct, 100);

  Find<ChapterController>(engine())->SetActiveChapter(ChapterType::Robots);
  // The 40 comes from the cached document. The one passed to the handler above did not become the
  // active document, since its -5 could not give 40 under any clamping.
  EXPECT_EQ(wanteds().GetWantedConfig(WantedType::RobotsOne)->favor_player_pct, 40)
      << "the new chapter's posters read the active document at once";
  const nlohmann::json mistyped = {{"wanted", {{"robotsone", {{"ftp_pct", "lots"}}}}}};
  wanteds().WantedRemoteConfigHandler(&mistyped);
  EXPECT_EQ(wanteds().GetWantedConfig(WantedType::RobotsOne)->favor_player_pct, 40)
      << "a value of another kind keeps the current one";
}

TEST_F(CampaignTest, DamagedProgressIsSetAsideAndTheStartGoesOn) {
  Start();
  // Both documents first get real progress, so the later checks for false show that it was lost
  // and not that it was never there.
  chapters().SetChapterUnlocked(ChapterType::Robots);
  wanteds().GetWantedConfig(WantedType::BanjoOne)->SetCompleteState(engine(), true);
  Flush();
  Restart();
  // Written between the two sessions and after Flush(), so that no write of the first session
  // lands on top. Neither text parses: one breaks off inside a string, the other inside an array.
  std::ofstream(data_folder() + "/" + kWantedProgressKey) << "{\"banjoone\": {\"unl";
  std::ofstream(data_folder() + "/" + kChapterLocksKey) << "[1, 2";
  LogCapture log;
  Start();
  EXPECT_TRUE(engine::FileExists(data_folder() + "/wanted_dn.damaged"));
  EXPECT_TRUE(engine::FileExists(data_folder() + "/chapter_locks.damaged"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "moved aside"));
  EXPECT_FALSE(wanteds().IsWantedComplete(WantedType::BanjoOne));
  // The start falls back to the state of a first start: Banjo is open again, while the unlock of
  // Robots is gone with the damaged document.
  EXPECT_TRUE(chapters().IsChapterUnlocked(ChapterType::Banjo));
  EXPECT_FALSE(chapters().IsChapterUnlocked(ChapterType::Robots));

  // The run goes on from the content's flags and writes a fresh document beside the kept copy.
  StartRun(WantedType::TutorialThree);
  ASSERT_NE(run(), nullptr);
  wanteds().GetWantedConfig(WantedType::TutorialThree)->SetCompleteState(engine(), true);
  Flush();
  // The fresh document takes the ordinary key, and writing it must leave the copy set aside in
  // place.
  EXPECT_TRUE(Stored(engine(), kWantedProgressKey)["tutorialthree"]["complete"].get<bool>());
  EXPECT_TRUE(engine::FileExists(data_folder() + "/wanted_dn.damaged"));
}

// A stored marker holds one of the enumeration's values; any other number (or anything that is
// not a whole number of its type) is a damaged file, never a value the game has no case for.
TEST_F(CampaignTest, AStoredMarkerOfNoKnownValueIsDamaged) {
  Start();
  Flush();
  // 9999 and -1 are whole numbers without an enumerator. 4294967298 is 2^32 + 2, which would turn
  // into 2 if it were cut to 32 bits, so the range has to be checked before any narrowing. 1e300
  // and 2.5 are not whole numbers, and the last two are other kinds of JSON.
  for (const char* text : {"9999", "-1", "4294967298", "1e300", "2.5", "\"Banjo\"", "true"}) {
    SCOPED_TRACE(text);
    std::ofstream(data_folder() + "/last_played_chapter", std::ios::trunc) << text;
    std::ofstream(data_folder() + "/last_played_wanted", std::ios::trunc) << text;
    EXPECT_THROW(DataSerializer<ChapterType>(engine(), "last_played_chapter").Load(), DamagedFileError);
    EXPECT_THROW(DataSerializer<WantedType>(engine(), "last_played_wanted").Load(), DamagedFileError);
  }
  // The counter-check: 3 is the value of ChapterType::Robots, so the same path must accept it.
  std::ofstream(data_folder() + "/last_played_chapter", std::ios::trunc) << "3";
  EXPECT_EQ(DataSerializer<ChapterType>(engine(), "last_played_chapter").Load(), ChapterType::Robots);
}

TEST_F(CampaignTest, TheGatesFollowTheirPosters) {
    Start();
  EXPECT_FALSE(GenericUnlocks::IsShopUnlocked(engine()));
  EXPECT_FALSE(GenericUnlocks::AreSkinsUnlocked(engine()));
  wanteds().GetWantedConfig(WantedType::TutorialThree)->SetCompleteState(engine(), true);
  // There is no Flush() after the flag is set, so the gate has to follow a completion at once and
  // not only after the document is on disk.
  EXPECT_TRUE(GenericUnlocks::IsShopUnlocked(engine()));
  PlayerGenericData::SetStreamerModeOn(engine());
  EXPECT_TRUE(GenericUnlocks::AreSkinsUnlocked(engine())) << "streamer mode opens the skins early";
  }

}  // namespace
}  // namespace corvane::testing
