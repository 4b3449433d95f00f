/*
 * Checks small presentation parts: camera fit, sprite catalogue, flip-book button, typed speech
 * text, sorting layers, saved animation phase, animator state behaviours and a few one-purpose
 * scripts. A typical test fills one object before it wakes, lets the fixture run the first frame,
 * then advances time and reads the sprite, text, layer or animator values that came out. That
 * first frame counts: totals over time start from one frame, not zero. Missing pictures or
 * sentences are expected to give a placeholder plus a logged error, while malformed content raises
 * a ContentError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/animation/animator_state_behaviours.h"
#include "foundation/animation/basic_animation_script.h"
#include "foundation/animation/save_animation_time.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/animation/swapframes.h"
#include "foundation/input/test_user_input.h"
#include "foundation/managers.h"
#include "foundation/presentation/adjustable_camera.h"
#include "foundation/presentation/change_shader_color.h"
#include "foundation/presentation/random_sprite_renderer.h"
#include "foundation/presentation/resource_sorting_group_controller.h"
#include "foundation/presentation/self_destroy.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/presentation/sprite_data_provider.h"
#include "foundation/ui/quillon_speak_text.h"
#include "tests/support/test_support.h"

namespace corvane {
namespace {

using testing::HeadlessTest;
using testing::LogCapture;

class PresentationTest : public HeadlessTest {
 protected:
  // Builds a scene of one object named `name`, filled by `fill` before it wakes, and runs the
  // first frame.
  engine::GameObject& Open(const std::string& name, std::function<void(engine::GameObject&)> fill) {
    engine().RegisterScene("scene",
                           [name, fill](engine::Engine& e) { fill(e.CreateObject(name)); });
    engine().LoadSceneNow("scene");
    RunFrames(1);
    return *engine().Find(name);
  }
  void RunSeconds(double seconds) {
    // Rounds to the nearest whole frame: the cast cuts downwards, so without the added half 0.25 s
    // could come out as 14 frames when the division lands just under 15.
    RunFrames(static_cast<int>(seconds / engine::HeadlessBackend::kFrameDelta + 0.5));
  }
  static std::shared_ptr<engine::AnimatorController> Controller(
      std::vector<engine::AnimatorState> states) {
    auto controller = std::make_shared<engine::AnimatorController>();
    // Read before the states are moved on the next line, and needs at least one state; the first
    // one listed is the one the animator starts in.
    controller->default_state = states.front().name;
    controller->states = std::move(states);
    return controller;
  }
};

// Two rules meet at 960 by 1726. Height over 96 keeps 48 pixels per unit, since the size is half
// the height: 800 / 96 = 8.333 and 1726 / 96 = 17.979. On 1080 by 2400 that would give 25, but the
// expected 22.222 is 10 * 2400 / 1080, a view 20 units wide. Twice the reference in both
// directions gives 17.979 again.
TEST(AdjustableCameraFit, FitsTheReferenceFrameOrKeepsFortyEightPixelsPerUnit) {
  struct Case {
    engine::Vec2 screen;
    float size;
  };
  const AdjustableCamera fit;
  for (const Case& c : {Case{{1080, 2400}, 22.222f}, Case{{480, 800}, 8.333f},
                        Case{{960, 1726}, 17.979f}, Case{{1920, 3452}, 17.979f}}) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    EXPECT_NEAR(fit.OrthographicSizeFor(c.screen), c.size, 0.001f);
  }
}

TEST_F(PresentationTest, TheCameraIsFittedToTheScreenAtStart) {
  // Must come before the scene opens, because the camera reads the screen when it starts.
  backend().set_screen_size({1080, 2400});
  engine::GameObject& camera = Open("Main Camera", [](engine::GameObject& object) {
    object.AddComponent<engine::Camera>();
    object.AddComponent<AdjustableCamera>();
  });
  EXPECT_NEAR(camera.GetComponent<engine::Camera>()->orthographic_size, 22.22f, 0.01f);
}

TEST_F(PresentationTest, TheSpriteCatalogueServesTheShippedPicturesAndAPlaceholderForTheRest) {
  LogCapture log;
  Open(std::string(SpriteDataProvider::kObjectName),
       [](engine::GameObject& object) { object.AddComponent<SpriteDataProvider>(); });
  SpriteDataProvider& provider = *Find<SpriteDataProvider>(engine());
  for (int value = 1; value <= 7; ++value) {
    const auto type = static_cast<SpriteType>(value);
    EXPECT_NE(provider.GetSprite(type), kPlaceholderSprite);
    EXPECT_NE(provider.GetDescription(type), kPlaceholderText);
  }
  EXPECT_EQ(provider.GetSprite(SpriteType::shop_gold_huge), "rewards/shop_gold_huge");
  EXPECT_EQ(provider.GetDescription(SpriteType::NoAds), "No more ads");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // Two lookups of None and one of 42, which has no entry, get placeholders yet leave one error
  // between them.
  EXPECT_EQ(provider.GetSprite(SpriteType::None), kPlaceholderSprite);
  EXPECT_EQ(provider.GetDescription(SpriteType::None), kPlaceholderText);
  EXPECT_EQ(provider.GetSprite(static_cast<SpriteType>(42)), kPlaceholderSprite);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sprite_data"));
}

TEST_F(PresentationTest, ASecondCatalogueDestroysItselfAndBadContentIsNamed) {
  Open(std::string(SpriteDataProvider::kObjectName), [](engine::GameObject& object) {
    auto& provider = object.AddComponent<SpriteDataProvider>();
    // With no file to read, the hand-written list below is what the catalogue holds.
    provider.content_file.clear();
    provider.sprite_data = {{SpriteType::NoAds, "no_ads", "No ads"}};
  });
  SpriteDataProvider* const first = Find<SpriteDataProvider>(engine());

  CreateManager<SpriteDataProvider>(engine());
  RunFrames(1);
  EXPECT_EQ(Find<SpriteDataProvider>(engine()), first);
  EXPECT_EQ(engine().CountLive<SpriteDataProvider>(), 1);

  EXPECT_THROW(
      ReadSpriteData(engine::ParseContent(
          R"({"sprites": [{"type": "Gold", "sprite": "a", "description": "b"}]})", "s.json")),
      engine::ContentError);
  try {
    ReadSpriteData(engine::ParseContent(R"({"sprites": [{"type": "NoAds", "sprite": "a"}]})",
                                        "sprite_data.json"));
    ADD_FAILURE() << "accepted";
  } catch (const engine::ContentError& error) {
    // The error gives the place as a path: entry 0 of sprites and the absent field, so a content
    // author can go straight to it.
    EXPECT_EQ(error.field(), "/sprites/0/description");
  }
}

TEST_F(PresentationTest, TheCatalogueRejectsATypeListedTwice) {
  LogCapture log;
  Open(std::string(SpriteDataProvider::kObjectName), [](engine::GameObject& object) {
    auto& provider = object.AddComponent<SpriteDataProvider>();
    provider.content_file.clear();
    provider.sprite_data = {{SpriteType::NoAds, "a", ""}, {SpriteType::NoAds, "b", ""}};
  });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'NoAds' is listed twice"));
}

class SwapFramesTest : public PresentationTest {
 protected:
  swapframes& Button(bool play_animation) {
    engine::GameObject& object = Open("Shoot", [play_animation](engine::GameObject& o) {
      // Set before the component wakes, which takes it as `original`.
      o.AddComponent<engine::SpriteRenderer>().sprite = "rest";
      auto& clips = o.AddComponent<engine::ClipPlayer>();
      clips.AddClip(swapframes::kPressMeClip, 1, true);
      clips.AddClip(swapframes::kPressedClip, 0.3);
      auto& frames = o.AddComponent<swapframes>();
      frames.play_animation = play_animation;
      frames.anim = {"f0", "f1", "f2"};
      // Despite its name this is how long a picture stays, in seconds: f1 shows after 0.25 s and
      // f2 after 0.45 s.
      frames.frame_per_sec = 0.2f;
      frames.delay_loop = 1.0f;
      frames.actionframe = "action";
      frames.lockedframe = "locked";
      frames.call_to_action = &clips;
    });
    return *object.GetComponent<swapframes>();
  }
  std::string Shown() {
    return engine().Find("Shoot")->GetComponent<engine::SpriteRenderer>()->sprite;
  }
};

// The book steps at 0.2 and 0.4 s, then waits delay_loop's 1.0 s and one more 0.2 s step, so f0
// returns at about 1.6 s; the checks at 1.55 and 1.75 s lie on either side. frame_count is back at
// 0 during the pause, while f2 is still on screen. The first pass opens on the renderer's own
// picture.
TEST_F(SwapFramesTest, TheFlipBookStepsThroughItsPicturesAndPausesBeforeLooping) {
  swapframes& frames = Button(true);
  EXPECT_EQ(frames.original, "rest");
  EXPECT_EQ(Shown(), "rest");
  RunSeconds(0.25);
  EXPECT_EQ(Shown(), "f1");
  RunSeconds(0.2);
  EXPECT_EQ(Shown(), "f2");
  RunSeconds(1.1);  // 1.55 s: the pause before the loop
  EXPECT_EQ(Shown(), "f2");
  EXPECT_EQ(frames.frame_count, 0);
  RunSeconds(0.2);  // 1.75 s
  EXPECT_EQ(Shown(), "f0");
}

TEST_F(SwapFramesTest, AfterTheActionPictureTheFlipBookResumesWhereItWas) {
  swapframes& frames = Button(true);
  RunSeconds(0.25);
  frames.SetFrame(FrameName::Action);
  EXPECT_EQ(Shown(), "action");
  EXPECT_EQ(engine().Find("Shoot")->GetComponent<engine::ClipPlayer>()->current_clip(),
            swapframes::kPressedClip);
  // A full second is five steps' worth of flip book, and the action picture has to outlast it.
  RunSeconds(1.0);
  EXPECT_EQ(Shown(), "action");

  frames.SetFrame(FrameName::None);
  EXPECT_EQ(Shown(), "rest");
  EXPECT_TRUE(frames.play_animation);
  // Picks up with f2, the step after the f1 that was showing before the action, instead of
  // beginning again.
  RunSeconds(0.25);
  EXPECT_EQ(Shown(), "f2");
}

TEST_F(SwapFramesTest, WithoutAFlipBookOnlyThePicturesChange) {
  swapframes& frames = Button(false);
  frames.SetFrame(FrameName::Locked);
  EXPECT_EQ(Shown(), "locked");
  frames.SetFrame(FrameName::None);
  RunSeconds(1.0);
  EXPECT_EQ(Shown(), "rest");
  EXPECT_FALSE(frames.play_animation);

  // LoadSkin reads members by name from the type it is given, so this local struct has to carry
  // just the three picture fields; the extra one is ignored.
  struct SkinStandIn {
    std::string original = "gold_gun";
    std::string actionframe = "gold_gun_fire";
    std::string lockedframe = "gold_gun_locked";
    int unrelated = 7;
  };
  frames.LoadSkin(SkinStandIn{});
  frames.SetFrame(FrameName::Action);
  EXPECT_EQ(Shown(), "gold_gun_fire");
  frames.SetFrame(FrameName::None);
  EXPECT_EQ(Shown(), "gold_gun");

  frames.PlayCallToAction();
  EXPECT_EQ(engine().Find("Shoot")->GetComponent<engine::ClipPlayer>()->current_clip(),
            swapframes::kPressMeClip);
}

TEST_F(SwapFramesTest, AFlipBookThatShrankStartsOverInsteadOfRunningPastItsEnd) {
  swapframes& frames = Button(true);
  RunSeconds(0.45);
  ASSERT_EQ(Shown(), "f2");
  // The list shrinks while f2 is showing, so a position kept from the old list could lie past the
  // new end.
  frames.anim = {"g0"};
  RunSeconds(1.5);
  EXPECT_EQ(Shown(), "g0");
}

class SpeakTextTest : public PresentationTest {
 protected:
  quillonSpeakText& Bubble(std::function<void(quillonSpeakText&)> setup) {
    engine::GameObject& object = Open("Bubble", [setup](engine::GameObject& o) {
      auto& text = o.AddComponent<engine::UIText>();
      o.AddComponent<engine::Animator>();
      auto& speak = o.AddComponent<quillonSpeakText>();
      speak.textdisplay = &text;
      // No wait between letters beyond the frames themselves, which keeps the frame counts in
      // these tests small.
      speak.text_delay = 0;
      // Written out as hex: 1.0 is FF, 0.5 is 127.5 of 255 and rounds up to 80, and 0 is 00,
      // giving #FF8000.
      speak.text_highlight = {1.0f, 0.5f, 0.0f};
      speak.text_color = {0.0f, 0.0f, 1.0f};
      setup(speak);
    });
    return *object.GetComponent<quillonSpeakText>();
  }
  std::string Text() { return engine().Find("Bubble")->GetComponent<engine::UIText>()->text; }
  engine::Animator& Animator() {
    return *engine().Find("Bubble")->GetComponent<engine::Animator>();
  }
};

TEST_F(SpeakTextTest, BracketsBecomeColourTagsAndEveryOtherLetterStaysItself) {
  quillonSpeakText& speak = Bubble([](quillonSpeakText&) {});
  EXPECT_EQ(speak.ColorPrintText("["), "<color=#FF8000>");
  // The closing bracket does not become an end tag: it starts another colour, text_color.
  EXPECT_EQ(speak.ColorPrintText("]"), "<color=#0000FF>");
  for (const char* letter : {"a", " ", "<", "é", "0"})
    EXPECT_EQ(speak.ColorPrintText(letter), letter);
}

TEST_F(SpeakTextTest, AChainTypesTheSentencesInOrderAndEnds) {
  quillonSpeakText& speak = Bubble([](quillonSpeakText& s) {
    s.sentences = {"Hi [you]!", "Bye"};
    s.on_going = true;
    s.liner_text = true;
    s.start_from_zero = true;
    s.delay_between_text = 0.1f;
  });
  speak.startChain();
  std::vector<std::string> seen;
  // Sampling after every frame and keeping the changes records the text as it grows; 300 frames
  // are 5 s, ample for both sentences.
  for (int frame = 0; frame < 300; ++frame) {
    RunFrames(1);
    if (seen.empty() || seen.back() != Text()) seen.push_back(Text());
  }
  EXPECT_EQ(seen.front(), "H");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Hi <color=#FF8000>you<color=#0000FF>!"),
            seen.end());
  EXPECT_EQ(seen.back(), "Bye");
  EXPECT_EQ(speak.index, 1);
  EXPECT_TRUE(Animator().GetTrigger("Speak"));
  EXPECT_TRUE(Animator().GetTrigger("End"));
}

TEST_F(SpeakTextTest, ASingleBubbleTypesTheLettersUnchanged) {
  // on_going and liner_text keep their defaults here, unlike in the chain above; the brackets then
  // come out as typed and End is not triggered.
  quillonSpeakText& speak = Bubble([](quillonSpeakText& s) { s.sentences = {"[x]"}; });
  speak.startChain();
  RunFrames(10);
  EXPECT_EQ(Text(), "[x]");
  EXPECT_FALSE(Animator().GetTrigger("End"));
}

TEST_F(SpeakTextTest, AnEmptySentenceListShowsThePlaceholderAndLogsOnce) {
  LogCapture log;
  quillonSpeakText& speak = Bubble([](quillonSpeakText& s) { s.on_going = true; });
  speak.startChain();
  RunSeconds(1.0);
  // Started a second time to show that the missing sentences are not logged again.
  speak.startChain();
  RunSeconds(0.5);
  EXPECT_EQ(Text(), kPlaceholderText);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sentences"));
}

TEST_F(SpeakTextTest, AnActionTextReplacesTheRunningOne) {
  quillonSpeakText& speak = Bubble([](quillonSpeakText&) {});
  speak.PlayActionText("first words");
  RunFrames(8);
  speak.PlayActionText("[Draw]");
  // State is 1 and play_text true as soon as the call returns; both go back once the text is
  // finished.
  EXPECT_EQ(Animator().GetInteger("State"), 1);
  EXPECT_TRUE(speak.play_text);
  RunSeconds(1.0);
  EXPECT_EQ(Text(), "<color=#FF8000>Draw<color=#0000FF>");
  EXPECT_EQ(Animator().GetInteger("State"), 0);
  EXPECT_FALSE(speak.play_text);
}

TEST_F(PresentationTest, SortingGroupsMoveBetweenHideHighlightAndTheirOwnLayer) {
  engine::GameObject& hud = Open("EnemyHud", [](engine::GameObject& o) {
    engine::Engine& e = o.engine();
    std::vector<SortingGroupAnimator*> groups;
    for (const char* name : {"Hp", "Ammo", "Shield"}) {
      auto& child = e.CreateObject(name, &o);
      // The layer is set before the SortingGroupAnimator is added, which keeps it as `defualt`.
      child.AddComponent<engine::SortingGroup>().sorting_layer = std::string("Hud") + name;
      groups.push_back(&child.AddComponent<SortingGroupAnimator>());
    }
    auto& controller = o.AddComponent<ResourceSortingGroupController>();
    controller.enemy_hp = groups[0];
    controller.enemy_ammo = groups[1];
    controller.enemy_shield = groups[2];
  });
  const auto& groups =
      hud.GetComponent<ResourceSortingGroupController>()->GetEnemyResourceSortingGroupAnimators();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]->defualt, "HudHp");
  EXPECT_EQ(groups[2]->defualt, "HudShield");

  const auto layer = [&](int at) {
    return groups[static_cast<std::size_t>(at)]
        ->GetComponent<engine::SortingGroup>()
        ->sorting_layer;
  };
  groups[1]->HideGroup();
  EXPECT_EQ(layer(1), kHideLayer);
  // Goes from hidden straight to highlighted, so the return below must use the layer remembered at
  // the start, not the one the group had just before.
  groups[1]->HighlightGroup();
  EXPECT_EQ(layer(1), kHighlightLayer);
  groups[1]->DefualtGroup();
  EXPECT_EQ(layer(1), "HudAmmo");
}

TEST_F(PresentationTest, TheBackgroundIdleStartsFromTheSavedPhaseAndSavesItAtTheEnd) {
  // The key's spelling has to match the component's exactly, or the saved phase is not found.
  engine().platform().preferences().SetFloat("Backgorund_anim", 0.25f);
  engine::GameObject& background = Open("Background", [](engine::GameObject& o) {
    o.AddComponent<engine::Animator>().controller =
        Controller({{"Intro", 1, false, "BackgroundIdle"}, {"BackgroundIdle", 2, true, {}}});
    o.AddComponent<SaveAnimationTime>();
  });
  auto& animator = *background.GetComponent<engine::Animator>();
  // Intro is the default state yet is not seen: restoring the phase goes straight into the idle.
  EXPECT_EQ(animator.current_state(), "BackgroundIdle");
  EXPECT_NEAR(animator.normalized_time(), 0.25, 0.02);

  RunSeconds(0.5);
  // Half a second of a two-second loop adds 0.25 to the saved 0.25, hence about 0.5; the tolerance
  // covers the first frame. Read before the save, with no frame between, so both see the same
  // moment.
  const double phase = animator.normalized_time();
  background.GetComponent<SaveAnimationTime>()->OnEncounterEnd();
  EXPECT_FLOAT_EQ(engine().platform().preferences().GetFloat("Backgorund_anim"),
                  static_cast<float>(phase));
  EXPECT_NEAR(phase, 0.5, 0.03);
}

TEST_F(PresentationTest, AnimationStateBehavioursActOnEntry) {
  engine::GameObject& object = Open("Coin", [](engine::GameObject& o) {
    auto& animator = o.AddComponent<engine::Animator>();
    animator.controller = Controller({{"Spin", 1, true, {}}, {"Die", 0.5, false, {}}});
    auto random_frame = std::make_shared<StartAtRandomFrame>();
    // Equal bounds take the chance out of the random start.
    random_frame->min = 0.3f;
    random_frame->max = 0.3f;
    AttachStateBehaviour(animator, "Spin", random_frame);
    auto number = std::make_shared<RandomNumber>();
    number->parameter_name = "Variant";
    // The upper bound is left out: 0, 1 or 2 may come.
    number->max_num = 3;
    AttachStateBehaviour(animator, "Spin", number);
    AttachStateBehaviour(animator, "Die", std::make_shared<DestroyOnEnterState>());
    AttachStateBehaviour(animator, "Die", std::make_shared<WaitBeforeNextState>());
  });
  auto& animator = *object.GetComponent<engine::Animator>();
  EXPECT_NEAR(animator.normalized_time(), 0.3, 0.02);
  EXPECT_GE(animator.GetInteger("Variant"), 0);
  EXPECT_LT(animator.GetInteger("Variant"), 3);

  animator.Play("Die");
  // Die lasts 0.5 s: the object is there at 0.4 s and gone by 0.6 s, so it is removed at the end
  // of the state, not on entry.
  RunSeconds(0.4);
  EXPECT_NE(engine().Find("Coin"), nullptr);
  RunSeconds(0.2);
  EXPECT_EQ(engine().Find("Coin"), nullptr);
}

TEST_F(PresentationTest, SmallSceneScriptsDoTheirOneThing) {
  LogCapture log;
  auto material = std::make_shared<ShaderMaterial>();
  engine::GameObject& root = Open("Props", [material](engine::GameObject& o) {
    engine::Engine& e = o.engine();
    auto& picked = e.CreateObject("Picked", &o);
    picked.AddComponent<engine::SpriteRenderer>();
    picked.AddComponent<RandomSpriteRenderer>().AllSprites = {"cactus", "rock"};
    auto& bare = e.CreateObject("Bare", &o);
    bare.AddComponent<engine::SpriteRenderer>();
    bare.AddComponent<RandomSpriteRenderer>();
    e.CreateObject("Spark", &o).AddComponent<SelfDestroy>().timebefore = 0.3f;
    auto& spinner = e.CreateObject("Spinner", &o).AddComponent<BasicAnimationScript>();
    spinner.speed = 2;
    auto& rising = e.CreateObject("Rising", &o).AddComponent<BasicAnimationScript>();
    rising.anim_type = AnimationType::UpDown;
    rising.speed = 0.5f;
    auto& outline = o.AddComponent<ChangeShaderColor>();
    outline.material = material;
    outline.outline_color = {1, 0, 0, 1};
    o.AddComponent<TestUserInput>();
  });
  const std::set<std::string> pictures = {"cactus", "rock"};
  EXPECT_TRUE(
      pictures.contains(root.FindChild("Picked")->GetComponent<engine::SpriteRenderer>()->sprite));
  EXPECT_EQ(root.FindChild("Bare")->GetComponent<engine::SpriteRenderer>()->sprite,
            kPlaceholderSprite);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AllSprites"));

  // Speeds are per frame, not per second: ten frames at 2 turn by 20, and at 0.5 rise by 5.
  RunFrames(9);  // ten frames in all
  EXPECT_FLOAT_EQ(root.FindChild("Spinner")->transform().rotation_z, 20.0f);
  EXPECT_FLOAT_EQ(root.FindChild("Rising")->transform().position.y, 5.0f);
  EXPECT_EQ(material->GetColor("_Color1out"), (engine::Color{1, 0, 0, 1}));
  // The new colour shows at once but lasts until the next frame, when the component writes
  // outline_color again.
  root.GetComponent<ChangeShaderColor>()->ChangeColorsTo({0, 1, 0, 1});
  EXPECT_EQ(material->GetColor("_Color1out"), (engine::Color{0, 1, 0, 1}));
  RunFrames(1);
  EXPECT_EQ(material->GetColor("_Color1out"), (engine::Color{1, 0, 0, 1}));

  // With the eleven frames before, this reaches about 0.38 s, past the spark's 0.3 s.
  RunSeconds(0.2);
  EXPECT_EQ(root.FindChild("Spark"), nullptr);

  root.GetComponent<TestUserInput>()->PrintNewValue("howdy");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "new content = 'howdy'"));
}

}  // namespace
}  // namespace corvane
