/*
 * Plays a duel up to a mutual last shot and checks the quick-draw that follows: its pictures and
 * their timing, the tap that decides it, the stat and unlocks it touches, and the duel going on
 * afterwards. The controller double shows the tie object from its tie hook and holds the turn
 * until that object is inactive again. Frames are run by hand, and each new picture is noted with
 * its time, so one test body serves every way of tapping. Each wait in that body builds on the
 * lists the earlier waits filled, so their order matters.
 */
#include "duel/turn/tie_breaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/indication/encounter_action_indicator.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/screen/info_controller.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// A duel whose tie hook plays the quick-draw and waits for it, as the online duel's does.
class QuickDrawController : public EncounterController {
 public:
  // The loop reads tie_breaker again after every fixed step, because the object can go away while
  // this routine is suspended.
  engine::Routine StartTieBreakerAndWaitFor() override {
    TieBreaker* tie = tie_breaker.get();
    if (tie == nullptr) co_return;
    // Must come before the wait: the loop ends at the first inactive reading.
    tie->game_object().SetActive(true);
    while (tie_breaker && tie_breaker->IsActive()) co_await engine::WaitForFixedStep{};
  }
};

class CountingUnlocks : public engine::Component, public UnlockTrackerInterface {
 public:
  int evaluations = 0;
  void EvaluateAll() override { ++evaluations; }
};

// InTime taps once the fire picture is up, TooSoon while the set picture still is, and None lets
// the fire window run out.
enum class Tap { InTime, TooSoon, None };

struct TieCase {
  const char* name;
  Tap tap;
  // The whole expected sequence; its length also tells the test when the result picture has
  // appeared.
  std::vector<std::string> pictures;
  bool correct;
  A player_indicated;
  A enemy_indicated;
};
void PrintTo(const TieCase& c, std::ostream* out) { *out << c.name; }

class TieBreakerTest : public DuelTest, public ::testing::WithParamInterface<TieCase> {
 protected:
  // One heart each and an enemy that loads, then shoots: when the player does the same, the second
  // turn is the mutual last shot.
  TieBreakerTest() {
    settings.run.player_hearts = 1;
    settings.run.enemy_hearts = 1;
    settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Shoot};
    settings.make_controller = [](engine::GameObject& object) -> EncounterController& {
      return object.AddComponent<QuickDrawController>();
    };
    unlocks = &CreateManager<CountingUnlocks>(engine());
    // A scene load would otherwise destroy the object and leave unlocks dangling.
    engine().DontDestroyOnLoad(unlocks->game_object());
  }

  TieBreaker& tie() { return *controller().tie_breaker; }
  std::string Picture() { return tie().sprite_renderer->sprite; }
  double Now() { return engine().time().time(); }
  EncounterButtonController& buttons() {
    return *Find<EncounterButtonController>(engine());
  }
  EncounterActionIndicator& indicator() {
    return *Find<EncounterActionIndicator>(engine());
  }

  // A tap of the scripted mouse on the shoot button in the next frame, left for Watch to run.
  void TapShoot() {
    const engine::Vec3 at = engine().Find("ShootButton")->world_position();
    const engine::Vec2 screen = engine::Camera::main(engine())->WorldToScreen(at.xy());
    // Called in frame 40, this presses in frame 41 and releases in frame 42.
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().MouseDown(frame, screen);
    script().MouseUp(frame + 1, screen);
  }

  // Runs frames, noting when the picture changes, until `until` holds.
  void Watch(const std::function<bool()>& until, int max_frames = 200) {
    // The condition is tested before each frame, so one that already holds runs none; the frame
    // limit ends a wait that would never finish.
    for (int i = 0; i < max_frames && !until(); ++i) {
      RunFrames(1);
      // Negative means not hidden yet, so only the first inactive frame sets the time.
      if (!tie().IsActive() && hidden_at < 0) hidden_at = Now();
      const std::string now = Picture();
      // Skips empty and repeated pictures; pictures and times grow together, so one index serves
      // both.
      if (tie().IsActive() && (pictures.empty() || pictures.back() != now) && !now.empty()) {
        pictures.push_back(now);
        times.push_back(Now());
      }
    }
  }

  CountingUnlocks* unlocks = nullptr;
  std::vector<std::string> pictures;
  std::vector<double> times;
  double hidden_at = -1;
};

TEST_P(TieBreakerTest, TheQuickDrawDecidesOnceAndEndsAfterItsResult) {
  const TieCase& c = GetParam();
  StartDuel();
  ASSERT_TRUE(PlayTurn(A::Load));
  // Pressed without playing the turn to its end, since the tie hook keeps the turn open while the
  // draw is up.
  ASSERT_TRUE(Press("ShootButton"));
  engine().RunUntil([this] { return tie().IsActive(); }, 100);
  ASSERT_TRUE(tie().IsActive()) << "the mutual last shot shows the quick-draw";
  const double shown_at = Now();

  // Only the shoot button is out, and the info panel is away.
  EXPECT_FALSE(button("ShootButton").IsHidden());
  for (const char* other : {"ShieldButton", "LoadButton", "BoosterButton"}) {
    EXPECT_TRUE(button(other).IsHidden()) << other;
  }
  EXPECT_FALSE(engine().Find(InfoController::kObjectName, true)->active_in_hierarchy());

  Watch([this] { return Picture() == tie().set; });
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NEAR(times[0] - shown_at, TieBreaker::kIntroSeconds, 0.11);
  EXPECT_NEAR(times[1] - times[0], TieBreaker::kReadySeconds, 0.11);
  EncounterActionButton& shoot = button("ShootButton");
  EXPECT_EQ(shoot.click_type, ClickType::Light);
  EXPECT_TRUE(shoot.IsButtonActionable());
  EXPECT_TRUE(buttons().ammo_uses->hidden());

  // A tap this early ends the draw without a fire picture, so this branch must not wait for one.
  if (c.tap == Tap::TooSoon) {
    TapShoot();
  } else {
    Watch([this] { return Picture() == tie().fire; });
    // Removing the fixed extra leaves the varying part of the set wait, which must lie between its
    // two bounds.
    const double drawn = times.back() - times[1] - TieBreaker::kSetExtraSeconds;
    EXPECT_GE(drawn, TieBreaker::kSetMinSeconds - 0.11);
    EXPECT_LE(drawn, TieBreaker::kSetMaxSeconds + 0.11);
    if (c.tap == Tap::InTime) TapShoot();
  }
  Watch([this, &c] { return pictures.size() == c.pictures.size(); });
  if (c.tap == Tap::None) {
    EXPECT_NEAR(times.back() - times[2], TieBreaker::kFireWindowSeconds, 0.11);
  }
  const double result_at = times.back();
  // Later taps change nothing.
  TapShoot();
  // Also runs the late tap just scripted and fills hidden_at.
  Watch([this] { return !tie().IsActive(); });

  EXPECT_EQ(pictures, c.pictures);
  EXPECT_EQ(tie().DidCorrectClick(), c.correct);
  EXPECT_EQ(Stat(StatType::WinTies), c.correct ? 1 : 0);
  EXPECT_EQ(unlocks->evaluations, c.correct ? 1 : 0);
  EXPECT_EQ(indicator().player_current_action, c.player_indicated);
  EXPECT_EQ(indicator().enemy_current_action, c.enemy_indicated);
  EXPECT_NEAR(hidden_at - result_at, TieBreaker::kResultSeconds, 0.11);
  EXPECT_FALSE(tie().holder->active_self());

  // The plain duel then settles the tie as ever: nobody is hurt and the duel goes on.
  ASSERT_TRUE(WaitForPress());
  EXPECT_FALSE(controller().IsEncounterEnded());
  EXPECT_EQ(player().GetHearts(), 1);
  EXPECT_EQ(enemy().GetHearts(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Duel, TieBreakerTest,
    ::testing::Values(TieCase{"InTime",
                              Tap::InTime,
                              {"tie_ready", "tie_set", "tie_fire", "tie_boom"},
                              true,
                              A::Shoot,
                              A::None},
                      TieCase{"TooSoon",
                              Tap::TooSoon,
                              {"tie_ready", "tie_set", "tie_too_soon"},
                              false,
                              A::None,
                              A::Shoot},
                      TieCase{"NoTap",
                              Tap::None,
                              {"tie_ready", "tie_set", "tie_fire", "tie_too_late"},
                              false,
                              A::None,
                              A::Shoot}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::testing
