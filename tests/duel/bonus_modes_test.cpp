/*
 * Plays the tap race and the final shot that follow a beaten boss, first as a bare object built by
 * hand, then inside a whole duel. Build makes the hidden bonus with its texts, bar, effect
 * templates and button; Begin activates it and runs it up to the wait for a tap; Tap calls the
 * button's click handler; RunToEnd runs frames until the mode is no longer active. Build has to
 * come first, because mode, button and bar are null until then. Frames last 0.1 s, so frame counts
 * read as tenths of a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "duel/bonus/bullet_mode.h"
#include "duel/bonus/bullet_mode_button.h"
#include "duel/bonus/final_bullet_button.h"
#include "duel/bonus/final_bullet_mode.h"
#include "duel/duel_collaborators.h"
#include "duel/indication/action_indication_icon.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "foundation/managers.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// Marks the copies of an effect template.
struct BurstMark : engine::Cloneable<BurstMark> {};
struct ExplosionMark : engine::Cloneable<ExplosionMark> {};

// A bonus object on its own, as the scene holds it: hidden until the boss falls.
class BonusModeTest : public HeadlessTest {
 protected:
  BonusModeTest() {
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<InputController>(engine());
    engine::GameObject& camera = engine().CreateObject("Main Camera");
    camera.set_tag("MainCamera");
    camera.AddComponent<engine::Camera>();
    shake = &camera.AddComponent<engine::CameraShake>();
    // The final shot aims here: its test expects the target at this object's height, y = 6.
    engine::GameObject& anchor = engine().CreateObject("MoodAncor");
    anchor.set_tag("MoodAncor");
    anchor.transform().position = {0, 6, 0};
  }

  // Mode and Button must derive from BulletMode and BulletModeButton, since the fixture keeps them
  // through base pointers. Whatever a test changes on the bonus, such as the bar's scale or the
  // background, it sets between Build and Begin.
  template <class Mode, class Button>
  void Build() {
    engine::GameObject& root = engine().CreateObject("BulletMode");
    root.SetActive(false);
    Mode& built = root.AddComponent<Mode>();
    built.text = &engine().CreateObject("Count", &root).AddComponent<engine::UIText>();
    built.best_score_text = &engine().CreateObject("Best", &root).AddComponent<engine::UIText>();
    bar = &engine().CreateObject("Bar", &root);
    built.visual_timer = bar;
    engine::GameObject& burst = engine().CreateObject("Burst", &root);
    // Templates stay inactive so that the search in Copies passes over them and counts just the
    // activated copies. The cases that expect 0 bursts rely on this.
    burst.SetActive(false);
    burst.AddComponent<BurstMark>();
    built.new_best_burst = &burst;
    engine::GameObject& explosion = engine().CreateObject("Explosion", &root);
    explosion.SetActive(false);
    explosion.AddComponent<ExplosionMark>();
    built.new_best_explotion = &explosion;
    engine::GameObject& button_object = engine().CreateObject("BonusButton", &root);
    button_object.SetActive(false);
    Button& built_button = button_object.AddComponent<Button>();
    engine::GameObject& shot = engine().CreateObject("Shot", &root);
    shot.SetActive(false);
    built_button.shoot_particle = &shot.AddComponent<ActionIndicationIcon>();
    built.button = &built_button;
    mode = &built;
    button = &built_button;
    RunFrames(1);
  }

  // Shows the bonus and lets it reach the wait for the first tap.
  void Begin() {
    mode->Activate();
    RunFrames(4);
  }
  // No frame runs between the taps, so all of them fall within the same moment of the race.
  void Tap(int times = 1) {
    for (int i = 0; i < times; ++i) button->OnClickWrapper();
  }
  // False when the mode is still active after max_frames; the default of 200 frames is 20 s.
  bool RunToEnd(int max_frames = 200) {
    return engine().RunUntil([this] { return !mode->IsActive(); }, max_frames);
  }
  int Copies(bool burst) {
    return static_cast<int>(burst ? engine().FindObjectsOfType<BurstMark>().size()
                                  : engine().FindObjectsOfType<ExplosionMark>().size());
  }
  std::string BestText() { return mode->best_score_text->text; }

  BulletMode* mode = nullptr;
  BulletModeButton* button = nullptr;
  engine::GameObject* bar = nullptr;
  engine::CameraShake* shake = nullptr;
};

// Each case stores an old best, or none, and taps a number of times. With 2 stored and 5 taps,
// taps 3, 4 and 5 each beat the old best: three bursts, the text at "Best: 5", the store still at
// 2 during the race and at 5 after it, and a single explosion. Equalling the best, 12 against 12,
// counts as not beaten.
TEST_F(BonusModeTest, TheBestScoreIsReadOnceAndSavedOnlyWhenBeaten) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    int taps;
    int saved;
    int bursts;  // one per tap above the old best
  };
  const std::vector<Case> cases{
      {"no stored best", std::nullopt, 1, 1, 1},
      {"not beaten", 12, 10, 12, 0},
      {"equalled", 12, 12, 12, 0},
      {"beaten", 12, 13, 13, 1},
      {"beaten by three", 2, 5, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's constructor runs once per test, not once per case, so the frame length and the
    // managers are set up again after each restart.
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<InputController>(engine());
    const auto store = BulletMode::GetBestScoreSerializer(engine());
    // The store is settled before Build and Begin, because the mode reads the old best on its way
    // to the first tap. Remove makes the first case start without one, which then shows as 0.
    if (c.stored) store.Save(*c.stored); else store.Remove();
    Build<BulletMode, BulletModeButton>();
    Begin();
    EXPECT_EQ(BestText(), "Best: " + std::to_string(c.stored.value_or(0)));
    Tap(c.taps);
    EXPECT_EQ(mode->GetValue(), c.taps);
    EXPECT_EQ(Copies(true), c.bursts);
    EXPECT_EQ(BestText(), "Best: " + std::to_string(std::max(c.taps, c.stored.value_or(0))));
    // A new best shows at once but is written only when the race is over.
    EXPECT_EQ(store.LoadOrDefault(), c.stored.value_or(0));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(store.LoadOrDefault(), c.saved);
    EXPECT_EQ(Copies(false), c.saved > c.stored.value_or(0) ? 1 : 0);
    EXPECT_EQ(mode->text->text, std::to_string(c.taps));
  }
}

TEST_F(BonusModeTest, TheRaceWaitsForTheFirstTapAndCountsFiveSecondsFromIt) {
  Build<BulletMode, BulletModeButton>();
  const float bar_scale = 2.0f;
  bar->transform().scale.x = bar_scale;
  Begin();
  // Six times the length of the race, so a clock that started at activation would have run out
  // long before.
  RunFrames(300);  // half a minute without a tap
  EXPECT_TRUE(mode->IsActive());
  EXPECT_FALSE(mode->Started());
  EXPECT_FALSE(button->locked);

  Tap();
  EXPECT_TRUE(mode->Started());
  RunFrames(25);  // 2.5 s in
  // The bar loses the elapsed share of the five seconds as an absolute amount: 2.5 / 5 = 0.5, so
  // 2.0 becomes 1.5, not 1.0. One frame is worth 0.02, so the tolerance spans two and a half
  // frames.
  EXPECT_NEAR(bar->transform().scale.x, bar_scale - 0.5f, 0.05f);
  Tap();
  RunFrames(24);  // 4.9 s in
  Tap();
  RunFrames(2);   // 5.1 s in: the race is over, the bonus still shows for a second
  EXPECT_TRUE(mode->IsActive());
  // These come after the fifth second and must not count: the value stays at the three taps made
  // at 0, 2.5 and 4.9 s.
  Tap(3);
  EXPECT_EQ(mode->GetValue(), 3);
  EXPECT_EQ(bar->transform().scale.x, 0);
  EXPECT_TRUE(button->locked);
  ASSERT_TRUE(RunToEnd(12));
  EXPECT_EQ(mode->GetValue(), 3);
}

TEST_F(BonusModeTest, TheTapButtonFiresAtTheEnemyOnlyWithParticles) {
  Build<BulletMode, BulletModeButton>();
  Begin();
  // The run without particles goes first, because the shake count is compared with zero and not
  // with an earlier reading.
  for (const bool particles : {false, true}) {
    SCOPED_TRACE(particles);
    button->show_particles = particles;
    const int shots = button->shots();
    Tap();
    EXPECT_EQ(button->shots() - shots, particles ? 1 : 0);
    RunFrames(1);
    EXPECT_EQ(shake->shake_count() > 0, particles);
    // Both taps belong to one race: the second comes 1.1 s after the first, well inside the five
    // seconds.
    RunFrames(10);
  }
}

TEST_F(BonusModeTest, TheFinalShotFiresOnce) {
  Build<FinalBulletMode, FinalBulletButton>();
  // Valid because Build was just called with exactly these two types.
  auto& final_mode = static_cast<FinalBulletMode&>(*mode);
  auto& final_button = static_cast<FinalBulletButton&>(*button);
  engine::GameObject& back = engine().CreateObject("Background");
  final_mode.background = &back.AddComponent<engine::SpriteRenderer>();
  Begin();
  // Five seconds without a tap: the final shot waits for its tap just as the race does.
  RunFrames(50);
  EXPECT_TRUE(mode->IsActive());
  EXPECT_FALSE(mode->Started());

  Tap();
  Tap();  // still within the flash: only the music is muted again
  EXPECT_EQ(final_button.shots(), 1);
  EXPECT_EQ(final_mode.shot_sounds(), 1);
  EXPECT_FALSE(final_button.one_bullet);
  ASSERT_NE(final_button.target.get(), nullptr);
  EXPECT_EQ(final_button.target->world_position().y, 6);
  EXPECT_EQ(final_mode.background->color, (engine::Color{1, 1, 1, 1}));
  RunFrames(2);
  // Two frames after the shot the white flash has given way to black.
  EXPECT_EQ(final_mode.background->color, (engine::Color{0, 0, 0, 1}));
  Tap();
  EXPECT_EQ(final_button.shots(), 1);
  // The shot plus 3.2 s.
  RunFrames(28);
  EXPECT_TRUE(mode->IsActive());
  ASSERT_TRUE(RunToEnd(6));
  EXPECT_EQ(final_button.shots(), 1);
}

// The bonus inside the whole duel.
class BonusInDuelTest : public DuelTest {};

// One enemy heart lets the second turn win: the player loads, then shoots while the enemy loads.
// Without a boss battle the run is won with the bonus object still inactive; with one, the win is
// held back until the race is over.
TEST_F(BonusInDuelTest, ABossWinReachesTheTapRaceOnlyWhenTheRunSaysSo) {
  for (const bool boss : {false, true}) {
    SCOPED_TRACE(boss);
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    settings.run.boss_battle = boss;
    settings.run.enemy_hearts = 1;
    settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Load};
    StartDuel();
    PlayTurns({A::Load, A::Shoot});
    auto* bonus = dynamic_cast<BulletMode*>(controller().bullet_mode.get());
    ASSERT_NE(bonus, nullptr);
    if (!boss) {
      ASSERT_TRUE(engine().RunUntil(
          [this] { return run().outcome() == FakeRun::Outcome::Won; }, 200));
      EXPECT_FALSE(bonus->game_object().active_self());
      continue;
    }
    // The boss is beaten, and the duel waits on the race for as long as nobody taps.
    ASSERT_TRUE(engine().RunUntil([bonus] { return bonus->IsActive(); }, 100));
    // Ten seconds, twice the race's length, and still no outcome, since no tap has started the
    // clock.
    RunFrames(100);
    EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
    ASSERT_NE(bonus->button.get(), nullptr);
    EXPECT_TRUE(bonus->button->game_object().active_in_hierarchy());
    bonus->button->OnClickWrapper();
    bonus->button->OnClickWrapper();
    ASSERT_TRUE(engine().RunUntil(
        [this] { return run().outcome() == FakeRun::Outcome::Won; }, 200));
    EXPECT_EQ(bonus->GetValue(), 2);
    EXPECT_EQ(BulletMode::GetBestScoreSerializer(engine()).LoadOrDefault(), 2);
  }
}

TEST_F(BonusInDuelTest, TheTapRaceRunsWithoutAnEnemyTemplate) {
  settings.run.merchant = true;
  StartDuel();
  ASSERT_EQ(enemy().GetCurrentEnemyConfig(), nullptr);
  BulletModeInterface* bonus = controller().bullet_mode.get();
  ASSERT_NE(bonus, nullptr);
  // Activated by hand, since a merchant stop plays no turn that could be won. The 100 frames
  // allowed below cover the five-second race and the second it stays on show.
  bonus->Activate();
  RunFrames(4);
  auto* tap = dynamic_cast<BulletMode*>(bonus)->button.get();
  ASSERT_NE(tap, nullptr);
  tap->OnClickWrapper();
  ASSERT_TRUE(engine().RunUntil([bonus] { return !bonus->IsActive(); }, 100));
  EXPECT_TRUE(bonus->Started());
}

}  // namespace
}  // namespace corvane::testing
