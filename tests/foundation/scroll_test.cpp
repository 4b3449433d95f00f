/*
 * Checks how scrollers drag a content object with the finger and then let it glide to rest. Each
 * test puts a scroller over a content object, scripts touches by frame number or sets the last
 * delta directly, runs frames and compares positions. The stored delta has the opposite sign to
 * the content's motion: a positive last_x_delta glides left, a negative one right. Glide values
 * are read once per fixed step, while the touch script counts frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ui/custom_horizontal_scroll.h"
#include "foundation/ui/custom_vertical_scroll.h"
#include "tests/foundation/ui_test_scene.h"

namespace corvane {
namespace {

using engine::TouchPhase;
using engine::Vec2;

// Reads the content after every fixed step of the scroller (it was made after the scroller, so
// its fixed callback runs later in the step).
struct GlideSpy : engine::Component {
  // Must be set before the first fixed step, because FixedUpdate dereferences it without a null
  // check.
  const BaseCustomScroll* scroll = nullptr;
  // Grows together with the scrolling list, so the same index in both means the same fixed step.
  std::vector<float> x;
  std::vector<bool> scrolling;
  void FixedUpdate() override {
    x.push_back(scroll->GetScrolledObject()->transform().position.x);
    scrolling.push_back(scroll->scrolling);
  }
};

class ScrollTest : public testing::UiTest {
 protected:
  // A 4 x 4 scroller on the origin moving a content object that starts at the origin.
  template <class T>
  T& MakeScroll() {
    engine::GameObject& object = engine().CreateObject("scroll");
    object.AddComponent<engine::BoxCollider2D>().size = {4, 4};
    content = &engine().CreateObject("content");
    T& scroll = object.AddComponent<T>();
    scroll.scrolled_object = *content;
    return scroll;
  }

  // Drags from `from` by `step` in one move, then lifts the finger there.
  void Drag(std::int64_t frame, Vec2 from, Vec2 step) {
    // Uses three consecutive frames: with frame 1 the finger lands on 1, moves on 2 and lifts on
    // 3, so a run of two frames ends with it still down.
    script().Touch(frame, 0, TouchPhase::Began, Screen(from));
    script().Touch(frame + 1, 0, TouchPhase::Moved, Screen(from + step));
    script().Touch(frame + 2, 0, TouchPhase::Ended, Screen(from + step));
  }

  // Set by MakeScroll and null until then; a second call points it at the newer object.
  engine::GameObject* content = nullptr;
};

TEST_F(ScrollTest, HorizontalGlideLosesAFixedAmountPerFixedStepUntilItStops) {
  auto& scroll = MakeScroll<CustomHorizontalScroll>();
  auto& spy = engine().CreateObject("spy").AddComponent<GlideSpy>();
  spy.scroll = &scroll;
  Drag(1, {0, 0}, {-0.23f, 0});  // a drag step of 0.23 to the left
  RunFrames(3);
  EXPECT_NEAR(content->transform().position.x, -0.23f, 1e-4f) << "the content follows the finger";
  EXPECT_NEAR(scroll.GetScrolledDistance().x, 0.23f, 1e-4f);
  // Drops the samples taken during the drag, so that index 0 is the first glide step.
  spy.x.clear();
  spy.scrolling.clear();
  // An assert, since the loop below indexes six samples and would read past the end if fewer had
  // arrived.
  ASSERT_TRUE(engine().RunUntil([&] { return spy.x.size() >= 6; }, 20));
  // The delta of 0.23 shrinks by 0.05 before each move: steps of 0.18, 0.13, 0.08 and 0.03 take
  // -0.23 to -0.65, then nothing is left.
  const std::vector<float> expected = {-0.41f, -0.54f, -0.62f, -0.65f, -0.65f, -0.65f};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(spy.x[i], expected[i], 1e-4f) << "fixed step " << i + 1;
  }
  EXPECT_EQ(spy.scrolling, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_NEAR(scroll.GetScrolledDistance().x, 0.23f, 1e-4f) << "the glide is not counted";
}

TEST_F(ScrollTest, ATouchOutsidePausesTheGlideWithoutMovingTheContent) {
  auto& scroll = MakeScroll<CustomHorizontalScroll>();
  auto& spy = engine().CreateObject("spy").AddComponent<GlideSpy>();
  spy.scroll = &scroll;
  scroll.last_x_delta = -0.5f;  // gliding right
  // The collider reaches only to y = 2, so a touch at y = 6 misses the scroller.
  script().Touch(1, 0, TouchPhase::Began, Screen({0, 6}));
  script().Touch(2, 0, TouchPhase::Moved, Screen({1, 6}));
  script().Touch(10, 0, TouchPhase::Ended, Screen({1, 6}));
  RunFrames(2);
  const float paused_at = content->transform().position.x;
  EXPECT_GT(paused_at, 0.0f) << "it glided before the touch moved";
  // Stops at frame 9, one before the scripted release, so the finger is down throughout.
  RunFrames(7);
  EXPECT_EQ(content->transform().position.x, paused_at);
  EXPECT_LT(scroll.last_x_delta, 0.0f);
  RunFrames(5);
  EXPECT_GT(content->transform().position.x, paused_at) << "the glide goes on after the release";
  EXPECT_EQ(scroll.GetScrolledDistance().x, 0.0f);
}

TEST_F(ScrollTest, VerticalScrollFollowsTheFingerAlongYOnly) {
  auto& scroll = MakeScroll<CustomVerticalScroll>();
  Drag(1, {0, 0}, {0.5f, 1});
  RunFrames(2);
  EXPECT_NEAR(content->transform().position.y, 1.0f, 1e-4f);
  EXPECT_EQ(content->transform().position.x, 0.0f);
  EXPECT_TRUE(scroll.scrolling);
  EXPECT_NEAR(scroll.last_y_delta, -1.0f, 1e-4f);
  RunFrames(60);
  EXPECT_FALSE(scroll.scrolling);
  // The drag gives 1, then nineteen glide steps fall from 0.95 to 0.05 and add 9.5, so the content
  // rests at 10.5. The wider tolerance allows for rounding summed over the steps.
  EXPECT_NEAR(content->transform().position.y,
              1.0f + 0.95f + 0.9f + 0.85f + 0.8f + 0.75f + 0.7f + 0.65f + 0.6f + 0.55f + 0.5f +
                  0.45f + 0.4f + 0.35f + 0.3f + 0.25f + 0.2f + 0.15f + 0.1f + 0.05f,
              1e-3f);
}

TEST_F(ScrollTest, HiddenScrollersNeitherHearNorGlideAndTheBaseCannotScroll) {
  auto& scroll = MakeScroll<CustomHorizontalScroll>();
  // Would glide left at once if the scroller were active, so a position of exactly 0 shows that
  // hiding it stops the motion.
  scroll.last_x_delta = 0.3f;
  scroll.game_object().SetActive(false);
  EXPECT_TRUE(input->touch_delta_input_listeners.empty());
  RunFrames(10);
  EXPECT_EQ(content->transform().position.x, 0.0f);
  scroll.game_object().SetActive(true);
  EXPECT_EQ(input->touch_delta_input_listeners.size(), 1u);
  RunFrames(2);
  EXPECT_LT(content->transform().position.x, 0.0f) << "it goes on from the values it kept";

  testing::LogCapture log;
  engine::GameObject& object = engine().CreateObject("base");
  object.AddComponent<engine::BoxCollider2D>().size = {4, 4};
  object.AddComponent<BaseCustomScroll>();
  RunFrames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not implemented"));
}

}  // namespace
}  // namespace corvane
