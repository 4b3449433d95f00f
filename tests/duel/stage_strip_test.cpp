/*
 * Runs the duel scene headless and checks what the stage strip draws for a given run, then drives
 * three older on-screen indicators by hand. The strip tests put the run into the fixture's
 * settings, start the duel, wait until the strip has laid its markers and read sprites, positions
 * and counters back from its children. Settings have to be in place before StartDuel, and the
 * strip can be looked up only after it. The indicator test builds its own objects beside the duel
 * and calls them directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/enemy/action_speach_bubble.h"
#include "duel/indication/action_indicator.h"
#include "duel/indication/splash_text_indication.h"
#include "duel/screen/stage_counter.h"
#include "duel/screen/stage_counter_controller.h"
#include "duel/screen/wanted_stars_controller.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using E = EncounterType;

class StageStripTest : public DuelTest {
 protected:
  // Looked up anew on each call, so it follows a Restart; it dereferences the result unchecked and
  // so needs a started duel.
  StageCounterController& strip() {
    return *engine().Find("StageCounterController")->GetComponent<StageCounterController>();
  }
  // Keeps child order, which the tests use as the marker index. Destroyed children can still be
  // listed by their parent, so they are filtered out along with inactive ones.
  std::vector<engine::GameObject*> Markers() {
    std::vector<engine::GameObject*> markers;
    for (engine::GameObject* child : strip().game_object().children()) {
      if (child->active_self() && !child->destroyed()) markers.push_back(child);
    }
    return markers;
  }
  // Waits for the strip, then names each marker's picture without its "stage_" prefix.
  std::vector<std::string> Pictures() {
    // Uses at least rather than equal because the count keeps growing when the strip is shown
    // again. A timeout is not reported here; it surfaces as a wrong list in the caller.
    engine().RunUntil(
        [this] {
          return strip().markers_laid() >= static_cast<int>(settings.run.encounters.size());
        },
        100);
    RunFrames(1);
    std::vector<std::string> pictures;
    for (engine::GameObject* marker : Markers()) {
      const std::string& sprite = marker->GetComponent<engine::SpriteRenderer>()->sprite;
      // Cuts after the first underscore, so "stage_currentshop" gives "currentshop". Without an
      // underscore, npos + 1 wraps to 0 and the whole name is kept.
      pictures.push_back(sprite.substr(sprite.find('_') + 1));
    }
    return pictures;
  }
};

TEST_F(StageStripTest, EachMarkerShowsWhereTheRunStands) {
  struct Case {
    const char* name;
    std::vector<E> encounters;
    int stage;
    bool boss;
    bool merchant;
    std::vector<std::string> pictures;
  };
  // Stage counts from 1 while markers count from 0. With five encounters at stage 2, marker 0 is
  // passed, marker 1 current, marker 2 next, marker 3 the shop and marker 4 the boss. A merchant
  // already behind the player shows as passed, not as a shop.
  const std::vector<Case> cases{
      {"first of three", {E::Fight, E::Merchant, E::Fight}, 1, false, false,
       {"current", "shop", "boss"}},
      {"at the merchant", {E::Fight, E::Merchant, E::Fight}, 2, false, true,
       {"passed", "currentshop", "boss"}},
      {"boss of three", {E::Fight, E::Merchant, E::Fight}, 3, true, false,
       {"passed", "passed", "currentboss"}},
      {"a single encounter", {E::Fight}, 1, true, false, {"currentboss"}},
      {"no merchant before the boss", {E::Fight, E::Fight, E::Fight}, 1, false, false,
       {"current", "next", "boss"}},
      {"no merchant, second stage", {E::Fight, E::Fight, E::Fight}, 2, false, false,
       {"passed", "current", "boss"}},
      {"five with a merchant", {E::Fight, E::Fight, E::Fight, E::Merchant, E::Fight}, 2, false,
       false, {"passed", "current", "next", "shop", "boss"}},
      {"a merchant early", {E::Fight, E::Merchant, E::Fight, E::Fight}, 3, false, false,
       {"passed", "passed", "current", "boss"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame delta and both managers are set up again after Restart, and the run settings are
    // filled before StartDuel builds the scene from them.
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    settings.run.encounters = c.encounters;
    settings.run.stage = c.stage;
    settings.run.boss_battle = c.boss;
    settings.run.merchant = c.merchant;
    StartDuel();
    EXPECT_EQ(Pictures(), c.pictures);
    // Read after Pictures, which has already waited for the strip to be complete.
    const auto markers = Markers();
    for (std::size_t i = 0; i < markers.size(); ++i) {
      EXPECT_EQ(markers[i]->transform().position.x, static_cast<float>(i));
      EXPECT_EQ(markers[i]->GetComponent<StageCounter>()->counter, static_cast<int>(i));
    }
  }
}

TEST_F(StageStripTest, ShowingTheStripAgainLaysASecondRowFurtherAlong) {
  StartDuel();
  ASSERT_EQ(Pictures().size(), 3u);
  StageCounterController& shown = strip();
  // Switching the object off and on makes the strip lay its row again. The old markers stay and
  // the laid count runs on from 3 to 6, so the fourth marker stands at x = 3 while its own counter
  // restarts at 0.
  shown.game_object().SetActive(false);
  shown.game_object().SetActive(true);
  ASSERT_TRUE(engine().RunUntil([&shown] { return shown.markers_laid() == 6; }, 100));
  const auto markers = Markers();
  ASSERT_EQ(markers.size(), 6u);
  EXPECT_EQ(markers[3]->transform().position.x, 3.0f);
  EXPECT_EQ(markers[3]->GetComponent<StageCounter>()->counter, 0);
}

TEST_F(StageStripTest, TheLegacyIndicatorsStillWork) {
  StartDuel();
  // The stars: the first ones full, none changed for 0.
  engine::GameObject& stars_object = engine().CreateObject("Stars");
  auto& stars = stars_object.AddComponent<WantedStarsController>();
  for (int i = 0; i < 3; ++i) {
    engine().CreateObject("Star", &stars_object).AddComponent<engine::SpriteRenderer>().sprite =
        stars.empty_star;
  }
  // Zero must leave the three empty stars alone; the following 2 fills the first two and leaves
  // the third empty.
  stars.WantedStarCount(0);
  stars.WantedStarCount(2);
  std::vector<std::string> shown;
  for (engine::GameObject* star : stars_object.children()) {
    shown.push_back(star->GetComponent<engine::SpriteRenderer>()->sprite);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{stars.full_star, stars.full_star, stars.empty_star}));

  // The action pictures alternate between the two anchors, one at a time.
  engine::GameObject& indicator_object = engine().CreateObject("ActionIndicator");
  auto& indicator = indicator_object.AddComponent<ActionIndicator>();
  indicator.pos1 = &engine().CreateObject("Pos1", &indicator_object);
  indicator.pos2 = &engine().CreateObject("Pos2", &indicator_object);
  engine::GameObject& picture = engine().CreateObject("ShootPicture");
  // The template is inactive and shared by all three actions, so the checks below count pictures
  // per anchor and do not tell which action is drawn.
  picture.SetActive(false);
  picture.AddComponent<engine::SpriteRenderer>();
  indicator.shoot_sprite = &picture;
  indicator.load_sprite = &picture;
  indicator.shield_sprite = &picture;
  // Skips destroyed children that the anchor may still list.
  const auto count = [](const engine::Ref<engine::GameObject>& anchor) {
    int live = 0;
    for (const engine::GameObject* child : anchor->children()) live += child->destroyed() ? 0 : 1;
    return live;
  };
  indicator.Indicate(EncounterAction::Shoot);
  EXPECT_EQ(count(indicator.pos1), 1);
  EXPECT_EQ(count(indicator.pos2), 0);
  // The first picture is there at once, but the replaced one is checked after a frame has run,
  // which gives its removal time to take effect.
  RunFrames(1);
  indicator.Indicate(EncounterAction::Load);
  RunFrames(1);
  EXPECT_EQ(count(indicator.pos1), 0);
  EXPECT_EQ(count(indicator.pos2), 1);
  EXPECT_LE(std::abs(indicator.pos1->transform().rotation_z), ActionIndicator::kMaxTurnDegrees);
  // None clears the current picture without putting up another.
  indicator.Indicate(EncounterAction::None);
  RunFrames(1);
  EXPECT_EQ(count(indicator.pos1) + count(indicator.pos2), 0);

  // The splash word shows for two seconds.
  engine::GameObject& splash_object = engine().CreateObject("Splash");
  auto& splash = splash_object.AddComponent<SplashTextIndication>();
  engine::GameObject& word = engine().CreateObject("Word", &splash_object);
  word.SetActive(false);
  splash.render = &word.AddComponent<engine::SpriteRenderer>();
  splash.StartIndication(IndicationClashType::Tie);
  EXPECT_TRUE(word.active_self());
  EXPECT_EQ(splash.render->sprite, splash.tie_sprite);
  // At 0.1 seconds a frame, 21 frames make 2.1 seconds, just past the two seconds the word stays.
  RunFrames(21);
  EXPECT_FALSE(word.active_self());
}

}  // namespace
}  // namespace corvane::testing
