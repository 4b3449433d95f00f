// The duel scene dressed for the run: its landscape and its boss introduction.

#include <gtest/gtest.h>

#include "campaign/changing_background_controller.h"
#include "campaign/wanted_transition_controller.h"
#include "campaign/wanted_type_save_controller.h"
#include "foundation/interfaces/opponent_avatar.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

// Checks how a started run dresses the duel scene: which background record it picks, and in what
// order the boss introduction brings its pictures, name call and music. The background tests put
// their records, built here with a speed of 0.5 that one test reads back, into the assets before
// Start, then start a run and read the controller found by name. The boss tests play the run
// forward to its boss, step frames and search the recorded audio, often from an index taken
// beforehand so that earlier sounds don't count.
BackgroundConfig Record(const char* mountain, ChapterType chapter, WantedType wanted,
                        BackgroundTime time = BackgroundTime::MidDay) {
  BackgroundConfig config;
  config.chapter = chapter;
  config.wanted_type = wanted;
  config.mountain_sprite = mountain;
  config.animation_speed = 0.5f;
  config.time = time;
  return config;
}

struct BackgroundCase {
  const char* name;
  // The order matters: the choice depends on which matching record comes last and which record
  // comes first.
  std::vector<BackgroundConfig> list;
  WantedType wanted;
  const char* mountain;  // the chosen record's; empty: a plain backdrop
};

void PrintTo(const BackgroundCase& c, std::ostream* out) {
  *out << c.name;
}

// CampaignTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BackgroundTest : public CampaignTest, public ::testing::WithParamInterface<BackgroundCase> {};

// Fills the half of a record that shouldn't match, so a record speaks either for a wanted or for a
// chapter.
constexpr auto kNone = WantedType::None;
constexpr auto kNoChapter = ChapterType::None;

TEST_P(BackgroundTest, TheRecordChosenForTheRun) {
  const BackgroundCase& c = GetParam();
  assets.decoration.backgrounds = c.list;
  Start();
  // Created before the run starts, so an error logged while the scene is being dressed is there to
  // be found.
  LogCapture log;
  StartRun(c.wanted);
  RunFrames(1);
  const auto& background =
      *engine().Find("ChangingBackgroundController")->GetComponent<ChangingBackgroundController>();
  EXPECT_EQ(background.mountain_render->sprite, c.mountain);
  // Checked in both directions: the error must appear when no record could be chosen, and must not
  // appear when one was.
  EXPECT_EQ(log.Contains(engine::LogLevel::Error, "plain backdrop"),
            std::string(c.mountain).empty());
}

// A Robots record leads each filled list, so taking the first by mistake would show. For BanjoOne
// the record naming the wanted wins from the middle, though a Banjo record follows it. VivorIvu
// has no record of its own and gets the later of the two Banjo records. With only Robots and
// Aliens records BanjoOne matches nothing and falls back to index 0.
INSTANTIATE_TEST_SUITE_P(
    Decoration, BackgroundTest,
    ::testing::Values(BackgroundCase{.name = "TheWantedsOwnRecordBeatsALaterChapterRecord",
                                     .list = {Record("first", ChapterType::Robots, kNone),
                                              Record("own", kNoChapter, WantedType::BanjoOne),
                                              Record("chapter", ChapterType::Banjo, kNone)},
                                     .wanted = WantedType::BanjoOne,
                                     .mountain = "own"},
                      BackgroundCase{.name = "TheLastChapterRecordWins",
                                     .list = {Record("first", ChapterType::Robots, kNone),
                                              Record("banjo", ChapterType::Banjo, kNone),
                                              Record("banjo again", ChapterType::Banjo, kNone)},
                                     .wanted = WantedType::VivorIvu,
                                     .mountain = "banjo again"},
                      BackgroundCase{.name = "NoMatchTakesTheFirst",
                                     .list = {Record("first", ChapterType::Robots, kNone),
                                              Record("aliens", ChapterType::Aliens, kNone)},
                                     .wanted = WantedType::BanjoOne,
                                     .mountain = "first"},
                      BackgroundCase{.name = "AnEmptyListShowsAPlainBackdrop",
                                     .list = {},
                                     .wanted = WantedType::BanjoOne,
                                     .mountain = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignTest, TheTimeOfDayAndTheExtraLayerFollowTheWanted) {
  assets.decoration.backgrounds = {
      Record("night", kNoChapter, WantedType::SunGardianOne, BackgroundTime::MidNight)};
  Start();
  StartRun(WantedType::SunGardianOne);
  RunFrames(1);
  const auto& background =
      *engine().Find("ChangingBackgroundController")->GetComponent<ChangingBackgroundController>();
  // MidNight is checked through a whole run; the loop below asks the static TimePosition for the
  // other three, which needs no scene.
  EXPECT_FLOAT_EQ(background.normalizedTime, 0.55f);
  EXPECT_TRUE(background.day_night_anim->IsInState(ChangingBackgroundController::kIdleState));
  EXPECT_FLOAT_EQ(background.day_night_anim->speed, 0.5f);
  EXPECT_TRUE(background.background_holder->active_self()) << "the last wanteds' extra layer";
  for (const auto& [time, position] :
       std::vector<std::pair<BackgroundTime, float>>{{BackgroundTime::MidDay, 0.0f},
                                                     {BackgroundTime::SunRise, 0.8f},
                                                     {BackgroundTime::SunSet, 0.35f}}) {
    EXPECT_FLOAT_EQ(ChangingBackgroundController::TimePosition(time), position);
  }
}

class BossIntroTest : public CampaignTest {
 protected:
  // One-shot clips and theme clips played since `from`, in order.
  std::vector<std::string> Played(std::size_t from = 0) {
    std::vector<std::string> clips;
    const auto& records = backend().recorder().records();
    // The start index counts records of every kind, not only the two kept here, so take it from
    // records().size() and never from the length of a Played() result.
    for (std::size_t i = from; i < records.size(); ++i) {
      const auto& record = records[i];
      if (record.op == engine::RecordingAudioSink::Op::OneShot ||
          record.op == engine::RecordingAudioSink::Op::Play) {
        clips.push_back(record.clip);
      }
    }
    return clips;
  }
  bool HasPlayed(const std::string& clip, std::size_t from = 0) {
    const auto clips = Played(from);
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
  }
  // Runs the run to its boss.
  void ToTheBoss(WantedType wanted) {
    StartRun(wanted);
    // Each pass finishes one encounter, by leaving the merchant or by winning the fight. The run
    // is fetched anew each time, and a run that is already at its boss skips the loop.
    while (!run()->IsBossBattle()) {
      if (run()->IsMerchant()) {
        run()->DoPlayerExitMerchant();
      } else {
        run()->DoPlayerWin();
      }
      // Lets the load set off by the win or the exit happen before the loop asks again where the
      // run stands.
      SecondsToNextLoad();
    }
  }
  WantedTransitionController& Intro() {
    return *engine().Find("WantedTransitionController")->GetComponent<WantedTransitionController>();
  }
};

TEST_F(BossIntroTest, AnOrdinaryBossSwitchesToTheBossMusicAtOnce) {
  Start();
  ToTheBoss(WantedType::BanjoOne);
  RunFrames(1);
  EXPECT_TRUE(HasPlayed("music/saga_boss_fight"));
  EXPECT_FALSE(Intro().anim->IsPlaying());
}

TEST_F(BossIntroTest, ASpecialBossWaitsCallsItsNameAndThenPlaysTheBossMusic) {
  Start();
  ToTheBoss(WantedType::BanjoFive);
  // Taken before the first frame of the boss scene, so the music and sounds of the way there are
  // left out.
  const std::size_t from = backend().recorder().records().size();
  RunFrames(1);
  EXPECT_TRUE(Intro().anim->IsPlaying(Intro().intro_clip.clip));
  EXPECT_TRUE(HasPlayed("sfx/boss_intro_1", from));
  // With the one frame before it this makes about 3.4 s, just short of the name at 3.5 s. The next
  // 0.2 s pass that point, and 2.6 s more reach about 6.2 s, past the music due at 3.5 + 2.5 = 6.0
  // s. The casts drop less than a frame each, which these margins absorb.
  RunFrames(static_cast<int>(3.4 / kFrame));
  EXPECT_FALSE(HasPlayed("sfx/boss_intro_banjo_1", from));
  RunFrames(static_cast<int>(0.2 / kFrame));
  EXPECT_TRUE(HasPlayed("sfx/boss_intro_banjo_1", from)) << "the name after 3.5 s";
  EXPECT_FALSE(HasPlayed("music/saga_boss_fight", from));
  RunFrames(static_cast<int>(2.6 / kFrame));
  EXPECT_TRUE(HasPlayed("music/saga_boss_fight", from)) << "the music 2.5 s later";
  const auto& pictures = run()->GetWantedEnemyBundle().GetBossIntroSprites();
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(Intro().sprite_counter, static_cast<int>(pictures.size()))
      << "every picture of the boss shown in turn, and no more";
}

TEST_F(BossIntroTest, TheLastGuardiansShowTheIntroButCallNoName) {
  EXPECT_EQ(WantedTransitionController::BossNameSound(WantedType::SunGardianFive),
            AudioSourceType::BossIntroGardian);
  for (WantedType quiet : {WantedType::SunGardianSix, WantedType::SunGardianSeven,
                           WantedType::SunGardianEight, WantedType::VivorIvu}) {
    EXPECT_EQ(WantedTransitionController::BossNameSound(quiet), std::nullopt)
        << WantedTypeName(quiet);
  }
  Start();
  ToTheBoss(WantedType::SunGardianSix);
  const std::size_t from = backend().recorder().records().size();
  // Long enough for both the name at 3.5 s and the music at 6.0 s, so a missing name isn't merely
  // one that is still to come.
  RunFrames(static_cast<int>(6.2 / kFrame));
  // Asks which clip was set and not whether it still plays, since 6.2 s have gone by.
  EXPECT_EQ(Intro().anim->current_clip(), Intro().intro_clip.clip);
  EXPECT_FALSE(HasPlayed("sfx/boss_intro_gardian_1", from));
  EXPECT_TRUE(HasPlayed("music/saga_boss_fight", from));
}

// Stands in for the opponent's avatar and returns whatever the test put into pictures; an empty
// optional means there is no avatar record.
class FixedAvatar : public engine::Component, public OpponentAvatar {
 public:
  std::optional<AvatarIntroPictures> pictures;
  std::optional<AvatarIntroPictures> GetOpponentIntroPictures() const override { return pictures; }
};

TEST_F(BossIntroTest, AnOnlineDuelShowsTheOpponentsAvatarInTurnAndCallsNoName) {
  Start();
  engine::GameObject& avatars = engine().CreateObject(std::string(OpponentAvatar::kObjectName));
  // The object must outlive the scene loads below, both into the duel and again after the revive.
  engine().DontDestroyOnLoad(avatars);
  avatars.AddComponent<FixedAvatar>().pictures = AvatarIntroPictures{"black", "outline"};
  WantedTypeSaveController::SetType(engine(), WantedType::Multiplayer);
  engine().LoadScene("game_scene");
  RunFrames(2);
  WantedTransitionController& intro = Intro();
  EXPECT_EQ(intro.multiplayer_intro_sprite, (std::vector<std::string>{"black", "outline"}));
  std::vector<std::string> shown;
  // Four steps over two pictures show that the sequence wraps around to the first.
  for (int i = 0; i < 4; ++i) {
    intro.NextTransitionFrame();
    shown.push_back(intro.boss_render->sprite);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"black", "outline", "black", "outline"}));
  EXPECT_EQ(intro.multiplayer_intro_sprite.size(), 2u) << "the list does not grow per frame";
  // Runs past the 3.5 s at which a special boss would have its name called.
  RunFrames(static_cast<int>(4.0 / kFrame));
  for (const char* name : {"sfx/boss_intro_big_boss_1", "sfx/boss_intro_banjo_1"}) {
    EXPECT_FALSE(HasPlayed(name)) << name;
  }

  // Without an avatar record the default pictures show.
  avatars.GetComponent<FixedAvatar>()->pictures.reset();
  // The revive brings another load, so the introduction is set up again, this time without
  // pictures. Intro() is then looked up afresh, because the reference above belongs to the earlier
  // scene.
  run()->DoPlayerRevive();
  SecondsToNextLoad();
  RunFrames(1);
  EXPECT_EQ(Intro().multiplayer_intro_sprite, Intro().default_avatar_sprites);
}

}  // namespace
}  // namespace corvane::testing
