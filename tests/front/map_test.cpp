// The map scene through its real objects: the start-up sequence, the tabs, the posters, the level
// popup and the play button.

#include "campaign/map_popup_flags.h"
#include "foundation/store/store_keys.h"
#include "tests/front/front_fixture.h"

namespace corvane::testing {
namespace {

// The scene is loaded directly and run for three frames, because for this player the map does not
// stay: its start-up sends them on to the first tutorial level. StartFront(false) gives the new
// player here, while most other tests use StartFront() without an argument and remain on the map.
TEST_F(FrontTest, ANewPlayerGoesFromTheMapIntoTheTutorial) {
  StartFront(false);
  engine().LoadScene(kMapScene);
  RunFrames(3);
  EXPECT_EQ(engine().active_scene(), "game_scene");
  // An assertion, because the next line dereferences the run and a null pointer there would crash
  // the whole test program.
  ASSERT_NE(run(), nullptr);
  EXPECT_EQ(run()->wanted_type, WantedType::TutorialThree);
  EXPECT_EQ(Events("FirstPlay"), 1);
}

TEST_F(FrontTest, TheMapOpensOnThePostersWithTheMapTabSelected) {
  StartFront();
  OpenMap();
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::WantedList);
  EXPECT_TRUE(Shown("WantedLevelsScreen"));
  EXPECT_FALSE(Shown("ShopScreen"));
  // On a tab, is_locked means selected: the tab of the current screen is locked against another
  // press. A tab the player has not opened yet is marked by has_locked_icon instead, so the two
  // must not be mixed up.
  EXPECT_TRUE(tab("MapTab").is_locked);
  EXPECT_FALSE(tab("ShopTab").is_locked);
  EXPECT_EQ(Theme(), "map");
  EXPECT_NE(list().GetWantedObject(WantedType::BanjoOne), nullptr);
  EXPECT_FALSE(Find<InputController>(engine())->input_lock) << "the start-up unlocks input";
}

struct TabCase {
  const char* name;
  const char* tab;
  ScreenType screen;
  const char* theme;
  // False only for the shop, which hides its own tab and the settings button while it is shown.
  bool shop_tab_shown;
};

// GoogleTest finds this through the namespace of TabCase and prints the case's name in a failure.
// Without it the parameter would be dumped as raw bytes.
void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }

class TabSelectionTest : public FrontTest, public ::testing::WithParamInterface<TabCase> {};

// Traced for the shop: the press selects ShopTab and starts shop_music at once, while the active
// screen is still WantedList. Half a second later the screen is Shop, ShopTab and the settings
// button are hidden, and no visible tab is selected. Pressing MapTab then brings both back.
TEST_P(TabSelectionTest, ATabSelectsItsScreenAndTheme) {
  const TabCase& pick = GetParam();
  StartFront();
  // Past the skins gate, so every tab opens its screen.
  chapters().CompleteChapterWanteds(ChapterType::Banjo);
  OpenMap();
  Click(pick.tab);
  // Checked before any more time passes: tab and music react to the press itself, and the screen
  // changes only behind the cover.
  EXPECT_TRUE(tab(pick.tab).is_locked) << "the tab of the shown screen is selected";
  EXPECT_EQ(Theme(), pick.theme);
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::WantedList) << "the cover plays first";
  Seconds(0.5);
  EXPECT_EQ(screens().GetActiveScreen(), pick.screen);
  EXPECT_EQ(!tab("ShopTab").hidden, pick.shop_tab_shown);
  EXPECT_EQ(Shown("SettingsButton"), pick.shop_tab_shown);
  int selected = 0;
  for (const char* name : {"MapTab", "SkinsTab", "ShopTab", "MultiplayerTab"}) {
    // A hidden tab does not count even when it is selected. On the shop screen ShopTab is locked
    // but hidden, so the sum is 0; on the other screens exactly one visible tab may be selected,
    // so a previous tab left selected would give 2.
    selected += tab(name).is_locked && !tab(name).hidden ? 1 : 0;
  }
  EXPECT_EQ(selected, pick.shop_tab_shown ? 1 : 0);

  Seconds(0.5);  // the reveal's input lock
  // The way back is part of the case, because leaving the shop has to undo what entering it hid.
  Click("MapTab");
  Seconds(0.5);
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::WantedList);
  EXPECT_FALSE(tab("ShopTab").hidden);
  EXPECT_TRUE(Shown("SettingsButton"));
}

// The last argument turns each case's name into the test's suffix, as in
// Tabs/TabSelectionTest.ATabSelectsItsScreenAndTheme/Skins. GoogleTest needs these names to be
// unique and made of letters, digits or underscores, so a name with a space would not do.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TabSelectionTest,
    ::testing::Values(TabCase{"Skins", "SkinsTab", ScreenType::Skins, "shop_music", true},
                      TabCase{"Shop", "ShopTab", ScreenType::Shop, "shop_music", false},
                      TabCase{"Pvp", "MultiplayerTab", ScreenType::MultiPlayer, "pvp_music", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontTest, TheTransitionCoversThenRevealsAndASameScreenPressDoesNothing) {
  StartFront();
  OpenMap();
  auto& clips = Get<engine::ClipPlayer>(std::string(SliceTransitionController::kObjectName));
  // The map tab is already selected here, so the press must be ignored. Half a second is as long
  // as a real change of screen takes in the tab tests.
  Click("MapTab");
  Seconds(0.5);
  EXPECT_FALSE(clips.IsPlaying(SliceTransitionController::kCoverClip))
      << "the map tab is selected: no transition";
  Click("MultiplayerTab");
  EXPECT_TRUE(clips.IsPlaying(SliceTransitionController::kCoverClip));
  // The screen has been switched after 0.45 seconds, behind the cover.
  Seconds(0.45);
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::MultiPlayer);
  EXPECT_TRUE(Shown("MultiplayerScreenCard")) << "the PvP tab shows the coming card";

  // A chapter change asks for the same screen with the transition.
  shell().MapButtonClicked(false);
  Seconds(0.5);
  // The map screen is already active again, so this call changes no screen. With true the cover
  // still plays, unlike the press on the selected tab above, which starts nothing.
  shell().MapButtonClicked(true);
  RunFrames(1);
  EXPECT_TRUE(clips.IsPlaying(SliceTransitionController::kCoverClip));
}

TEST_F(FrontTest, AfterAnOnlineMatchThePvpScreenOpensAtOnceAndNothingElseRuns) {
  StartFront();
  // Saved so that there is something to hold back: without a waiting popup, the later check that
  // none appears would prove nothing.
  MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Save(true);
  // This request has to be set before the scene loads, since the map's start-up is what acts on
  // it.
  MapScreenInitController::SetShouldGoToPvpScreen(engine());
  engine().LoadScene(kMapScene);
  // Two frames are too short for the cover seen in the tab tests, so finding the PvP screen active
  // here shows that it opened without a transition.
  RunFrames(2);
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::MultiPlayer);
  EXPECT_TRUE(tab("MultiplayerTab").is_locked);
  EXPECT_EQ(Theme(), "pvp_music");
  // The start-up sequence was skipped, so its flag must not stay set and the input must not stay
  // locked, or the player could not use the screen.
  EXPECT_FALSE(engine().Session<MapStartUpFlag>().in_map_init_animation);
  EXPECT_FALSE(Find<InputController>(engine())->input_lock);
  // Gives a late popup time to appear before its absence is checked.
  Seconds(3);
  EXPECT_EQ(engine().Find("RateUsPopup"), nullptr);
  EXPECT_TRUE(MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Load()) << "the flag waits";

  // The next opening starts from the scene's own screen again.
  OpenMap();
  // The PvP request worked for one opening only. This one runs the normal start-up, which finds
  // the rate flag still saved and shows the popup that was held back.
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::WantedList);
  EXPECT_NE(engine().Find("RateUsPopup"), nullptr);
}

TEST_F(FrontTest, StreamerModeSkipsTheRateUsPopupAndKeepsItsFlag) {
  StartFront();
  PlayerGenericData::SetStreamerModeOn(engine());
  // Saved before the map opens. With the same flag and streamer mode off, the popup is there once
  // the map is open, as the test above shows, so its absence here comes from the mode.
  MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Save(true);
  OpenMap();
  Seconds(1);
  EXPECT_EQ(engine().Find("RateUsPopup"), nullptr);
  // Skipping the popup must not use up the flag, so the request is still there for a later
  // opening.
  EXPECT_TRUE(MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Load());
}

TEST_F(FrontTest, OnboardingLeavesTheShopTabOutAndTheOtherTabsLocked) {
  StartFront(false);
  // All of this state is set before OpenMap, because the tabs take their look from it when the map
  // starts.
  onboarding().current_stage = OnboardingStage::Load;
  // Past TutorialThree, so the map stays, but still in the onboarding chapter.
  wanteds().GetWantedConfig(WantedType::TutorialThree)->SetCompleteState(engine(), true);
  // Guards the setup. If completing TutorialThree had ended the onboarding chapter, the checks
  // below would describe an ordinary map.
  ASSERT_FALSE(onboarding().IsOnboardingChapterDone());
  OpenMap();
  // Confirms that the player was not sent on to the game scene, as happens when TutorialThree is
  // not complete.
  ASSERT_EQ(engine().active_scene(), kMapScene);
  EXPECT_FALSE(Shown("ShopTab"));
  for (const char* name : {"MultiplayerTab", "SkinsTab"}) {
    EXPECT_FALSE(tab(name).hidden) << name << ": the shell starts after the tabs and shows it";
    EXPECT_TRUE(tab(name).has_locked_icon) << name;
  }
  Click("MultiplayerTab");
  // Longer than the half second a change of screen needs, so a wrongly started transition would
  // have switched the screen by now. The press on a locked tab only brings up its hint.
  Seconds(0.6);
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::WantedList);
  EXPECT_TRUE(Shown("LockedTabHintTutorial"));
}

TEST_F(FrontTest, JustUnlockedSkinsPlayTheTabUnlockOnce) {
  StartFront();
  chapters().CompleteChapterWanteds(ChapterType::Banjo);
  MenuDataSerializers::GetJustUnlockedSkinsSerializer(engine()).Save(true);
  // The scene is loaded directly and stopped after three frames to catch the start-up in the
  // middle: the tab still has its lock icon and the animation flag is set.
  engine().LoadScene(kMapScene);
  RunFrames(3);
  EXPECT_TRUE(tab("SkinsTab").has_locked_icon);
  EXPECT_TRUE(engine().Session<MapStartUpFlag>().in_map_init_animation);
  // The second argument bounds the wait, so a sequence that hangs cannot hang the test. The checks
  // after it then fail on the state that was reached.
  engine().RunUntil([this] { return !engine().Session<MapStartUpFlag>().in_map_init_animation; }, 400);
  // The record is gone, not just set to false. That is what makes the unlock play once: the next
  // opening finds nothing to play.
  EXPECT_FALSE(MenuDataSerializers::GetJustUnlockedSkinsSerializer(engine()).Exists());
  EXPECT_FALSE(tab("SkinsTab").has_locked_icon);
  RunFrames(12);
  Click("SkinsTab");
  Seconds(0.5);
  EXPECT_EQ(screens().GetActiveScreen(), ScreenType::Skins);
}

TEST_F(FrontTest, TheListJumpsToTheLastPlayedPoster) {
  StartFront();
  chapters().UnlockChapterWanteds(ChapterType::Banjo);
  // The chapter's last poster, so the list has to move well away from its first one to show it.
  const WantedType last = chapters().GetChapterWantedConfigs(ChapterType::Banjo).back().type;
  LastPlayedSerializer::GetLastWantedSerializer<WantedType>(engine()).Save(last);
  OpenMap();
  const float y = list().GetWantedObject(last)->game_object().world_position().y;
  // The list may stop up to 0.1 units past the poster, never short of it, with 1e-4 allowed for
  // float rounding. A y of 0 or -0.05 passes; 0.01 or -0.2 fails.
  EXPECT_LE(y, 0.0f);
  EXPECT_GT(y, -0.1f - 1e-4f);
}

// One saved state of a poster and the sprite expected for it. The unlocked value also says whether
// a press opens the level popup, so a completed level can be opened again.
struct LookCase {
  const char* name;
  bool unlocked;
  bool complete;
  const char* sprite;
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

class PosterLookTest : public FrontTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PosterLookTest, APosterShowsItsProgress) {
  const LookCase& look = GetParam();
  StartFront();
  // The reference points at the shared config, so both states are written through it before the
  // map opens and reads them.
  WantedConfig& wanted = *wanteds().GetWantedConfig(WantedType::VivorIvu);
  wanted.SetUnlockedState(engine(), look.unlocked);
  wanted.SetCompleteState(engine(), look.complete);
  OpenMap();
  MapWantedSelectionButton& poster = *list().GetWantedObject(WantedType::VivorIvu);
  EXPECT_EQ(poster.render->sprite, look.sprite);
  // Hides a popup the start-up may have opened. Without this the locked case could find one on
  // screen that its own click did not open.
  popup().game_object().SetActive(false);
  // Pressed by its position, so the click takes the path of a real one and the poster itself has
  // to refuse it when it is locked.
  ClickAt(poster.game_object().world_position().xy());
  EXPECT_EQ(Shown("LevelPopup"), look.unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, PosterLookTest,
    ::testing::Values(LookCase{"Locked", false, false, "poster_locked"},
                      LookCase{"Current", true, false, "poster_current"},
                      LookCase{"Complete", true, true, "poster_completed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontTest, AFirstCompletionAnimatesThenScrollsToTheNewPosterAndOpensIt) {
  StartFront();
  // The saved progress is already final here: BanjoOne is complete and VivorIvu unlocked. The two
  // records below only tell the map that these changes have not been shown yet.
  wanteds().GetWantedConfig(WantedType::BanjoOne)->SetUnlockedState(engine(), true);
  wanteds().GetWantedConfig(WantedType::BanjoOne)->SetCompleteState(engine(), true);
  wanteds().GetWantedConfig(WantedType::VivorIvu)->SetUnlockedState(engine(), true);
  LastPlayedSerializer::GetLastCompleteSerializer<WantedType>(engine()).Save(WantedType::BanjoOne);
  LastPlayedSerializer::GetLastUnlockedWantedSerializerForScroll<WantedType>(engine()).Save(
      WantedType::VivorIvu);
  engine().LoadScene(kMapScene);
  // Two frames build the list but leave the animations unplayed. Until they play, each poster
  // shows the look before its change: BanjoOne as current though complete, VivorIvu as locked
  // though unlocked.
  RunFrames(2);
  MapWantedSelectionButton& done = *list().GetWantedObject(WantedType::BanjoOne);
  MapWantedSelectionButton& next = *list().GetWantedObject(WantedType::VivorIvu);
  EXPECT_EQ(done.render->sprite, "poster_current") << "the completion is still to play";
  EXPECT_EQ(next.render->sprite, "poster_locked") << "the unlock is still to play";
  Seconds(2.0);
  EXPECT_EQ(done.render->sprite, "poster_completed");
  // The popup opens last, after the completion, the scroll and the unlock, so waiting for it
  // covers the whole sequence.
  engine().RunUntil([this] { return Shown("LevelPopup"); }, 200);
  EXPECT_EQ(next.render->sprite, "poster_current");
  // The popup was opened by the map and not by a press, and its play button must already point at
  // the new level.
  EXPECT_EQ(popup().play_button->wanted_type, WantedType::VivorIvu);
  // Both records are removed once they have played. If either stayed, the same animation would run
  // again at the next opening.
  EXPECT_FALSE(LastPlayedSerializer::GetLastCompleteSerializer<WantedType>(engine()).Exists());
  EXPECT_FALSE(
      LastPlayedSerializer::GetLastUnlockedWantedSerializerForScroll<WantedType>(engine()).Exists());
}

// ---- The level popup ----

TEST_F(FrontTest, ThePopupPicksAnOwnedBoosterAndATapOnItLetsItGo) {
  StartFront();
  chapters().UnlockChapterWanteds(ChapterType::Banjo);
  // FullClip is the only booster in stock, so it is the one the popup has to pick by itself. The
  // play button carries its own copy of the choice, which is why both values are checked.
  SetBoosters(engine(), {{BoosterType::FullClip, 2}});
  OpenMap();
  Click("Poster1");
  ASSERT_TRUE(Shown("LevelPopup"));
  EXPECT_EQ(popup().currently_selected_booster_type, BoosterType::FullClip);
  EXPECT_EQ(popup().play_button->booster_type, BoosterType::FullClip);
  EXPECT_EQ(popup().booster_info->text, "Instantly LOAD 3 bullets");
  EXPECT_EQ(popup().duel_counter->text, "3");

  Click("BoosterButton2");  // FullClip again: let go
  EXPECT_EQ(popup().play_button->booster_type, BoosterType::None);
  EXPECT_EQ(popup().booster_info->text, "");
  // A press on a booster with a count of 0 changes nothing: there is still no choice and no text.
  // It comes while nothing is selected, so the None here is also the state before the press.
  Click("BoosterButton1");  // QuickDraw, not owned
  EXPECT_EQ(popup().play_button->booster_type, BoosterType::None);
  EXPECT_EQ(popup().booster_info->text, "");
  Click("BoosterButton2");
  EXPECT_EQ(popup().play_button->booster_type, BoosterType::FullClip);
}

TEST_F(FrontTest, AReopenedPopupNeverKeepsABoosterNoLongerOwned) {
  StartFront();
  chapters().UnlockChapterWanteds(ChapterType::Banjo);
  SetBoosters(engine(), {{BoosterType::QuickDraw, 1}});
  OpenMap();
  Click("Poster1");
  ASSERT_EQ(popup().play_button->booster_type, BoosterType::QuickDraw);
  Click("LevelPopupExit");
  // Gives the popup time to close. The assertion after it matters, because a popup still open
  // would not go through opening again, which is the step under test.
  Seconds(0.6);
  ASSERT_FALSE(Shown("LevelPopup"));
  // Empties the stock while the popup is closed. The earlier choice, QuickDraw, is now stale, and
  // opening must check it against the stock instead of reusing it.
  SetBoosters(engine(), {});
  Click("Poster1");
  ASSERT_TRUE(Shown("LevelPopup"));
  EXPECT_EQ(popup().play_button->booster_type, BoosterType::None);
}

TEST_F(FrontTest, PlayStartsTheRunWithTheBooster) {
  StartFront();
  chapters().UnlockChapterWanteds(ChapterType::Banjo);
  SetBoosters(engine(), {{BoosterType::EmergencyReload, 1}});
  // Marks sacks as left from an earlier run, so that the check near the end can show that a new
  // run keeps them.
  sacks().stored = true;
  OpenMap();
  Click("Poster1");
  Click("PlayButton");
  // The booster is paid for at the press: its count goes from 1 to 0, and it is saved with 3 uses.
  // The saved record is how the choice outlives the change of scene.
  EXPECT_EQ(boosters->GetBoosterCount(BoosterType::EmergencyReload), 0);
  const auto saved = PlayButton::GetBoosterDataSerializer(engine()).Load();
  // Stops the test here if nothing was saved, as the next lines read through the optional.
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->type, BoosterType::EmergencyReload);
  EXPECT_EQ(saved->uses, 3);
  // The scene changes some time after the press, so the test waits for it, within a bound.
  engine().RunUntil([this] { return engine().active_scene() == "game_scene"; }, 60);
  EXPECT_EQ(engine().active_scene(), "game_scene");
  EXPECT_EQ(run()->wanted_type, WantedType::BanjoOne);
  EXPECT_TRUE(sacks().stored) << "sacks an earlier run left are owed, never dropped";
  // Starting a level also saves it as the last one played, the record from which the map's list
  // takes its position.
  EXPECT_EQ(LastPlayedSerializer::GetLastWantedSerializer<WantedType>(engine()).Load(), WantedType::BanjoOne);
}

// ---- The chapter carousel and the map icon ----

TEST_F(FrontTest, TheCarouselMakesAnUnlockedChapterActiveAndSkipsALockedOne) {
  StartFront();
  OpenMap();
  auto& carousel = Get<ChapterListController>("ChapterCarousel");
  EXPECT_EQ(carousel.currently_selected_ix, 0);
  EXPECT_FALSE(Shown("PrevChapterArrow"));
  Click("NextChapterArrow");  // Robots, locked
  // The carousel moves to a locked card so the player can look at it, but the active chapter stays
  // Banjo. Index and active chapter may therefore differ.
  EXPECT_EQ(carousel.currently_selected_ix, 1);
  EXPECT_EQ(Find<ChapterController>(engine())->GetActiveChapter(), ChapterType::Banjo);

  // The chapter's saved state and the card on screen each hold an unlocked value. The card was
  // built while the chapter was locked, so the test sets both.
  chapters().SetChapterUnlocked(ChapterType::Aliens);
  Get<ChapterDisplay>("ChapterCardStar Mesa").unlocked = true;
  Click("NextChapterArrow");
  EXPECT_EQ(Find<ChapterController>(engine())->GetActiveChapter(), ChapterType::Aliens);
  EXPECT_EQ(tab("MapTab").icon_renderer->sprite, "map_icon_aliens");
  // The list is rebuilt over the next frames, not inside the click. After that it has no poster of
  // the old chapter left.
  RunFrames(2);
  EXPECT_EQ(list().GetWantedObject(WantedType::BanjoOne), nullptr) << "the list follows";
  Click("NextChapterArrow");
  Click("NextChapterArrow");
  EXPECT_FALSE(Shown("NextChapterArrow")) << "the last card";
}

// A drag to the left across the carousel shows the next card, one to the right the previous; past
// an end, and below the carousel, a drag moves no card.
TEST_F(FrontTest, ADragAcrossTheCarouselMovesItOneCard) {
  StartFront();
  OpenMap();
  auto& carousel = Get<ChapterListController>("ChapterCarousel");
  // Plays one drag as scripted mouse input: press, a move to the middle, a move to the end,
  // release, one per frame. At frame 100 the press is set for 101 and the release for 104; running
  // five frames ends at 105, so the carousel has seen the whole drag before its index is read.
  const auto drag = [this](engine::Vec2 from, engine::Vec2 to) {
    // The script takes screen positions, so the world positions in the table go through the camera
    // first.
    const engine::Camera& camera = *engine::Camera::main(engine());
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().MouseDown(frame, camera.WorldToScreen(from));
    script().MouseMove(frame + 1, camera.WorldToScreen((from + to) * 0.5f));
    script().MouseMove(frame + 2, camera.WorldToScreen(to));
    script().MouseUp(frame + 3, camera.WorldToScreen(to));
    RunFrames(5);
  };
  // The rows build on each other, as one carousel is used throughout. The index goes 0, 1, 2,
  // stays 2 for the drag over the posters, then falls back to 1, so changing the order changes the
  // expected numbers.
  const struct {
    engine::Vec2 from, to;
    int index;
  } table[] = {{{-2.5f, 7.6f}, {2.5f, 7.6f}, 0},  // nothing before the first card
               {{2.5f, 7.6f}, {-2.5f, 7.6f}, 1},
               {{2.5f, 7.6f}, {-2.5f, 7.6f}, 2},
               {{2.5f, -2.0f}, {-2.5f, -2.0f}, 2},  // on the posters
               {{-2.5f, 7.6f}, {2.5f, 7.6f}, 1}};
  for (const auto& row : table) {
    drag(row.from, row.to);
    EXPECT_EQ(carousel.currently_selected_ix, row.index) << row.from.x << "," << row.from.y;
  }
}

TEST_F(FrontTest, AnActiveChapterWithoutACardSelectsTheFirstCard) {
  StartFront();
  OpenMap();
  // Neither of the two cards made below belongs to this chapter, so the search for the active
  // chapter's card finds nothing.
  Find<ChapterController>(engine())->active_chapter = ChapterType::Tutorial;
  engine::GameObject& carousel = engine().CreateObject("TwoCards");
  for (const ChapterType chapter : {ChapterType::Robots, ChapterType::Aliens}) {
    engine::GameObject& card = engine().CreateObject("Card", &carousel);
    card.transform().position.x = chapter == ChapterType::Robots ? 0.0f : 7.0f;
    card.AddComponent<ChapterDisplay>().chapter_type = chapter;
  }
  // Added after the cards, because the controller reads its children while it is being added: the
  // checks follow without a frame in between.
  auto& list = carousel.AddComponent<ChapterListController>();
  EXPECT_EQ(list.currently_selected_ix, 0);
  EXPECT_EQ(list.selected_chapter->chapter_type, ChapterType::Robots);
  // The distance between neighbouring cards, taken from their positions: 7 - 0 = 7.
  EXPECT_FLOAT_EQ(list.x_offset_for_chapter, 7.0f);
}

TEST_F(FrontTest, TheMapIconFollowsTheChapter) {
  StartFront();
  OpenMap();
  const MapIconScript& icon = Get<MapIconScript>("MapIconScript");
  // ComingSoon has no icon of its own and shares the tutorial's.
  const std::pair<ChapterType, const char*> table[] = {
      {ChapterType::Banjo, "map_icon_bandits"}, {ChapterType::Robots, "map_icon_robots"},
      {ChapterType::Aliens, "map_icon_aliens"}, {ChapterType::Beasts, "map_icon_beasts"},
      {ChapterType::Tutorial, "map_icon_tutorial"}, {ChapterType::ComingSoon, "map_icon_tutorial"}};
  for (const auto& [chapter, sprite] : table) EXPECT_EQ(icon.SpriteFor(chapter), sprite);
}

TEST_F(FrontTest, TheStartUpFlagGoesWithTheMap) {
  StartFront();
  MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Save(true);  // holds the sequence open
  engine().LoadScene(kMapScene);
  RunFrames(2);
  EXPECT_TRUE(engine().Session<MapStartUpFlag>().in_map_init_animation);
  // Starts a level while the start-up is still running. The flag is kept in the session, which
  // outlives the map scene, so it would stay set in the run unless leaving the map cleared it.
  PlayButton::StartWanted(engine(), ChapterType::None, WantedType::BanjoOne);
  RunFrames(2);
  EXPECT_EQ(engine().active_scene(), "game_scene");
  EXPECT_FALSE(engine().Session<MapStartUpFlag>().in_map_init_animation) << "a run never starts with it set";
}

}  // namespace
}  // namespace corvane::testing
