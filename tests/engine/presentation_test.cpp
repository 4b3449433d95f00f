/*
 * Checks the engine's presentation components, from text markup and animation to particles,
 * cameras and layout, by stepping a headless engine and reading their state back. Apart from the
 * markup table, a test creates game objects through engine(), adds a component, sets its public
 * fields and calls RunFrames(n), so expected values are frame counts turned into seconds at 60
 * frames a second. The animator and clip fixtures also collect callbacks in a vector, which lets a
 * test compare both the order and the number of events. Many frame counts stop short of a
 * threshold or run a little past it, so that rounding in the summed frame times does not decide
 * the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/presentation/presentation.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::HeadlessTest;
using corvane::testing::LogCapture;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::AnimatorTransition;
using engine::Color;
using engine::GameObject;
using engine::TextRun;
using engine::UIText;
using engine::Vec2;
using engine::Vec3;

// Seconds that one frame of RunFrames adds at time scale 1. Expected times are written as a frame
// count times this value, so they hold only while the headless engine steps at the same rate.
constexpr double kFrame = 1.0 / 60.0;

class PresentationTest : public HeadlessTest {};

// One row of the markup table: the label names the row in a failure, and runs is the expected
// split of text. PlainText() is checked against the same runs joined together, so a row needs no
// separate plain string.
struct MarkupCase {
  const char* label;
  std::string text;
  std::vector<TextRun> runs;
};

// Well-formed tags disappear and change the colour of what follows, while anything malformed stays
// in the text as typed. Colours form a stack: in the nested row the first close goes back from
// blue to red, and the second from red to the base colour. No run is produced for empty text,
// which is why two adjacent tags do not leave an empty entry behind.
TEST(UITextMarkup, SplitsTextIntoColouredRuns) {
  const Color base{1, 1, 1, 1};
  const Color red{1, 0, 0, 1};
  const Color blue{0, 0, 1, 1};
  // The alpha byte 80 in hex is 128, and colour channels are stored as byte / 255. Writing the
  // same division here lets the exact comparison of runs succeed.
  const Color half_green{0, 1, 0, 128 / 255.0f};
  const std::vector<MarkupCase> cases = {
      {"plain", "Draw!", {{"Draw!", base}}},
      {"empty", "", {}},
      {"one tag", "a<color=#FF0000>b</color>c", {{"a", base}, {"b", red}, {"c", base}}},
      {"lower-case hex", "<color=#ff0000>b</color>", {{"b", red}}},
      {"nested",
       "<color=#FF0000>r<color=#0000FF>b</color>r</color>x",
       {{"r", red}, {"b", blue}, {"r", red}, {"x", base}}},
      {"with alpha", "<color=#00FF0080>g", {{"g", half_green}}},
      {"unclosed colours the rest", "hi <color=#FF0000>there", {{"hi ", base}, {"there", red}}},
      {"open tags stack without closing",
       "<color=#FF0000>[gun]<color=#FFFFFF> drawn",
       {{"[gun]", red}, {" drawn", base}}},
      {"bad digit is literal", "<color=#GG0000>x", {{"<color=#GG0000>x", base}}},
      {"short hex is literal", "<color=#FFF>x", {{"<color=#FFF>x", base}}},
      {"unterminated tag is literal", "<color=#FF0000 x", {{"<color=#FF0000 x", base}}},
      {"unknown tag is literal", "<b>bold</b>", {{"<b>bold</b>", base}}},
      {"stray close is literal", "a</color>b", {{"a</color>b", base}}},
      {"lone angle bracket", "3 < 4", {{"3 < 4", base}}},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(UIText::ParseColorMarkup(c.text, base), c.runs);

    // The joined runs must equal PlainText(), so a recognised tag is missing from both and a
    // rejected one such as <b> is present in both.
    UIText label;
    label.text = c.text;
    std::string plain;
    for (const TextRun& run : c.runs) plain += run.text;
    EXPECT_EQ(label.PlainText(), plain);
  }
}

// Builds the small state machine the animator tests share. A state is name, length in seconds,
// loop flag and the state to go to at its end; a transition is source, trigger, target and
// condition, with an empty trigger where the condition alone decides. Shoot lasts 0.5 s, or 30
// frames, and then falls back to Idle, whereas Hit and Dead have no next state and hold their end.
// Changing a length here shifts the frame counts in the tests below.
std::shared_ptr<AnimatorController> DuelistController() {
  auto controller = std::make_shared<AnimatorController>();
  controller->states = {
      {"Idle", 1.0, true, std::nullopt},
      {"Shoot", 0.5, false, "Idle"},
      {"Hit", 0.25, false, std::nullopt},
      {"Dead", 1.0, false, std::nullopt},
      {"Cheer", 1.0, true, std::nullopt},
  };
  controller->transitions = {
      {"Idle", "Shoot", "Shoot", std::nullopt},
      {AnimatorTransition::kAnyState, "Hit", "Hit", std::nullopt},
      {"Idle", "", "Dead", AnimatorCondition::IfBool("Dead", true)},
      {AnimatorTransition::kAnyState, "", "Cheer", AnimatorCondition::IfInteger("Mood", 2)},
  };
  controller->default_state = "Idle";
  return controller;
}

// Gives a test one animator with the duelist controller and a log of the states entered. Nothing
// has been entered when the test body starts, because the default state waits for the first frame;
// a test that calls Play first therefore never sees an opening Idle in the log.
class AnimatorTest : public HeadlessTest {
 protected:
  AnimatorTest()
      : object(engine().CreateObject("Duelist")), animator(object.AddComponent<Animator>()) {
    animator.controller = DuelistController();
    animator.state_entered_event.Add(
        [this](const std::string& state) { entered.push_back(state); });
  }

  // Must stay declared before animator, since members are initialised in declaration order and
  // animator is created from this object.
  GameObject& object;
  Animator& animator;
  std::vector<std::string> entered;
};

// The first entry needs a frame, but re-enabling enters Idle inside SetActive(true), with no frame
// run in between. Deactivating drops the current state altogether, so the animator restarts from
// the default and does not resume Shoot.
TEST_F(AnimatorTest, EntersTheDefaultStateOnFirstAdvanceAndAgainAfterReEnable) {
  EXPECT_FALSE(animator.has_state());
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle"}));

  animator.SetTrigger("Shoot");
  RunFrames(1);
  object.SetActive(false);
  EXPECT_FALSE(animator.has_state());
  EXPECT_FALSE(animator.GetTrigger("Shoot"));
  object.SetActive(true);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Shoot", "Idle"}));
}

TEST_F(AnimatorTest, TriggerMovesOnceAndIsConsumed) {
  RunFrames(1);
  animator.SetTrigger("Shoot");
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState("Shoot"));
  EXPECT_FALSE(animator.GetTrigger("Shoot"));
  // The frame that takes a transition adds no time to the new state, so the clock reads exactly 0
  // here.
  EXPECT_DOUBLE_EQ(animator.state_time(), 0);

  // No way out of Shoot takes this trigger: it waits, and is used once Shoot has gone back to Idle.
  animator.SetTrigger("Shoot");
  // Ten frames are 0.17 s, well inside the 0.5 s of Shoot. The 25 that follow bring it to 35
  // frames, past the 30 at which Shoot ends, so Idle is reached and the waiting trigger fires
  // again.
  RunFrames(10);
  EXPECT_TRUE(animator.GetTrigger("Shoot"));
  RunFrames(25);
  EXPECT_TRUE(animator.IsInState("Shoot"));
  EXPECT_FALSE(animator.GetTrigger("Shoot"));
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Shoot", "Idle", "Shoot"}));

  animator.SetTrigger("Shoot");
  animator.ResetTrigger("Shoot");
  EXPECT_FALSE(animator.GetTrigger("Shoot"));
}

// A trigger from any state may lead back into the state already playing. The second Hit comes
// about 5 frames into a 15-frame state, and the reset clock together with the second log entry
// shows a real restart.
TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateIncludingItsTarget) {
  animator.Play("Shoot");
  animator.SetTrigger("Hit");
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState("Hit"));

  RunFrames(5);
  animator.SetTrigger("Hit");
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState("Hit"));
  EXPECT_DOUBLE_EQ(animator.state_time(), 0);
  EXPECT_EQ(entered, (std::vector<std::string>{"Shoot", "Hit", "Hit"}));
}

// A condition is tested as a level, not an edge: Dead is set early, has no effect during Shoot,
// and takes hold once Shoot has ended into Idle. Mood stays at 2 for ten frames, yet Cheer is
// logged once, so an any-state condition does not re-enter its own target as a trigger does.
TEST_F(AnimatorTest, ConditionTransitionsFireWhileTheyHoldWithoutReEntering) {
  RunFrames(1);
  animator.SetBool("Dead", true);
  animator.Play("Shoot");
  RunFrames(5);
  EXPECT_TRUE(animator.IsInState("Shoot")) << "the bool only leads out of Idle";
  RunFrames(30);
  EXPECT_TRUE(animator.IsInState("Dead"));

  animator.SetInteger("Mood", 1);
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState("Dead"));
  animator.SetInteger("Mood", 2);
  RunFrames(10);
  EXPECT_TRUE(animator.IsInState("Cheer"));
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Shoot", "Idle", "Dead", "Cheer"}));
}

TEST_F(AnimatorTest, StatesEndIntoTheirNextLoopOrHold) {
  animator.Play("Shoot");
  // 28 frames are 0.467 s of 0.5 s, giving a normalized time of 0.933. Three more make 0.517 s and
  // carry the animator over into Idle.
  RunFrames(28);
  EXPECT_TRUE(animator.IsInState("Shoot"));
  EXPECT_NEAR(animator.normalized_time(), 28 * kFrame / 0.5, 1e-9);
  RunFrames(3);
  EXPECT_TRUE(animator.IsInState("Idle"));

  // Starts at 0.9 of a 1 s loop; 12 frames add 0.2 s, and 1.1 s wraps to 0.1 s. Idle is already
  // playing, so this Play accounts for the second Idle in the log.
  animator.Play("Idle", 0.9);
  RunFrames(12);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_NEAR(animator.state_time(), 0.1, 1e-6);

  animator.Play("Hit");
  // 0.5 s is twice the length of Hit, so an unclamped normalized time would read 2, not 1.
  RunFrames(30);
  EXPECT_TRUE(animator.IsInState("Hit"));
  EXPECT_DOUBLE_EQ(animator.normalized_time(), 1);
  // A loop wrapping or a state holding its end is not an entry.
  EXPECT_EQ(entered, (std::vector<std::string>{"Shoot", "Idle", "Idle", "Hit"}));
}

// The second argument of Play is a fraction of the state's length, which for the 1 s Dead state is
// also its time in seconds. At speed 2, 14 frames count as 28 (0.467 s), and two more reach 32
// frames' worth, or 0.533 s, past the end of Shoot. Speed 0 holds the clock where it is.
TEST_F(AnimatorTest, PlayStartsAtNormalizedTimeAndSpeedScalesTime) {
  ASSERT_TRUE(animator.Play("Dead", 0.5));
  EXPECT_DOUBLE_EQ(animator.state_time(), 0.5);
  EXPECT_DOUBLE_EQ(animator.normalized_time(), 0.5);

  animator.speed = 2;
  animator.Play("Shoot");
  RunFrames(14);
  EXPECT_NEAR(animator.state_time(), 28 * kFrame, 1e-9);
  RunFrames(2);
  EXPECT_TRUE(animator.IsInState("Idle"));

  animator.speed = 0;
  const double frozen = animator.state_time();
  RunFrames(5);
  EXPECT_DOUBLE_EQ(animator.state_time(), frozen);
}

// Both animators share one controller object yet keep separate clocks, so the only relevant
// difference is use_unscaled_time. With the time scale at 0, six frames still add 0.1 s to the
// menu.
TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTimeIsStopped) {
  auto& menu = engine().CreateObject("Menu").AddComponent<Animator>();
  menu.controller = animator.controller;
  menu.use_unscaled_time = true;
  animator.Play("Dead");
  menu.Play("Dead");
  engine().time().set_time_scale(0);
  RunFrames(6);
  EXPECT_DOUBLE_EQ(animator.state_time(), 0);
  EXPECT_NEAR(menu.state_time(), 6 * kFrame, 1e-9);
}

TEST_F(AnimatorTest, StateHooksRunOnEntryAndMayRestartTheirOwnState) {
  int idle_entries = 0;
  // The hook calls Play on the state whose entry is being reported. It must not be called again
  // for that restart, or it would recurse without end; the count of 1 and the kept 0.25 s offset
  // check both sides.
  animator.OnStateEnter("Idle", [&](Animator& playing) {
    ++idle_entries;
    playing.Play("Idle", 0.25);
  });
  int shoot_entries = 0;
  const auto shoot_hook = animator.OnStateEnter("Shoot", [&](Animator&) { ++shoot_entries; });

  RunFrames(1);
  EXPECT_EQ(idle_entries, 1);
  EXPECT_DOUBLE_EQ(animator.state_time(), 0.25);

  animator.Play("Shoot");
  // The single count comes from the Play just above, with no frame run, so hooks fire inside Play
  // itself. After removal the second Play leaves the count alone.
  animator.RemoveStateHook(shoot_hook);
  animator.Play("Shoot");
  EXPECT_EQ(shoot_entries, 1);
}

TEST_F(AnimatorTest, UnknownNamesReadEmptyAndChangeNothing) {
  LogCapture log;
  // Puts the animator in Idle first, so that the failed Play can be seen to leave the current
  // state in place.
  RunFrames(1);
  EXPECT_FALSE(animator.GetTrigger("Nope"));
  EXPECT_FALSE(animator.GetBool("Nope"));
  EXPECT_EQ(animator.GetInteger("Nope"), 0);
  EXPECT_FALSE(animator.Play("Nope"));
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Nope"));
}

// Holds one clip player and a list of the events that fired. Clips are added by the test itself,
// since their lengths and looping are what varies.
class ClipPlayerTest : public HeadlessTest {
 protected:
  engine::ClipPlayer& player = engine().CreateObject("Button").AddComponent<engine::ClipPlayer>();
  std::vector<std::string> fired;

  // Registers an event that appends a label when the clip reaches the given time. The label is
  // captured by value because the handler runs long after the argument has gone.
  void Note(const std::string& clip, double time, const std::string& what) {
    player.AddClipEvent(clip, time, [this, what] { fired.push_back(what); });
  }
};

// Events are registered out of order on purpose and must fire by clip time. One frame covers time
// 0, 30 frames (0.5 s) pass 0.4, and 61 frames pass the end at 1.0, where a non-looping clip
// stops, keeps its length as its time and fires nothing more.
TEST_F(ClipPlayerTest, EventsFireOnceAsTheClipPassesThem) {
  player.AddClip("Press", 1.0);
  Note("Press", 1.0, "end");
  Note("Press", 0.0, "start");
  Note("Press", 0.4, "mid");
  ASSERT_TRUE(player.Play("Press"));

  RunFrames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
  RunFrames(29);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "mid"}));
  RunFrames(31);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "mid", "end"}));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_DOUBLE_EQ(player.time(), 1.0);
  RunFrames(10);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(ClipPlayerTest, LoopingClipFiresEachPass) {
  player.AddClip("Spin", 0.5, true);
  Note("Spin", 0.0, "top");
  Note("Spin", 0.25, "half");
  player.Play("Spin");
  RunFrames(70);  // 1.17 s: passes 0, 0.25, 0.5, 0.75, 1.0
  EXPECT_EQ(fired, (std::vector<std::string>{"top", "half", "top", "half", "top"}));
  EXPECT_TRUE(player.IsPlaying("Spin"));
  // Two whole passes of 0.5 s are taken off the 1.17 s played, which leaves about 0.167 s into the
  // third.
  EXPECT_NEAR(player.time(), 70 * kFrame - 1.0, 1e-9);
}

// Both events of A fall due at 0.1 s, and the first handler switches to B. The rest of A's events
// must be dropped even though they were due at the same moment, while B's event at time 0 still
// fires within the nine frames.
TEST_F(ClipPlayerTest, HandlerSwitchingClipsEndsTheOldClipsEvents) {
  player.AddClip("A", 1.0);
  player.AddClip("B", 1.0);
  player.AddClipEvent("A", 0.1, [this] { player.Play("B"); });
  Note("A", 0.1, "a, too late");
  Note("B", 0.0, "b");
  player.Play("A");
  RunFrames(9);
  EXPECT_TRUE(player.IsPlaying("B"));
  EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
}

// The new clip counts as the playing one from the moment of the call; the old one survives only as
// fading_from. Progress runs over the 0.5 s fade: 15 frames are 0.25 s, so 0.5, and at 31 frames
// the fade is over and progress rests at 1.
TEST_F(ClipPlayerTest, CrossFadeSwitchesAtOnceAndRecordsTheFade) {
  player.AddClip("Idle", 2.0, true);
  player.AddClip("Walk", 1.0, true);
  player.Play("Idle");
  RunFrames(10);
  ASSERT_TRUE(player.CrossFade("Walk", 0.5));
  EXPECT_TRUE(player.IsPlaying("Walk"));
  EXPECT_FALSE(player.IsPlaying("Idle"));
  EXPECT_EQ(player.fading_from(), "Idle");
  EXPECT_DOUBLE_EQ(player.time(), 0);
  EXPECT_DOUBLE_EQ(player.fade_progress(), 0);

  RunFrames(15);
  EXPECT_NEAR(player.fade_progress(), 0.5, 1e-9);
  RunFrames(16);
  EXPECT_FALSE(player.is_fading());
  EXPECT_DOUBLE_EQ(player.fade_progress(), 1);

  // The clip already playing goes on where it is.
  const double walked = player.time();
  player.Play("Walk");
  EXPECT_DOUBLE_EQ(player.time(), walked);
}

TEST_F(ClipPlayerTest, UnknownClipIsLoggedAndDefaultClipPlaysWhenEnabled) {
  LogCapture log;
  EXPECT_FALSE(player.Play("Missing"));
  EXPECT_FALSE(player.CrossFade("Missing", 0.2));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Missing"));

  GameObject& popup = engine().CreateObject("Popup");
  // The popup is made inactive before the component is added, so default_clip is already set when
  // activation looks for it. Playback then starts inside SetActive(true), without a frame.
  popup.SetActive(false);
  auto& intro = popup.AddComponent<engine::ClipPlayer>();
  intro.AddClip("Enter", 0.3);
  intro.default_clip = "Enter";
  popup.SetActive(true);
  EXPECT_TRUE(intro.IsPlaying("Enter"));
  popup.SetActive(false);
  EXPECT_FALSE(intro.IsPlaying());
}

class ParticleTest : public HeadlessTest {
 protected:
  // Makes a playing emitter with a rate in particles per second and a lifetime in seconds. A
  // lifetime of 10 outlasts the runs here, so the count equals what was emitted; a rate of 0
  // leaves only what Emit adds.
  engine::ParticleSystem& Make(float rate, float lifetime) {
    auto& system = engine().CreateObject("Smoke").AddComponent<engine::ParticleSystem>();
    system.emission_rate = rate;
    system.start_lifetime = lifetime;
    return system;
  }
};

// 60 frames at 30 a second give 30 particles. At double simulation speed 30 frames count as a full
// second and add another 30.
TEST_F(ParticleTest, EmitsAtItsRateOverTime) {
  auto& smoke = Make(30, 10);
  EXPECT_TRUE(smoke.is_playing()) << "plays on awake";
  RunFrames(60);
  EXPECT_EQ(smoke.particle_count(), 30);

  smoke.simulation_speed = 2;
  RunFrames(30);
  EXPECT_EQ(smoke.particle_count(), 60);
}

// Stopping ends emission at once, but IsAlive stays true while particles remain. With a lifetime
// of 0.5 s, the 31 frames after Stop outlast even the newest particle.
TEST_F(ParticleTest, StopEndsEmissionButStaysAliveUntilTheParticlesDie) {
  auto& smoke = Make(60, 0.5f);
  RunFrames(20);
  smoke.Stop();
  EXPECT_FALSE(smoke.is_playing());
  EXPECT_TRUE(smoke.IsAlive());
  const int out = smoke.particle_count();
  RunFrames(1);
  EXPECT_LE(smoke.particle_count(), out);
  RunFrames(30);
  EXPECT_EQ(smoke.particle_count(), 0);
  EXPECT_FALSE(smoke.IsAlive());
}

TEST_F(ParticleTest, EndDelayKeepsEmittingAfterStop) {
  auto& smoke = Make(60, 10);
  smoke.end_delay = 0.5f;
  RunFrames(10);
  smoke.Stop();
  EXPECT_TRUE(smoke.is_playing());
  EXPECT_TRUE(smoke.is_stopping());
  RunFrames(31);
  EXPECT_FALSE(smoke.is_playing());
  EXPECT_EQ(smoke.particle_count(), 40);
  RunFrames(10);
  EXPECT_EQ(smoke.particle_count(), 40);
}

TEST_F(ParticleTest, OneShotSystemStopsAfterItsDuration) {
  auto& burst = Make(60, 10);
  burst.loop = false;
  burst.duration = 0.5f;
  RunFrames(60);
  EXPECT_FALSE(burst.is_playing());
  EXPECT_TRUE(burst.IsAlive());
  // The emitter runs for 0.5 s of the full second, so 60 a second yields 30 particles, and their
  // 10 s lifetime keeps the system alive.
  EXPECT_EQ(burst.particle_count(), 30);
}

TEST_F(ParticleTest, BurstsAreCappedAndClearEmpties) {
  auto& sparks = Make(0, 10);
  sparks.Emit(300);
  EXPECT_EQ(sparks.particle_count(), engine::ParticleSystem::kDefaultMaxParticles);
  // 600 a second would add 10 particles a frame, so the unchanged count shows that the cap covers
  // steady emission as well as bursts.
  sparks.emission_rate = 600;
  RunFrames(5);
  EXPECT_EQ(sparks.particle_count(), engine::ParticleSystem::kDefaultMaxParticles);
  sparks.Clear();
  sparks.Stop();
  EXPECT_FALSE(sparks.IsAlive());
}

// Equal seeds give equal velocities particle by particle, and another seed gives a different first
// one. Spread applies to each axis separately: x lies around 0 and y around start_speed. After 30
// frames, position is velocity times 0.5 s, because the system sits at the origin and nothing else
// acts on the particles.
TEST_F(ParticleTest, SpreadIsSeededBoundedAndMovesParticles) {
  auto& a = Make(0, 10);
  auto& b = Make(0, 10);
  a.SetSeed(7);
  b.SetSeed(7);
  a.Emit(20);
  b.Emit(20);
  for (int i = 0; i < 20; ++i) {
    const auto& p = a.particles()[i];
    EXPECT_EQ(p.velocity, b.particles()[i].velocity);
    EXPECT_LE(std::abs(p.velocity.x), a.velocity_spread);
    EXPECT_LE(std::abs(p.velocity.y - a.start_speed), a.velocity_spread);
  }
  EXPECT_NE(a.particles()[0].velocity, a.particles()[1].velocity);

  b.SetSeed(8);
  b.Clear();
  b.Emit(1);
  EXPECT_NE(b.particles()[0].velocity, a.particles()[0].velocity);

  RunFrames(30);
  const auto& moved = a.particles()[0];
  EXPECT_NEAR(moved.age, 0.5, 1e-5);
  EXPECT_NEAR(moved.position.x, moved.velocity.x * 0.5f, 1e-4);
  EXPECT_NEAR(moved.position.y, moved.velocity.y * 0.5f, 1e-4);
}

// A trail of 0.1 s spans six frames, so at most seven points can be present, however long the
// bullet flies. The newest sits at the bullet's position, x = 30 after 30 steps of 1.
TEST_F(PresentationTest, TrailRecordsRecentPositionsOnly) {
  GameObject& bullet = engine().CreateObject("Bullet");
  auto& trail = bullet.AddComponent<engine::TrailRenderer>();
  trail.time = 0.1f;
  for (int frame = 0; frame < 30; ++frame) {
    bullet.transform().position.x += 1;
    RunFrames(1);
  }
  ASSERT_FALSE(trail.points().empty());
  EXPECT_LE(trail.points().size(), 7u);
  EXPECT_EQ(trail.points().back().position, (Vec3{30, 0, 0}));
  EXPECT_LT(trail.points().front().age, 0.1f);

  RunFrames(6);
  EXPECT_EQ(trail.points().size(), 1u) << "a still object keeps one point";
  trail.Clear();
  // Emission goes off before the next frame, so the cleared trail gets no new point from the
  // object's current position.
  trail.emitting = false;
  RunFrames(1);
  EXPECT_TRUE(trail.points().empty());
}

// The button's world position is 10 + 2 * 1 = 12 by 0 + 2 * 1 = 2, and its world scale is 2 by 1.
// The scaled offset moves the centre to (13, 2), and the scaled size is 4 by 2, giving (11, 1) to
// (15, 3). A point on the edge counts as inside.
TEST_F(PresentationTest, ColliderBoundsFollowWorldPositionAndScale) {
  GameObject& panel = engine().CreateObject("Panel");
  panel.transform().position = {10, 0, 0};
  panel.transform().scale = {2, 2, 1};
  GameObject& button = engine().CreateObject("Button", &panel);
  button.transform().position = {1, 1, 0};
  button.transform().scale = {1, 0.5f, 1};
  auto& box = button.AddComponent<engine::BoxCollider2D>();
  box.offset = {0.5f, 0};
  box.size = {2, 2};

  const engine::Bounds2D bounds = box.Bounds();
  EXPECT_EQ(bounds.min, (Vec2{11, 1}));
  EXPECT_EQ(bounds.max, (Vec2{15, 3}));
  EXPECT_TRUE(bounds.Contains({11, 1}));
  EXPECT_TRUE(bounds.Contains({13, 2}));
  EXPECT_FALSE(bounds.Contains({15.01f, 2}));
  EXPECT_FALSE(bounds.Contains({13, 0.99f}));

  // The world x scale is now -2, so the offset becomes -1 and the centre 11, while the width must
  // stay positive: 9 to 13. No frame is run, so Bounds() works from the current transforms.
  button.transform().scale = {-1, 0.5f, 1};  // mirrored: same box, offset to the other side
  EXPECT_EQ(box.Bounds().min, (Vec2{9, 1}));
  EXPECT_EQ(box.Bounds().max, (Vec2{13, 3}));
}

// Provides a tagged main camera placed off the origin, so that a conversion which forgot the
// camera's position would give wrong numbers.
class CameraTest : public HeadlessTest {
 protected:
  CameraTest()
      : rig(engine().CreateObject("Main Camera")), camera(rig.AddComponent<engine::Camera>()) {
    rig.set_tag(engine::Camera::kMainCameraTag);
    rig.transform().position = {3, -2, -10};
  }

  GameObject& rig;
  engine::Camera& camera;
};

// The lookup passes over a camera without the tag, one whose component is disabled and one whose
// object is inactive, and gives null when none is left.
TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
  GameObject& untagged = engine().CreateObject("Other");
  untagged.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(engine()), &camera);

  camera.set_enabled(false);
  EXPECT_EQ(engine::Camera::main(engine()), nullptr);
  GameObject& spare = engine().CreateObject("Spare");
  spare.set_tag(engine::Camera::kMainCameraTag);
  auto& second = spare.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(engine()), &second);
  spare.SetActive(false);
  EXPECT_EQ(engine::Camera::main(engine()), nullptr);
}

// The view is 10 units high, so its half width is 5 * 0.45 = 2.25. Around the camera at (3, -2)
// that gives x from 0.75 to 5.25 and y from -7 to 3, with screen (0, 0) at the bottom left.
TEST_F(CameraTest, ScreenToWorldOnAPortraitScreen) {
  ASSERT_EQ(engine().screen_size(), (Vec2{1080, 2400}));
  EXPECT_FLOAT_EQ(camera.aspect(), 0.45f);
  struct Case {
    Vec2 screen;
    Vec2 world;
  };
  const std::vector<Case> cases = {
      {{540, 1200}, {3, -2}},
      {{0, 0}, {0.75f, -7}},
      {{1080, 2400}, {5.25f, 3}},
      {{0, 2400}, {0.75f, 3}},
      {{1080, 0}, {5.25f, -7}},
  };
  for (const Case& c : cases) {
    const Vec2 world = camera.ScreenToWorld(c.screen);
    EXPECT_NEAR(world.x, c.world.x, 1e-5) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(world.y, c.world.y, 1e-5) << c.screen.x << "," << c.screen.y;
    const Vec2 back = camera.WorldToScreen(world);
    // One unit is 240 pixels here, so a tiny rounding error in world units grows on the way back,
    // hence the looser tolerance.
    EXPECT_NEAR(back.x, c.screen.x, 1e-2);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2);
  }
  const engine::Bounds2D view = camera.ViewBounds();
  EXPECT_NEAR(view.min.x, 0.75f, 1e-5);
  EXPECT_NEAR(view.max.y, 3, 1e-5);
}

TEST_F(CameraTest, ShakeOffsetMovesTheViewNotTheTransform) {
  auto& shake = rig.AddComponent<engine::CameraShake>();
  shake.Shake(4, 10, 0, 1);
  RunFrames(5);
  const Vec2 offset = shake.offset().xy();
  // Without this check, a shake that produced no offset would let the comparisons below pass for
  // nothing.
  ASSERT_NE(offset, (Vec2{0, 0}));
  const Vec2 centre = camera.ScreenToWorld({540, 1200});
  EXPECT_NEAR(centre.x, 3 + offset.x, 1e-5);
  EXPECT_NEAR(centre.y, -2 + offset.y, 1e-5);
  EXPECT_EQ(rig.transform().position, (Vec3{3, -2, -10}));
}

class CameraShakeTest : public HeadlessTest {
 protected:
  engine::CameraShake& Make(const std::string& name) {
    return engine().CreateObject(name).AddComponent<engine::CameraShake>();
  }
};

// Shake takes magnitude, roughness, fade-in and fade-out. A shake's wobble depends on its place
// within the component, which is why the second one needs a silent shake ahead of it to match. All
// real shakes outlast the 20 frames (0.33 s), and the last check confirms that the added shake
// contributes something.
TEST_F(CameraShakeTest, OverlappingShakesSum) {
  auto& first = Make("First");
  auto& second = Make("Second");
  auto& both = Make("Both");
  first.Shake(2, 8, 0.1f, 0.5f);
  second.Shake(0, 1, 0, 10);  // silent, so the next one is this component's second instance too
  second.Shake(1, 3, 0, 0.8f);
  both.Shake(2, 8, 0.1f, 0.5f);
  both.Shake(1, 3, 0, 0.8f);
  EXPECT_EQ(both.shake_count(), 2);
  for (int frame = 0; frame < 20; ++frame) {
    RunFrames(1);
    const Vec3 sum = first.offset() + second.offset();
    EXPECT_NEAR(both.offset().x, sum.x, 1e-6);
    EXPECT_NEAR(both.offset().y, sum.y, 1e-6);
    EXPECT_NEAR(both.offset().z, sum.z, 1e-6);
  }
  EXPECT_NE(both.offset(), first.offset());
}

// Fade-in and fade-out total 0.3 s, or 18 frames: the shake is still counted at frame 17 and gone
// by frame 20, with its offsets back at exactly zero. With magnitude 2 the bound for an axis is
// 0.5 * 2 * 0.15 = 0.15.
TEST_F(CameraShakeTest, FadesInThenOutAndIsRemoved) {
  auto& shake = Make("Camera");
  const float magnitude = 2;
  shake.Shake(magnitude, 5, 0.1f, 0.2f);
  float largest = 0;
  for (int frame = 0; frame < 17; ++frame) {
    RunFrames(1);
    EXPECT_EQ(shake.shake_count(), 1) << frame;
    const Vec3 offset = shake.offset();
    // Each axis wobbles within half the magnitude, scaled by the influence.
    const float bound = 0.5f * magnitude * 0.15f + 1e-6f;
    EXPECT_LE(std::abs(offset.x), bound);
    EXPECT_LE(std::abs(offset.y), bound);
    largest = std::max(largest, std::abs(offset.x) + std::abs(offset.y));
  }
  EXPECT_GT(largest, 0);
  RunFrames(3);
  EXPECT_EQ(shake.shake_count(), 0);
  EXPECT_EQ(shake.offset(), (Vec3{0, 0, 0}));
  EXPECT_EQ(shake.rotation_offset(), (Vec3{0, 0, 0}));
}

// No seed is passed, so equal arguments must be enough to reproduce a shake, and doubling the
// roughness must change it.
TEST_F(CameraShakeTest, SameShakesGiveSameOffsets) {
  auto& a = Make("A");
  auto& b = Make("B");
  auto& rougher = Make("C");
  a.Shake(1, 6, 0.05f, 1);
  b.Shake(1, 6, 0.05f, 1);
  rougher.Shake(1, 12, 0.05f, 1);
  RunFrames(12);
  EXPECT_EQ(a.offset(), b.offset());
  EXPECT_EQ(a.rotation_offset(), b.rotation_offset());
  EXPECT_NE(a.offset(), rougher.offset());
}

// A copy takes over plain settings, animator parameters and clips, and shares the same controller
// object. Hooks and clip events stay with the original, whose lambdas here refer to local
// counters.
TEST_F(PresentationTest, TemplateCopiesTakeSettingsButNotListeners) {
  GameObject& prefab = engine().CreateObject("Prefab");
  prefab.SetActive(false);
  auto& animator = prefab.AddComponent<Animator>();
  animator.controller = DuelistController();
  animator.speed = 2;
  animator.SetInteger("Mood", 1);
  int hook_calls = 0;
  animator.OnStateEnter("Idle", [&](Animator&) { ++hook_calls; });
  auto& clips = prefab.AddComponent<engine::ClipPlayer>();
  clips.AddClip("Pop", 0.5);
  int clip_events = 0;
  clips.AddClipEvent("Pop", 0, [&] { ++clip_events; });
  auto& sprite = prefab.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = "badge";
  sprite.sorting_order = 3;

  GameObject& copy = engine().Instantiate(prefab);
  auto* const animator_copy = copy.GetComponent<Animator>();
  auto* const clips_copy = copy.GetComponent<engine::ClipPlayer>();
  auto* const sprite_copy = copy.GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(animator_copy && clips_copy && sprite_copy);
  EXPECT_NE(animator_copy, &animator);
  EXPECT_EQ(animator_copy->controller, animator.controller);
  EXPECT_EQ(animator_copy->speed, 2);
  EXPECT_EQ(animator_copy->GetInteger("Mood"), 1);
  // The copy is in Idle before any frame, although the prefab is inactive, so it has already
  // entered its default state. That makes the zero hook count below meaningful.
  EXPECT_TRUE(animator_copy->IsInState("Idle"));
  EXPECT_EQ(hook_calls, 0);

  ASSERT_TRUE(clips_copy->Play("Pop"));
  RunFrames(1);
  EXPECT_EQ(clip_events, 0);
  EXPECT_EQ(sprite_copy->sprite, "badge");
  EXPECT_EQ(sprite_copy->sorting_order, 3);
  EXPECT_EQ(sprite_copy->sorting_layer, "Default");
}

// A child is placed at the negative padding, then one height plus spacing lower than the last: -1,
// -1 - 2.5 = -3.5, then -6. Inactive children take no slot and keep their position, here 42.
TEST_F(PresentationTest, VerticalLayoutStacksActiveChildrenOncePerMark) {
  GameObject& list = engine().CreateObject("List");
  GameObject& first = engine().CreateObject("First", &list);
  GameObject& hidden = engine().CreateObject("Hidden", &list);
  GameObject& last = engine().CreateObject("Last", &list);
  hidden.SetActive(false);
  hidden.transform().position.y = 42;
  auto& layout = list.AddComponent<engine::VerticalLayout>();
  layout.padding_top = 1;
  layout.spacing = 0.5f;
  layout.child_height = 2;

  RunFrames(1);
  EXPECT_EQ(layout.rebuild_count(), 1);
  EXPECT_FLOAT_EQ(first.transform().position.y, -1);
  EXPECT_FLOAT_EQ(last.transform().position.y, -3.5f);
  EXPECT_FLOAT_EQ(hidden.transform().position.y, 42);

  hidden.SetActive(true);
  layout.MarkForRebuild();
  layout.MarkForRebuild();
  EXPECT_FLOAT_EQ(last.transform().position.y, -3.5f) << "waits for the late update";
  // Two marks lead to one rebuild, and the second frame adds none, so the total goes from 1 to 2.
  RunFrames(2);
  EXPECT_EQ(layout.rebuild_count(), 2);
  EXPECT_FLOAT_EQ(hidden.transform().position.y, -3.5f);
  EXPECT_FLOAT_EQ(last.transform().position.y, -6);
}

}  // namespace
