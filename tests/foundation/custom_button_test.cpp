/*
 * Drives buttons with scripted touches, mouse moves and keys, and checks in which frame a click
 * comes, which sounds play and in what order the events arrive. A test builds its button with
 * MakeButton, queues input for numbered frames through script(), then advances the engine with
 * RunFrames. Input must be queued before the frame it is meant for, and the checks read state
 * between or after those runs. Handlers on the button write into local variables of the test, so
 * these have to outlive every frame that can still click.
 */
#include "foundation/ui/custom_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/ui/animated_button.h"
#include "foundation/ui/interactable_button.h"
#include "foundation/ui/interactable_button_sabar.h"
#include "foundation/ui/toggle_button.h"
#include "tests/foundation/ui_test_scene.h"

namespace corvane {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using Strings = std::vector<std::string>;

// Writes its hook down next to the events, so the order of a click reads as one list.
class LoggingButton : public CustomButton {
 public:
  // Borrowed, not owned: the vector must live as long as the button can click. Null by default, so
  // a test that doesn't compare the order can leave it unset.
  Strings* log = nullptr;
  void OnClick() override {
    if (log != nullptr) log->push_back("OnClick");
  }
};

// Audio is added in the constructor, before a button exists, because several tests compare the
// whole list from Sounds().
class CustomButtonTest : public testing::UiTest {
 protected:
  CustomButtonTest() { AddAudio(); }

  // A 2 x 2 button centred on the origin (its box runs from -1 to 1 on both axes).
  template <class T = LoggingButton>
  T& MakeButton(const std::function<void(T&)>& setup = {}) {
    engine::GameObject& object = engine().CreateObject("button");
    // The depth of 5 is deliberately not 0: the depth test expects the button to have moved to 0
    // after its first frames.
    object.transform().position = {0, 0, 5};
    object.AddComponent<engine::BoxCollider2D>().size = {2, 2};
    T& button = object.AddComponent<T>();
    // Setup runs before the next RunFrames, so a key, click type or disabled state is in place
    // when the button starts. An empty function means the defaults.
    if (setup) setup(button);
    return button;
  }

  // The frame (counted from `first`) of every click_event.
  static void RecordClicks(CustomButton& button, std::vector<std::int64_t>& frames,
                           std::int64_t first) {
    // Frames are counted from 1: with `first` at 40, a click in engine frame 42 is recorded as 3.
    // The handler keeps a reference to `frames`, so the vector must outlive the button's last
    // click.
    button.click_event.Add([&frames, first](CustomButton& clicked) {
      frames.push_back(clicked.engine().time().frame_count() - first + 1);
    });
  }
};

// One row of the click table. The script receives a function that turns a frame of the case into
// an engine frame, so a row can count from 1 however many frames earlier rows used. Empty
// click_frames or sounds mean that none may occur.
struct ClickCase {
  const char* name;
  std::function<void(LoggingButton&)> setup;
  std::function<void(engine::ScriptedInput&, const std::function<std::int64_t(int)>&)> script;
  std::vector<std::int64_t> click_frames;
  Strings sounds;
};

TEST_F(CustomButtonTest, ClicksFollowTheTouchAndTheKey) {
  const auto at = [](Vec2 world) { return Screen(world); };
  // Begins in frame 1 and ends in frame 3, so the recorded frame tells the two click types apart:
  // 3 for a click on release, 1 for a click as the touch begins.
  const auto tap = [at](Vec2 world) {
    return [at, world](engine::ScriptedInput& s, const auto& f) {
      s.Touch(f(1), 0, TouchPhase::Began, at(world));
      s.Touch(f(3), 0, TouchPhase::Ended, at(world));
    };
  };
  const std::vector<ClickCase> cases = {
      {"heavy tap clicks on release", {}, tap({0.5f, -0.5f}), {3}, {}},
      {"the box's edge counts as inside", {}, tap({1, 1}), {3}, {}},
      {"heavy: off and back again never clicks",
       {},
       [at](engine::ScriptedInput& s, const auto& f) {
         // x = 3 lies outside the box, which ends at 1. Leaving it gives up the click for the rest
         // of this touch, even though the release in frame 4 is inside again.
         s.Touch(f(1), 0, TouchPhase::Began, at({0, 0}));
         s.Touch(f(2), 0, TouchPhase::Moved, at({3, 0}));
         s.Touch(f(3), 0, TouchPhase::Moved, at({0, 0}));
         s.Touch(f(4), 0, TouchPhase::Ended, at({0, 0}));
       },
       {},
       {}},
      {"heavy: a touch that starts outside never clicks",
       {},
       [at](engine::ScriptedInput& s, const auto& f) {
         // Only the start is outside here; the release is at the centre, so a check of the release
         // position alone would wrongly click.
         s.Touch(f(1), 0, TouchPhase::Began, at({3, 0}));
         s.Touch(f(2), 0, TouchPhase::Moved, at({0, 0}));
         s.Touch(f(3), 0, TouchPhase::Ended, at({0, 0}));
       },
       {},
       {}},
      {"heavy: a held mouse released on the button clicks",
       [](LoggingButton& b) { b.play_generic_audio = true; },
       [at](engine::ScriptedInput& s, const auto& f) {
         // The pointer moves while held but stays inside the box, so the release in frame 5
         // clicks. It is also the row that expects the ordinary click sound.
         s.MouseDown(f(1), at({0, 0}));
         s.MouseMove(f(3), at({0.5f, 0.5f}));
         s.MouseUp(f(5), at({0.5f, 0.5f}));
       },
       {5},
       {"gen_click"}},
      {"light clicks once, as the touch begins",
       [](LoggingButton& b) { b.SetClickType(ClickType::Light); },
       tap({0, 0}),
       {1},
       {}},
      {"a touch beginning in an unclickable box does nothing",
       [](LoggingButton& b) {
         // The point (0.5, 0.5) is well within the button's own box, so the unclickable box is
         // what stops this tap.
         b.SetUnclickableBounds({{0.5f, 0.5f, 0}, {0.25f, 0.25f, 1}});
       },
       tap({0.5f, 0.5f}),
       {},
       {}},
      {"disabled: the error sound and no event",
       [](LoggingButton& b) {
         // A disabled button still reacts to the tap with a sound, but none of its click events
         // may fire.
         b.SetEnabled(false);
         b.play_generic_audio = true;
       },
       tap({0, 0}),
       {},
       {"error_button"}},
      {"its key clicks; other keys do not",
       [](LoggingButton& b) { b.key_to_activate = engine::key::Space; },
       [](engine::ScriptedInput& s, const auto& f) {
         // Tab comes one frame before Space, so a button that took any key would record 2 as well
         // as 3.
         s.Key(f(2), engine::key::Tab);
         s.Key(f(3), engine::key::Space);
       },
       {3},
       {}},
      {"a button without a key ignores every key",
       {},
       [](engine::ScriptedInput& s, const auto& f) { s.Key(f(1), engine::key::Space); },
       {},
       {}},
      {"disabled: its key gives the error sound",
       [](LoggingButton& b) {
         // Unlike the tap on a disabled button, this row does not set play_generic_audio, and the
         // error sound is still expected.
         b.key_to_activate = engine::key::E;
         b.SetEnabled(false);
       },
       [](engine::ScriptedInput& s, const auto& f) { s.Key(f(1), engine::key::E); },
       {},
       {"error_button"}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingButton& button = MakeButton<LoggingButton>(c.setup);
    RunFrames(1);  // the button starts
    // Taken after the start frame, so frame 1 of the case is the next one to run. If the count is
    // 31 here, `first` is 32 and f(3) is 34.
    const std::int64_t first = engine().time().frame_count() + 1;
    std::vector<std::int64_t> clicks;
    RecordClicks(button, clicks, first);
    Strings everything;
    button.double_click_event.Add([&](CustomButton&) { everything.push_back("double"); });
    button.post_click_event.Add([&](CustomButton&) { everything.push_back("post"); });
    // Drops the sounds of earlier rows; without this, Sounds() would hold them too.
    backend().recorder().ClearRecords();
    c.script(script(), [first](int frame) { return first + frame - 1; });
    // Eight frames reach past the latest scripted input, which is in frame 5.
    RunFrames(8);
    EXPECT_EQ(clicks, c.click_frames);
    EXPECT_EQ(Sounds(), c.sounds);
    // Each click should add exactly one "post". A stray double click would add an entry and make
    // the sizes differ.
    EXPECT_EQ(everything.size(), clicks.size()) << "post_click_event follows every click";
    // The handlers refer to `clicks` and `everything`, which end with this pass of the loop, so
    // the button must go first. It would also sit in the same place as the next row's button.
    engine().Destroy(button.game_object());
    RunFrames(30);  // the button is gone and the double-click window has passed
  }
}

TEST_F(CustomButtonTest, EventsComeInOrderAndEachClickRestartsTheDoubleClickWindow) {
  Strings log;
  LoggingButton& button = MakeButton<LoggingButton>([&](LoggingButton& b) {
    b.log = &log;
    b.key_to_activate = engine::key::Space;
  });
  button.click_event.Add([&](CustomButton&) { log.push_back("click"); });
  button.double_click_event.Add([&](CustomButton&) { log.push_back("double"); });
  button.post_click_event.Add([&](CustomButton&) { log.push_back("post"); });
  // At 60 frames a second the gaps are 12, 15 and 24 frames. The third press comes 450 ms after
  // the first but still counts as double, because the window runs from the second. The fourth
  // comes 400 ms after the third, which is too late.
  script().Key(2, engine::key::Space);
  script().Key(14, engine::key::Space);  // 200 ms later
  script().Key(29, engine::key::Space);  // 250 ms later
  script().Key(53, engine::key::Space);  // 400 ms later
  RunFrames(60);
  // The double click sits between click_event and the OnClick hook, and post_click_event closes
  // every group.
  EXPECT_EQ(log, (Strings{"click", "OnClick", "post",            //
                          "click", "double", "OnClick", "post",  //
                          "click", "double", "OnClick", "post",  //
                          "click", "OnClick", "post"}));
}

TEST_F(CustomButtonTest, ReleaseFlagPressStateAndDepth) {
  CustomButton& button = MakeButton<CustomButton>([](CustomButton& b) {
    b.button_animation = true;
    b.key_to_activate = engine::key::Space;
  });
  auto& animator = button.game_object().AddComponent<engine::Animator>();
  std::vector<bool> released;
  // Read inside the handler, because the flag describes the click being reported: true for the
  // touch released in frame 3, false for the key in frame 4.
  button.click_event.Add([&](CustomButton& b) { released.push_back(b.IsReleased()); });
  script().Touch(1, 0, TouchPhase::Began, Screen({0, 0}));
  script().Touch(3, 0, TouchPhase::Ended, Screen({0, 0}));
  script().Key(4, engine::key::Space);
  // Stops between the touch's start in frame 1 and its end in frame 3, while the button is held
  // down.
  RunFrames(2);
  EXPECT_EQ(button.game_object().world_position().z, 0) << "buttons move to depth 0";
  EXPECT_TRUE(button.IsPressed());
  EXPECT_TRUE(animator.GetBool(CustomButton::kPressedParameter));
  RunFrames(2);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(animator.GetBool(CustomButton::kPressedParameter));
  EXPECT_EQ(released, (std::vector<bool>{true, false}));
  EXPECT_FALSE(button.IsReleased());
}

TEST_F(CustomButtonTest, UpdateIdLayerMovesTheListenersButNotTheButtonsLayer) {
  CustomButton& button = MakeButton<CustomButton>();
  EXPECT_EQ(input->current_top_ui_layer, 0);
  // No frame has run yet, so the listeners are registered as soon as the component is added. The
  // call moves them to layer 4 and leaves ui_layer at -1.
  button.UpdateIdLayer(4);
  EXPECT_EQ(input->current_top_ui_layer, 4);
  EXPECT_EQ(button.ui_layer, -1);
  // Hiding and showing registers the listeners again from the unchanged ui_layer, so the top layer
  // falls back to 0. The single key listener shows that the old one was taken out and not doubled.
  button.game_object().SetActive(false);
  button.game_object().SetActive(true);
  EXPECT_EQ(input->current_top_ui_layer, 0);
  EXPECT_EQ(input->key_input_listeners.size(), 1u);
}

TEST_F(CustomButtonTest, AClickSourceHearsTheClick) {
  CustomButton& button =
      MakeButton<CustomButton>([](CustomButton& b) { b.key_to_activate = engine::key::Space; });
  ClickSource& source = button;
  int heard = 0;
  const auto id = source.AddClickListener([&] { ++heard; });
  script().Key(1, engine::key::Space);
  script().Key(30, engine::key::Space);
  // Frame 1 holds the first press. The listener is removed after frame 2, and the next 30 frames
  // cover the second press in frame 30, which must go unheard.
  RunFrames(2);
  source.RemoveClickListener(id);
  RunFrames(30);
  EXPECT_EQ(heard, 1);
}

TEST_F(CustomButtonTest, ToggleListenersAfterTheClickSeeTheFlippedState) {
  auto& toggle = MakeButton<ToggleButton>([](ToggleButton& b) {
    b.key_to_activate = engine::key::Space;
    b.on_sprite = "on";
    b.off_sprite = "off";
  });
  auto& renderer = toggle.game_object().AddComponent<engine::SpriteRenderer>();
  toggle.sprite_renderer = renderer;
  std::vector<bool> before;
  std::vector<bool> after;
  // The same click is seen from both sides of the flip: click_event still reads the old state,
  // post_click_event the new one.
  toggle.click_event.Add([&](CustomButton&) { before.push_back(toggle.IsToggled()); });
  toggle.post_click_event.Add([&](CustomButton&) { after.push_back(toggle.IsToggled()); });
  script().Key(1, engine::key::Space);
  RunFrames(1);
  EXPECT_EQ(before, (std::vector<bool>{false}));
  EXPECT_EQ(after, (std::vector<bool>{true}));
  EXPECT_EQ(renderer.sprite, "on");

  toggle.startON = true;
  // The key press left the toggle on. It is switched off first, as otherwise the last check would
  // pass without startON doing anything.
  toggle.SetOn(false);
  toggle.game_object().SetActive(false);
  toggle.game_object().SetActive(true);
  EXPECT_TRUE(toggle.IsToggled()) << "startON turns it on at every showing";
}

TEST_F(CustomButtonTest, InteractableButtonsSwitchWithLampSoundsAndAddOns) {
  auto& lamp = MakeButton<InteractableButton>(
      [](InteractableButton& b) { b.key_to_activate = engine::key::Space; });
  auto& addon = engine().CreateObject("glow");
  lamp.addons_on_active.push_back(addon);
  auto& renderer = lamp.game_object().AddComponent<engine::SpriteRenderer>();
  lamp.render = renderer;
  lamp.on = "lit";
  lamp.off = "dark";
  // Both buttons listen to Space, so one press switches both and the sound list shows which of
  // them is heard.
  auto& quiet = MakeButton<InteractableButtonSabar>(
      [](InteractableButtonSabar& b) { b.key_to_activate = engine::key::Space; });
  RunFrames(1);
  EXPECT_FALSE(addon.active_self());
  EXPECT_EQ(renderer.sprite, "dark");

  script().Key(2, engine::key::Space);
  // Frame 20 lies outside the next RunFrames(1), which plays frame 2 alone, so the lit state can
  // be checked before the second press turns it off.
  script().Key(20, engine::key::Space);
  RunFrames(1);
  EXPECT_TRUE(lamp.offon);
  EXPECT_TRUE(quiet.offon);
  EXPECT_TRUE(addon.active_self());
  EXPECT_EQ(renderer.sprite, "lit");
  RunFrames(20);
  EXPECT_FALSE(lamp.offon);
  EXPECT_FALSE(addon.active_self());
  EXPECT_EQ(Sounds(), (Strings{"lamp_on", "lamp_off"})) << "the Sabar kind is silent";
}

TEST_F(CustomButtonTest, AnimatedButtonPlaysOneOfItsClipsAndReportsAnEmptyList) {
  auto& animated =
      MakeButton<AnimatedButton>([](AnimatedButton& b) { b.key_to_activate = engine::key::Space; });
  auto& player = animated.game_object().AddComponent<engine::ClipPlayer>();
  player.AddClip("wiggle", 1.0);
  player.AddClip("bounce", 1.0);
  animated.anim = player;
  animated.animation_name = {"wiggle", "bounce"};
  script().Key(1, engine::key::Space);
  RunFrames(1);
  // Either clip is accepted, since the test does not fix which one is picked.
  EXPECT_TRUE(player.IsPlaying("wiggle") || player.IsPlaying("bounce"));

  testing::LogCapture log;
  // Emptied after a working press, so the error comes from the list alone. Two presses follow, and
  // together they may log a single error.
  animated.animation_name.clear();
  script().Key(2, engine::key::Space);
  script().Key(30, engine::key::Space);
  RunFrames(30);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "one error, naming the list";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "animation_name"));
}

}  // namespace
}  // namespace corvane
