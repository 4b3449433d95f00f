// What winning an encounter and completing a wanted change: counters, flags, markers, popup
// flags and events.

#include <gtest/gtest.h>

#include "campaign/map_popup_flags.h"
#include "campaign/wanted_progression.h"
#include "foundation/managers.h"
#include "foundation/store/store_keys.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

// An empty result means the key was never stored, which keeps "no marker" apart from a marker that
// holds None.
template <class E>
std::optional<E> Marker(engine::Engine& engine, const char* key) {
  const DataSerializer<E> store(engine, key);
  if (!store.Exists()) return std::nullopt;
  return store.Load();
}

// Only the presence of the key counts; the stored value is not read.
bool Flag(engine::Engine& engine, const char* key) {
  return DataSerializer<bool>(engine, key).Exists();
}

// The defaults describe a completion that changes nothing, so a case names only what differs. An
// empty optional, an empty event list and a false flag are still checked, as things that must be
// absent. A None in next_unlocked, chapter_unlocked or stat skips that check instead.
struct CompletionCase {
  const char* name;
  WantedType wanted;
  // Before the completion.
  bool already_complete = false;
  bool next_wanted_unlocked = false;
  bool next_chapter_unlocked = false;
  bool no_next_chapter = false;
  // After it.
  std::vector<std::string> events = {};
  std::optional<WantedType> last_complete = {};
  std::optional<WantedType> scroll_marker = {};
  std::optional<WantedType> last_unlocked = {};
  std::optional<ChapterType> chapter_marker = {};
  WantedType next_unlocked = WantedType::None;
  ChapterType chapter_unlocked = ChapterType::None;
  StatType stat = StatType::None;
  bool rate_us = false;
  bool discord = false;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const CompletionCase& c, std::ostream* out) {
  *out << c.name;
}

class CompletionTest : public CampaignTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, TheCompletionRule) {
  const CompletionCase& c = GetParam();
  // The chapter is looked up in the loaded assets because the data providers exist only after
  // Start.
  const ChapterType chapter = [&] {
    for (const ChapterConfig& config : assets.campaign.chapters) {
      for (const WantedConfig& wanted : config.wanted_config) {
        if (wanted.type == c.wanted) return config.chapter_type;
      }
    }
    return ChapterType::None;
  }();
  // This edit must come before Start, which copies the assets into the shared content the scenes
  // are built from. A later change would not reach the managers.
  if (c.no_next_chapter) {
    for (ChapterConfig& config : assets.campaign.chapters) {
      if (config.chapter_type == chapter) config.unlocks_chapter = ChapterType::None;
    }
  }
  Start();
  Find<ChapterController>(engine())->SetActiveChapter(chapter);
  if (c.already_complete) wanteds().GetWantedConfig(c.wanted)->SetCompleteState(engine(), true);
  // Asked of the provider rather than listed in the case, so the setup follows the shipped order
  // of posters.
  const WantedType next = wanteds().GetNextWantedType(c.wanted);
  if (c.next_wanted_unlocked) wanteds().SetWantedUnlocked(next);
  if (c.next_chapter_unlocked) {
    chapters().SetChapterUnlocked(chapters().GetNextChapterType(chapter));
  }
  // The setup's own writes are landed and its events dropped, so that what is checked below comes
  // from the completion alone. Unlocking a poster or chapter above must not pass for an effect of
  // the rule.
  Flush();
  analytics().events.clear();
  // The counter is compared with its value before the call, so the check holds whatever the start
  // and the setup added to it.
  const float stat_before = c.stat == StatType::None ? 0 : Stat(c.stat);

  WantedProgression(engine(), c.wanted).OnWantedDonePreReward();
  // The checks below read the stores, so the completion's background writes have to land first.
  Flush();

  std::vector<std::string> events = {};
  for (const auto& event : analytics().events) events.push_back(event.event_type);
  // The whole list is compared, so an extra event, a missing one or a changed order fails the
  // case.
  EXPECT_EQ(events, c.events);
  EXPECT_TRUE(wanteds().IsWantedComplete(c.wanted));
  EXPECT_EQ(Marker<WantedType>(engine(), "last_complete_wanted"), c.last_complete);
  EXPECT_EQ(Marker<WantedType>(engine(), "last_unlocked_wanted_scroll"), c.scroll_marker);
  EXPECT_EQ(Marker<WantedType>(engine(), "last_unlocked_wanted"), c.last_unlocked);
  EXPECT_EQ(Marker<ChapterType>(engine(), "last_chapter_unlocked"), c.chapter_marker);
  // The unlock is checked twice: in the provider that is live now, and in the stored document that
  // a later start would read.
  if (c.next_unlocked != WantedType::None) {
    EXPECT_TRUE(wanteds().IsWantedUnlocked(c.next_unlocked));
    EXPECT_TRUE(WantedConfig::LoadWantedDocument(engine())[WantedKey(c.next_unlocked)]["unlocked"]);
  }
  if (c.chapter_unlocked != ChapterType::None) {
    EXPECT_TRUE(chapters().IsChapterUnlocked(c.chapter_unlocked));
    EXPECT_TRUE(ChapterConfig::LoadChapterDocument(engine())[ChapterKey(c.chapter_unlocked)]);
    // For BanjoFive the chapter opened is Robots. Its first poster is announced through the
    // last_unlocked marker and a WantedUnlocked event, yet the wanted document must hold no entry
    // for it.
    const WantedType first = chapters().GetChapterWantedConfigs(c.chapter_unlocked)[0].type;
    EXPECT_FALSE(WantedConfig::LoadWantedDocument(engine()).contains(WantedKey(first)))
        << "the first poster of a chapter is open without a stored flag";
  }
  if (c.stat != StatType::None) {
    EXPECT_EQ(Stat(c.stat), stat_before + 1);
  }
  EXPECT_EQ(Flag(engine(), MapPopupFlags::kRateUsKey), c.rate_us);
  // This key is expected exactly when the rate-us flag is, so the two are set together or not at
  // all.
  EXPECT_EQ(Flag(engine(), "juskins"), c.rate_us);
  EXPECT_EQ(Flag(engine(), MapPopupFlags::kJoinOurDiscordKey), c.discord);
}

// The cases walk the branches of the rule. A first win of BanjoOne opens VivorIvu, with an event
// and three markers; a repeat raises only the counter. If the next poster is already open, the win
// is still recorded as last complete but nothing is announced. The last poster of a chapter sends
// ChapterDone first, and the two unlock events follow only when a configured, still locked chapter
// comes next. With no next chapter at all, the discord flag is stored.
INSTANTIATE_TEST_SUITE_P(
    Campaign, CompletionTest,
    ::testing::Values(CompletionCase{.name = "FirstCompletionOpensTheNextPoster",
                                     .wanted = WantedType::BanjoOne,
                                     .events = {"WantedUnlocked"},
                                     .last_complete = WantedType::BanjoOne,
                                     .scroll_marker = WantedType::VivorIvu,
                                     .last_unlocked = WantedType::VivorIvu,
                                     .next_unlocked = WantedType::VivorIvu,
                                     .stat = StatType::BanjoFirstWanted},
                      CompletionCase{.name = "RepeatCompletionOnlyCounts",
                                     .wanted = WantedType::BanjoOne,
                                     .already_complete = true,
                                     .stat = StatType::BanjoFirstWanted},
                      CompletionCase{.name = "AnOpenNextPosterIsNotAnnouncedAgain",
                                     .wanted = WantedType::VivorIvu,
                                     .next_wanted_unlocked = true,
                                     .last_complete = WantedType::VivorIvu,
                                     .next_unlocked = WantedType::BanjoThree},
                      CompletionCase{.name = "LastPosterOpensTheNextChapter",
                                     .wanted = WantedType::BanjoFive,
                                     .events = {"ChapterDone", "ChapterUnlocked", "WantedUnlocked"},
                                     .last_complete = WantedType::BanjoFive,
                                     .last_unlocked = WantedType::RobotsOne,
                                     .chapter_marker = ChapterType::Robots,
                                     .chapter_unlocked = ChapterType::Robots,
                                     .stat = StatType::BanjoBoss,
                                     .rate_us = true},
                      CompletionCase{.name = "NextChapterAlreadyOpen",
                                     .wanted = WantedType::RobotsTen,
                                     .next_chapter_unlocked = true,
                                     .events = {"ChapterDone"},
                                     .last_complete = WantedType::RobotsTen,
                                     .stat = StatType::DefeatCyborg},
                      CompletionCase{.name = "NextChapterWithoutConfiguration",
                                     .wanted = WantedType::TheSun,
                                     .events = {"ChapterDone"},
                                     .last_complete = WantedType::TheSun},
                      CompletionCase{.name = "NoNextChapter",
                                     .wanted = WantedType::AlienSeven,
                                     .no_next_chapter = true,
                                     .events = {"ChapterDone"},
                                     .last_complete = WantedType::AlienSeven,
                                     .stat = StatType::DefeatBobo,
                                     .discord = true}),
    [](const auto& info) { return std::string(info.param.name); });

// The chapter passed to each call picks the counter, not the wanted the progression was made for:
// it is built for RobotsOne, yet the Banjo call raises DefeatBandits and DefeatRobots stays at 1.
// All three calls add to DefeatEnemies.
TEST_F(CampaignTest, EveryWonEncounterCountsItsDefeat) {
  Start();
  WantedProgression progression(engine(), WantedType::RobotsOne);
  progression.DefeatEnemyStatRaise(ChapterType::Robots, EnemyType::ScripedRobots);
  progression.DefeatEnemyStatRaise(ChapterType::Banjo, EnemyType::Worm);
  progression.DefeatEnemyStatRaise(ChapterType::Beasts, EnemyType::Healing);
  EXPECT_EQ(Stat(StatType::DefeatEnemies), 3);
  EXPECT_EQ(Stat(StatType::DefeatRobots), 1);
  EXPECT_EQ(Stat(StatType::DefeatBandits), 1);
  EXPECT_EQ(Stat(StatType::DefeatAliens), 0);
  EXPECT_EQ(Stat(StatType::LoseToKindRobot), 1);
}

TEST_F(CampaignTest, AOneFightWantedIsCompletedByItsFirstWin) {
  Start();
  StartRun(WantedType::TutorialThree);
  // The run's controller and its encounter exist only once the duel is live, so run() is not used
  // before this wait succeeds.
  ASSERT_TRUE(WaitForPress());
  // With a single fight, the first encounter is already the boss battle, and that is why one win
  // is enough to complete the wanted.
  ASSERT_TRUE(run()->IsBossBattle());
  run()->DoPlayerWinPreReward("Banjo", EnemyType::Worm);
  run()->DoPlayerWin();
  // Called to run the engine until the next scene has loaded; the seconds it returns are not
  // needed here.
  SecondsToNextLoad();
  EXPECT_EQ(LastScene(), "map");
  EXPECT_TRUE(wanteds().IsWantedComplete(WantedType::TutorialThree));
  // Completing the tutorial's poster opens BanjoOne.
  EXPECT_TRUE(wanteds().IsWantedUnlocked(WantedType::BanjoOne));
  EXPECT_EQ(Events("WantedDone"), 1);
}

}  // namespace
}  // namespace corvane::testing
