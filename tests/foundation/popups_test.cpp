/*
 * Checks three pieces of on-screen UI against scripted input: the slice transition that covers and
 * reveals a scene, the one-button popup and the dialog box. Their fixtures build the object with
 * clips, buttons and sprites wired by hand; a test then schedules taps or keys for given frames,
 * runs up to them and reads the input lock, the recorded sounds or the playing clip. Frames last a
 * sixtieth of a second, so times turn into frame counts, and several checks sit just before and
 * just after a deadline. Objects expected to vanish are watched through an engine::Ref, which
 * reads false once they are destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/presentation/animator.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/map_start_up_flag.h"
#include "foundation/ui/one_button_popup_controller.h"
#include "foundation/ui/slice_transition_controller.h"
#include "foundation/ui/text_box_controller.h"
#include "tests/foundation/ui_test_scene.h"

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

// A run at a given stage of a wanted of `encounters` fights, standing in for the wanted run
// controller; the slice transition asks only for where the run stands.
class FakeRun : public engine::Component, public WantedControllerInterface {
 public:
  // Counts from 1, so with five encounters stage 5 is the boss.
  int stage = 1;
  int encounters = 5;
  // Reaches the controller through the name GetWantedType returns, which is how the third tutorial
  // is recognised.
  bool tutorial_three = false;

  bool IsBossBattle() const override { return stage == encounters; }
  int GetOnlyEnemiesCount() const override { return encounters; }
  int GetStage() const override { return stage; }
  std::string GetWantedType() const override {
    return tutorial_three ? "TutorialThree" : "BanjoOne";
  }

  // Fixed answers from here on fill the rest of the interface; the tests vary the stage and
  // tutorial_three instead.
  bool IsSpecificBossBattle() const override { return false; }
  bool IsMerchant() const override { return false; }
  const std::vector<EnemyConfig>& GetWantedEnemies() const override { return enemies_; }
  bool GetWantedEnemiesIsRandomOrder() const override { return false; }
  const EnemyConfig& GetWantedBoss() const override { return boss_; }
  std::string GetChapterType() const override { return "Banjo"; }
  int GetEnemyHpForCurrentStage() const override { return 3; }
  float GetFavorThePlayerPct() const override { return 0; }
  int LoadPlayerHealth() const override { return 3; }
  void SavePlayerHealth(int) override {}
  void DoPlayerWinPreReward(const std::string&, EnemyType) override {}
  void DoPlayerWin() override {}
  void DoPlayerRevive() override {}
  void DoPlayerDeath(bool) override {}
  void GoToMapScene(bool) override {}

 private:
  // Two getters return references, so what they refer to has to live in the object.
  std::vector<EnemyConfig> enemies_;
  EnemyConfig boss_;
};

class TransitionTest : public testing::UiTest {
 protected:
  TransitionTest() { AddAudio(); }

  // Opens `scene` with a slice transition (and whatever `setup` adds) and runs its first frame.
  SliceTransitionController& Open(
      const std::string& scene,
      std::function<void(engine::Engine&, SliceTransitionController&)> setup = {}) {
    // Setup is captured by value because the engine keeps the builder and runs it at the load
    // below, not here.
    engine().RegisterScene(scene, [setup](engine::Engine& live) {
      engine::GameObject& object =
          live.CreateObject(std::string(SliceTransitionController::kObjectName));
      // The controller's `anim` is not set here, yet Playing reads through it: the controller
      // finds the clip player by itself, so the player has to be on the same object.
      auto& clips = object.AddComponent<engine::ClipPlayer>();
      for (const char* clip :
           {SliceTransitionController::kRevealClip, SliceTransitionController::kCoverClip,
            SliceTransitionController::kGameCoverClip}) {
        clips.AddClip(clip, 0.5);
      }
      auto& transition = object.AddComponent<SliceTransitionController>();
      transition.holder = live.CreateObject("holder", &object);
      if (setup) setup(live, transition);
    });
    // Drops what an earlier scene in the same test recorded, so Sounds() covers this scene alone.
    backend().recorder().ClearRecords();
    engine().LoadSceneNow(scene);
    return *engine()
                .Find(SliceTransitionController::kObjectName)
                ->GetComponent<SliceTransitionController>();
  }

  static bool Playing(const SliceTransitionController& t, const char* clip) {
    return t.anim->IsPlaying(clip);
  }
};

TEST_F(TransitionTest, TheFirstRevealIsSilentLocksBrieflyAndTurnsTheHolder) {
  SliceTransitionController& transition = Open("map");
  EXPECT_TRUE(input->input_lock);
  EXPECT_TRUE(transition.new_scene);
  RunFrames(4);  // past 0.05 s
  EXPECT_FALSE(transition.new_scene);
  EXPECT_TRUE(Playing(transition, SliceTransitionController::kRevealClip));
  EXPECT_NE(transition.holder->transform().rotation_z, 0.0f);
  RunFrames(18);  // 0.35 s
  EXPECT_FALSE(input->input_lock);
  EXPECT_TRUE(Sounds().empty()) << "a scene's first reveal plays no sound";

  // This reveal is started by hand: it plays its sound at once and takes no lock, unlike the
  // opening one.
  const auto second = transition.PlayTransition(false);
  EXPECT_FALSE(input->input_lock);
  EXPECT_EQ(Sounds(), (Strings{"transition_out"})) << "a later reveal (a menu change) does";
  EXPECT_TRUE(second.IsRunning());
  RunFrames(40);
  EXPECT_FALSE(second.IsRunning()) << "the reveal ends 0.6 s after it began";
}

TEST_F(TransitionTest, ShouldLockInputSkipsOneOpeningRevealOnly) {
  // Set before the scene opens, since the opening reveal reads it. Opening also uses it up: it
  // reads true again straight afterwards, so the second scene locks as usual.
  SliceTransitionController::SetShouldLockInput(engine(), false);
  Open("shop");
  EXPECT_FALSE(input->input_lock);
  EXPECT_TRUE(SliceTransitionController::ShouldLockInput(engine()));
  RunFrames(30);
  Open("skins");
  EXPECT_TRUE(input->input_lock);
}

TEST_F(TransitionTest, TheCoverWaitsItsDelayThenLocksSoundsAndPlays) {
  SliceTransitionController& transition =
      Open("map", [](engine::Engine&, auto& t) { t.end_delay = 0.2f; });
  // Half a second lets the opening reveal finish with its lock, so a lock seen later is the
  // cover's own.
  RunFrames(30);
  backend().recorder().ClearRecords();
  transition.PlayIntoTransition(true);
  RunFrames(14);  // 0.23 s: still waiting
  EXPECT_FALSE(input->input_lock);
  EXPECT_TRUE(Sounds().empty());
  // The wait runs out between frames 14 and 16, 0.23 to 0.27 s, which is a little longer than
  // end_delay's 0.2 s alone.
  RunFrames(2);  // 0.27 s
  EXPECT_TRUE(input->input_lock);
  EXPECT_EQ(Sounds(), (Strings{"transition_in"}));
  EXPECT_TRUE(Playing(transition, SliceTransitionController::kCoverClip));
  RunFrames(6);
  EXPECT_FALSE(input->input_lock);

  backend().recorder().ClearRecords();
  // The game cover has no wait: sound and clip are there before another frame runs, and input
  // stays free, although end_delay is still 0.2.
  transition.PlayIntoTransitionGame();
  EXPECT_EQ(Sounds(), (Strings{"transition_in"}));
  EXPECT_TRUE(Playing(transition, SliceTransitionController::kGameCoverClip));
  EXPECT_FALSE(input->input_lock);
}

TEST_F(TransitionTest, DuringTheMapStartUpNeitherRevealNorCoverLocks) {
  // Set before the load so that the opening reveal already sees it. The cover obeys it too, and
  // still plays its clip without locking.
  engine().Session<MapStartUpFlag>().in_map_init_animation = true;
  SliceTransitionController& transition = Open("map");
  EXPECT_FALSE(input->input_lock);
  transition.PlayIntoTransition(true);
  RunFrames(10);
  EXPECT_FALSE(input->input_lock);
  EXPECT_TRUE(Playing(transition, SliceTransitionController::kCoverClip));
}

// One row of the table: scene, stage and the two flags go in, and the fields from mask_shown on
// are what ShowMask must leave behind.
struct MaskCase {
  const char* name;
  const char* scene;
  int stage;
  bool tutorial_three;
  bool entering_merchant;
  bool mask_shown;
  const char* current;  // empty: the digit display is not changed
  const char* max;
  bool boss_colour;
  bool boss_sprite;
  bool merchant_sprite;
  bool count_shown;
};

// Digits come from `numbers` by position less one: stage 3 picks numbers[2], "d3", and the total
// of 5 picks numbers[4], "d5". The merchant is recognised either by the scene or by the argument,
// and both leave the digits alone and hide the count. The third tutorial still gets its digits
// although the mask stays hidden.
TEST_F(TransitionTest, TheStageCounterShowsTheRunsPlace) {
  const engine::Color basic{1, 1, 1, 1};
  const engine::Color boss{1, 0, 0, 1};
  const std::vector<MaskCase> cases = {
      {"stage 3 of 5", kGameScene, 3, false, false, true, "d3", "d5", false, false, false, true},
      {"the boss stage", kGameScene, 5, false, false, true, "d5", "d5", true, true, false, true},
      {"the merchant's scene", kGameShopScene, 3, false, false, true, "", "", false, false, true,
       false},
      {"entering the merchant", kGameScene, 2, false, true, true, "", "", false, false, true,
       false},
      {"the third tutorial hides the mask", kGameScene, 2, true, false, false, "d2", "d5", false,
       false, false, true},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    SliceTransitionController& transition =
        Open(c.scene, [&](engine::Engine& live, SliceTransitionController& t) {
          auto& run = CreateManager<FakeRun>(live);
          run.stage = c.stage;
          run.tutorial_three = c.tutorial_three;
          t.transition_mask = live.CreateObject("mask");
          // Starts hidden, so a shown mask is ShowMask's doing.
          t.transition_mask->SetActive(false);
          t.boss_sprite_obj = live.CreateObject("boss");
          t.merchant_sprite_obj = live.CreateObject("merchant");
          t.count_obj = live.CreateObject("count").AddComponent<engine::SpriteRenderer>();
          t.current_stage = live.CreateObject("current").AddComponent<engine::SpriteRenderer>();
          t.max_stage = live.CreateObject("max").AddComponent<engine::SpriteRenderer>();
          t.numbers = {"d1", "d2", "d3", "d4", "d5"};
          t.basic_color = basic;
          t.bossfight_color = boss;
        });
    transition.ShowMask(true, c.entering_merchant);
    EXPECT_EQ(transition.transition_mask->active_self(), c.mask_shown);
    EXPECT_EQ(transition.current_stage->sprite, c.current);
    EXPECT_EQ(transition.max_stage->sprite, c.max);
    EXPECT_EQ(transition.current_stage->color, c.boss_colour ? boss : basic);
    EXPECT_EQ(transition.count_obj->color, c.boss_colour ? boss : basic);
    EXPECT_EQ(transition.boss_sprite_obj->active_self(), c.boss_sprite);
    EXPECT_EQ(transition.merchant_sprite_obj->active_self(), c.merchant_sprite);
    EXPECT_EQ(transition.count_obj->game_object().active_self(), c.count_shown);
    RunFrames(1);
  }
}

TEST_F(TransitionTest, TheCounterOutsideARunOrPastItsDigitsStaysSafe) {
  SliceTransitionController& outside = Open("map", [](engine::Engine& live, auto& t) {
    t.transition_mask = live.CreateObject("mask");
    t.current_stage = live.CreateObject("current").AddComponent<engine::SpriteRenderer>();
  });
  outside.transition_mask->SetActive(false);
  outside.ShowMask(true, false);
  EXPECT_FALSE(outside.transition_mask->active_self()) << "no run: the mask is left as it was";
  EXPECT_TRUE(outside.current_stage->sprite.empty());

  testing::LogCapture log;
  SliceTransitionController& short_list = Open(kGameScene, [](engine::Engine& live, auto& t) {
    CreateManager<FakeRun>(live).stage = 4;
    t.transition_mask = live.CreateObject("mask");
    t.current_stage = live.CreateObject("current").AddComponent<engine::SpriteRenderer>();
    t.max_stage = live.CreateObject("max").AddComponent<engine::SpriteRenderer>();
    // One digit short of the five encounters: stage 4 finds numbers[3], while the total wants
    // numbers[4] and gets the missing-sprite name instead of a read past the end.
    t.numbers = {"d1", "d2", "d3", "d4"};
  });
  short_list.ShowMask(true, false);
  // Asked twice to prove that the error is logged once, not at every showing.
  short_list.ShowMask(true, false);
  EXPECT_EQ(short_list.current_stage->sprite, "d4");
  EXPECT_EQ(short_list.max_stage->sprite, SliceTransitionController::kMissingSprite);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "numbers"));

  Open(kGameScene, [](engine::Engine& live, auto& t) {
    CreateManager<FakeRun>(live).stage = 2;
    t.transition_mask = live.CreateObject("mask");
    t.active_duel_counter = true;
    // Hidden during setup, and the test does not call ShowMask, so opening the scene must be what
    // shows it.
    t.transition_mask->SetActive(false);
    t.numbers = {"d1", "d2", "d3", "d4", "d5"};
  });
  EXPECT_TRUE(engine().Find("mask")) << "active_duel_counter shows the counter as the scene opens";
}

// The popup the tests show: it records its hooks and closes after its action.
class TestPopup : public OneButtonPopupController {
 public:
  // Has to be set before a click, as the hook writes through it without a check; ShowPopup does so
  // before the popup is switched on.
  Strings* log = nullptr;
  int closes = 0;

  void OnClickTheOneButton(CustomButton& button) override {
    OneButtonPopupController::OnClickTheOneButton(button);
    log->push_back("action");
  }
  engine::Routine ClosePopUp() override {
    ++closes;
    co_await OneButtonPopupController::ClosePopUp();
  }
};

class PopupTest : public testing::UiTest {
 protected:
  PopupTest() { AddAudio(); }

  CustomButton& KeyButton(engine::GameObject& parent, int key) {
    engine::GameObject& object = engine().CreateObject("button", &parent);
    object.AddComponent<engine::BoxCollider2D>();
    auto& button = object.AddComponent<CustomButton>();
    button.key_to_activate = key;
    return button;
  }

  TestPopup& ShowPopup(Strings& log) {
    engine::GameObject& object = engine().CreateObject("popup");
    // Switched off while it is being put together, so the popup wakes with its clips, buttons and
    // log wired. Switching it on at the end starts the enter clip at once, before a frame has run.
    object.SetActive(false);
    auto& clips = object.AddComponent<engine::ClipPlayer>();
    clips.AddClip(OneButtonPopupController::kEnterClip, 0.3);
    clips.AddClip(OneButtonPopupController::kExitClip, 0.3);
    auto& popup = object.AddComponent<TestPopup>();
    popup.log = &log;
    popup.anim = clips;
    popup.one_button = KeyButton(object, engine::key::Space);
    popup.exit_btn = KeyButton(object, engine::key::Escape);
    // A template is a function that fills a new object; naming the spark lets the test find it
    // under the button.
    popup.explotion_pr = [](engine::GameObject& spark) { spark.set_name("spark"); };
    object.SetActive(true);
    return popup;
  }
};

TEST_F(PopupTest, EntersActsAndClosesOnceThenIsGone) {
  Strings log;
  TestPopup& popup = ShowPopup(log);
  const engine::Ref<engine::GameObject> object(popup.game_object());
  EXPECT_TRUE(popup.anim->IsPlaying(OneButtonPopupController::kEnterClip));

  // Script frames count from the engine's start: Space falls in the last of these two frames.
  script().Key(2, engine::key::Space);
  RunFrames(2);
  EXPECT_EQ(log, (Strings{"action"}));
  EXPECT_NE(popup.one_button->game_object().FindChild("spark"), nullptr);
  EXPECT_FALSE(popup.exiting) << "the base's action does not close";

  script().Key(3, engine::key::Escape);
  // Frame 10 is the last of the eight run next, seven frames after the first Escape, while the 0.3
  // s exit clip is still playing.
  script().Key(10, engine::key::Escape);
  RunFrames(8);
  EXPECT_TRUE(popup.exiting);
  EXPECT_TRUE(popup.anim->IsPlaying(OneButtonPopupController::kExitClip));
  EXPECT_EQ(popup.closes, 1) << "a second exit tap while closing is ignored";
  RunFrames(30);
  EXPECT_FALSE(object) << "hidden after 0.5 s, and a hidden popup is destroyed";
}

class DialogTest : public testing::UiTest {
 protected:
  // A dialog box from its template: a full-screen button, the box, a face and a highlight.
  TextBoxController& MakeDialog(const std::function<void(TextBoxController&)>& setup = {}) {
    const engine::Template dialog = [](engine::GameObject& object) {
      object.AddComponent<engine::Animator>();
      auto& box = object.AddComponent<TextBoxController>();
      engine::Engine& live = object.engine();
      engine::GameObject& screen = live.CreateObject("screen", &object);
      // Sixteen units each way, so off-centre taps such as {3, -3} still hit it.
      screen.AddComponent<engine::BoxCollider2D>().size = {16, 16};
      box.all_screen_button = screen.AddComponent<CustomButton>();
      box.holder = live.CreateObject("holder", &object);
      box.text_box = box.holder->AddComponent<engine::UIText>();
      box.mugshot_sprite = box.holder->AddComponent<engine::SpriteRenderer>();
      box.happy_sprite = "face_happy";
      box.cry_sprite = "face_cry";
      box.shocked_sprite = "face_shocked";
      box.highlight_obj = live.CreateObject("highlight", &object);
      box.highlight_obj->SetActive(false);
      box.dark_screen = live.CreateObject("dark", &object);
    };
    TextBoxController& box =
        *engine().Instantiate(dialog, engine::Vec3{}, "dialog").GetComponent<TextBoxController>();
    if (setup) setup(box);
    return box;
  }
};

TEST_F(DialogTest, OpensLockedClosesAtATapAndIsDestroyedAQuarterSecondLater) {
  TextBoxController& box = MakeDialog();
  const engine::Ref<engine::GameObject> object(box.game_object());
  box.SetText("Howdy");
  box.SetPosition(2.5f);
  EXPECT_EQ(box.holder->world_position(), (engine::Vec3{0, 2.5f, 0}));
  RunFrames(1);
  EXPECT_TRUE(box.is_active);
  EXPECT_TRUE(input->input_lock);

  Tap(10, {0, 0});  // 0.17 s: locked out
  RunFrames(12);
  ASSERT_TRUE(box.is_active);
  Tap(40, {3, -3});  // 0.67 s
  RunFrames(29);
  EXPECT_FALSE(box.is_active);
  EXPECT_TRUE(box.anim->GetTrigger(TextBoxController::kExitTrigger));
  // The tap falls at frame 40; the box is still there at frame 54 and gone at 58, which brackets
  // the quarter second, 15 frames, after the tap.
  RunFrames(12);
  EXPECT_TRUE(object);
  RunFrames(4);
  EXPECT_FALSE(object);
}

TEST_F(DialogTest, AKeptBoxStaysAfterTheTapAndATiedBoxClosesAtItsButton) {
  TextBoxController& kept = MakeDialog([](TextBoxController& b) { b.should_destory = false; });
  const engine::Ref<engine::GameObject> kept_object(kept.game_object());
  Tap(40, {0, 0});
  // Sixty frames end 20 after the tap, past the quarter second that would have removed an ordinary
  // box.
  RunFrames(60);
  EXPECT_FALSE(kept.is_active);
  EXPECT_TRUE(kept_object);
  // A kept box has to be destroyed by hand; otherwise its full-screen button would still be there
  // for the taps below.
  engine().Destroy(kept.game_object());
  RunFrames(1);

  engine::GameObject& play = engine().CreateObject("play");
  play.AddComponent<engine::BoxCollider2D>();
  auto& play_button = play.AddComponent<CustomButton>();
  int plays = 0;
  play_button.click_event.Add([&](CustomButton&) { ++plays; });
  TextBoxController& tied =
      MakeDialog([&](TextBoxController& b) { b.SetDestroyTriggerButton(play_button); });
  const engine::Ref<engine::GameObject> tied_object(tied.game_object());
  // Tying the box to a button switches off its full-screen one, so a tap elsewhere no longer
  // closes it.
  EXPECT_FALSE(tied.all_screen_button->game_object().active_self());
  // Tap takes an absolute frame number, and by now some sixty have passed, so taps are given
  // relative to the present.
  const auto soon = [this](int frames) { return engine().time().frame_count() + frames; };
  Tap(soon(40), {4, 4});  // off the play button, once the box's lock is over
  RunFrames(50);
  EXPECT_TRUE(tied.is_active);
  Tap(soon(5), {0, 0});
  RunFrames(10);
  EXPECT_FALSE(tied.is_active);
  EXPECT_EQ(plays, 1) << "the same press also acts";
  RunFrames(20);
  EXPECT_FALSE(tied_object);
  Tap(soon(5), {0, 0});
  RunFrames(10);
  EXPECT_EQ(plays, 2) << "the destroyed box no longer listens";
}

TEST_F(DialogTest, FacesDarkScreenAndHighlight) {
  TextBoxController& box = MakeDialog();
  // Values 0, 1 and 7 have faces of their own; 8 and -1 have none and fall back to the happy face.
  const std::vector<std::pair<int, std::string>> faces = {{0, "face_happy"},
                                                          {1, "face_cry"},
                                                          {7, "face_shocked"},
                                                          {8, "face_happy"},
                                                          {-1, "face_happy"}};
  for (const auto& [value, sprite] : faces) {
    box.SetSprite(static_cast<DialogSprite>(value));
    EXPECT_EQ(box.mugshot_sprite->sprite, sprite) << value;
  }
  testing::LogCapture log;
  // MakeDialog gives no sprite for this one, so the missing-sprite name is shown and the log names
  // the field to fill in.
  box.SetSprite(DialogSprite::Sus);
  EXPECT_EQ(box.mugshot_sprite->sprite, TextBoxController::kMissingSprite);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sus_sprite"));

  box.DarkScreen(false);
  EXPECT_FALSE(box.dark_screen->active_self());
  box.Highlight({1, 2, 0}, {3, 3, 1}, true);
  EXPECT_FALSE(box.holder->active_self());
  // The holder makes way at once, but the highlight itself waits: hidden after 29 frames, shown
  // after 31, so about half a second.
  RunFrames(29);
  EXPECT_FALSE(box.highlight_obj->active_self());
  RunFrames(2);
  EXPECT_TRUE(box.highlight_obj->active_self());
  EXPECT_EQ(box.highlight_obj->world_position(), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(box.highlight_obj->transform().scale, (engine::Vec3{3, 3, 1}));
}

}  // namespace
}  // namespace corvane
