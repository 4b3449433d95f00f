/*
 * Checks the two steps that turn window input into game input: mapping points between a window and
 * the letterboxed game screen, and turning SDL events into the engine's per-frame input state. The
 * event tests run a real engine on an offscreen back end. They push events first, then run a
 * frame, then read the resulting state, so nothing pushed shows before the next frame. State
 * carries over from frame to frame within a test, which makes the order of the steps part of what
 * is checked.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/sdl/letterbox.h"
#include "engine/sdl/offscreen_backend.h"
#include "engine/sdl/sdl_input.h"
#include "tests/support/test_support.h"

namespace {

using engine::Vec2;
using engine::sdl::Letterbox;
using engine::sdl::OffscreenBackend;
using engine::sdl::SdlInput;

// Fit scales the screen by the smaller of the two side ratios and centres it. For a 1920 x 1080
// window the scale is 1080 / 960 = 1.125, the picture is 607.5 wide, and each side bar is (1920 -
// 607.5) / 2 = 656.25.
TEST(LetterboxTest, WindowPointsMapToTheGameScreen) {
  struct Case {
    Vec2 window;
    Vec2 window_point;
    Vec2 screen_point;
  };
  // Window y grows downwards and screen y upwards, so window y 0 maps to screen y 960 when there
  // are no bars above.
  const Vec2 screen{540, 960};
  for (const Case& c : {
           Case{{540, 960}, {0, 0}, {0, 960}},  // top left is the screen's top left
           Case{{540, 960}, {270, 480}, {270, 480}},
           Case{{540, 960}, {540, 960}, {540, 0}},
           Case{{1080, 1920}, {540, 1440}, {270, 240}},  // twice the size
           Case{{270, 480}, {135, 0}, {270, 960}},       // half the size
           Case{{1000, 960}, {230, 0}, {0, 960}},        // bars at the sides
           Case{{1000, 960}, {770, 960}, {540, 0}},
           Case{{1000, 960}, {100, 480}, {-130, 480}},  // in a bar: off the screen
           Case{{540, 1200}, {0, 120}, {0, 960}},       // bars above and below
           Case{{540, 1200}, {270, 1080}, {270, 0}},
           Case{{1920, 1080}, {960, 540}, {270, 480}},  // a landscape window
           Case{{1920, 1080}, {656.25f, 0}, {0, 960}},
       }) {
    const Letterbox box = Letterbox::Fit(screen, c.window);
    const Vec2 got = box.WindowToScreen(c.window_point);
    EXPECT_NEAR(got.x, c.screen_point.x, 0.01) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(got.y, c.screen_point.y, 0.01) << c.window.x << "x" << c.window.y;
    // The way back must undo the mapping for points in a bar too, so neither direction may clamp
    // to the screen's edges.
    const Vec2 back = box.ScreenToWindow(got);
    EXPECT_NEAR(back.x, c.window_point.x, 0.01);
    EXPECT_NEAR(back.y, c.window_point.y, 0.01);
  }
}

// Two SDL keys may share one engine code, as both Return keys do. A key without an engine code
// gives -1.
TEST(SdlInputTest, KeysMapToEngineCodes) {
  struct Case {
    SDL_Keycode sdl;
    int engine;
  };
  for (const Case& c : {
           Case{SDLK_HOME, engine::key::Home},
           Case{SDLK_SPACE, engine::key::Space},
           Case{SDLK_a, engine::key::A},
           Case{SDLK_z, engine::key::Letter('z')},
           Case{SDLK_0, engine::key::Digit(0)},
           Case{SDLK_9, engine::key::Digit(9)},
           Case{SDLK_UP, engine::key::Up},
           Case{SDLK_DOWN, engine::key::Down},
           Case{SDLK_RIGHT, engine::key::Right},
           Case{SDLK_LEFT, engine::key::Left},
           Case{SDLK_ESCAPE, engine::key::Escape},
           Case{SDLK_TAB, engine::key::Tab},
           Case{SDLK_RETURN, engine::key::Return},
           Case{SDLK_KP_ENTER, engine::key::Return},
           Case{SDLK_BACKSPACE, engine::key::Backspace},
           Case{SDLK_DELETE, engine::key::Delete},
           Case{SDLK_LSHIFT, -1},
       }) {
    EXPECT_EQ(SdlInput::KeyCode(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
  }
}

class SynthesizedEventsTest : public ::testing::Test {
 protected:
  SynthesizedEventsTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::sdl::OffscreenSettings settings;
    // Twice the game screen each way, so a window point (x, y) lands at (x / 2, 960 - y / 2).
    settings.window_size = {1080, 1920};
    backend_ = std::make_unique<OffscreenBackend>(settings);
    engine_ = std::make_unique<engine::Engine>(*backend_,
                                               corvane::testing::TestPlatformSettings(dir_.str()));
  }
  ~SynthesizedEventsTest() override {
    // The engine was built on the back end by reference, so it has to go first.
    engine_.reset();
    backend_.reset();
  }

  // Check the returned state before calling this again: the reference may show the newer frame
  // afterwards.
  const engine::InputState& Frame() {
    engine_->RunFrame();
    return engine_->input();
  }

  // Declared first, so the folder outlives the engine that was given its path.
  corvane::testing::TempDir dir_;
  std::unique_ptr<OffscreenBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SynthesizedEventsTest, ClickAndDragReachTheEngineInGameScreenPixels) {
  // 540 / 2 = 270 across and 960 - 1440 / 2 = 240 up.
  ASSERT_TRUE(engine::sdl::PushMouseButton(true, {540, 1440}));
  const engine::InputState& down = Frame();
  EXPECT_TRUE(down.mouse_down[0]);
  EXPECT_TRUE(down.mouse_held[0]);
  EXPECT_FALSE(down.mouse_up[0]);
  EXPECT_EQ(down.mouse_position, (Vec2{270, 240}));

  ASSERT_TRUE(engine::sdl::PushMouseMotion({600, 1400}));
  const engine::InputState& drag = Frame();
  EXPECT_FALSE(drag.mouse_down[0]);
  EXPECT_TRUE(drag.mouse_held[0]);
  EXPECT_EQ(drag.mouse_position, (Vec2{300, 260}));

  ASSERT_TRUE(engine::sdl::PushMouseButton(false, {600, 1400}));
  const engine::InputState& up = Frame();
  EXPECT_TRUE(up.mouse_up[0]);
  EXPECT_FALSE(up.mouse_held[0]);

  // Down and up each last one frame; a frame without events clears them.
  const engine::InputState& after = Frame();
  EXPECT_FALSE(after.mouse_up[0]);
  EXPECT_FALSE(after.mouse_down[0]);
}

// A press and release between two frames take two frames: down in the first, up in the next.
TEST_F(SynthesizedEventsTest, PressAndReleaseBetweenFramesStillCount) {
  // The scale is now 1 with bars of 230 at the sides, so (10, 10) becomes (10 - 230, 960 - 10) =
  // (-220, 950).
  backend_->set_window_size({1000, 960});
  engine::sdl::PushMouseButton(true, {284, 96});
  engine::sdl::PushMouseButton(false, {284, 96});
  // The left button's waiting release must not hold back another button's press in the same frame.
  engine::sdl::PushMouseButton(true, {10, 10}, SDL_BUTTON_RIGHT);
  const engine::InputState& pressed = Frame();
  EXPECT_TRUE(pressed.mouse_down[0]);
  EXPECT_FALSE(pressed.mouse_up[0]);
  EXPECT_TRUE(pressed.mouse_held[0]);
  EXPECT_TRUE(pressed.mouse_down[1]);
  EXPECT_TRUE(pressed.mouse_held[1]);
  EXPECT_EQ(pressed.mouse_position, (Vec2{-220, 950}));  // the last event, in the left bar

  // No new events here: the left release comes from the frame before, while the right button stays
  // held.
  const engine::InputState& released = Frame();
  EXPECT_FALSE(released.mouse_down[0]);
  EXPECT_TRUE(released.mouse_up[0]);
  EXPECT_FALSE(released.mouse_held[0]);
  EXPECT_TRUE(released.mouse_held[1]);
  EXPECT_FALSE(released.mouse_down[1]);

  // A double click between two frames is two clicks, one frame apart each.
  for (int i = 0; i < 2; ++i) {
    engine::sdl::PushMouseButton(true, {284, 96});
    engine::sdl::PushMouseButton(false, {284, 96});
  }
  // One letter a frame: D for down, U for up, and a dash once the waiting clicks have run out.
  std::string seen;
  for (int frame = 0; frame < 5; ++frame) {
    const engine::InputState& state = Frame();
    seen += state.mouse_down[0] ? 'D' : state.mouse_up[0] ? 'U' : '-';
  }
  EXPECT_EQ(seen, "DUDU-");

  // A flood of clicks in one frame keeps the queue short and ends with the button as it is.
  for (int i = 0; i < 1000; ++i) {
    engine::sdl::PushMouseButton(true, {284, 96});
    engine::sdl::PushMouseButton(false, {284, 96});
  }
  engine::sdl::PushMouseButton(true, {284, 96});
  // Counts the frames that still show a press or release. Playing back all 2001 events one a frame
  // would reach the cap of 20. The second test reads the frame that the first has just run.
  int frames = 0;
  while (frames < 20 && (Frame().mouse_down[0] || engine_->input().mouse_up[0])) ++frames;
  EXPECT_LT(frames, 10);
  EXPECT_TRUE(engine_->input().mouse_held[0]);
}

TEST_F(SynthesizedEventsTest, KeysTextAndClose) {
  // Space goes down and up within one frame. Unlike a mouse button's, its release isn't put off:
  // it is listed in keys_down but already missing from keys_held.
  engine::sdl::PushKey(true, SDLK_HOME);
  engine::sdl::PushKey(true, SDLK_SPACE);
  engine::sdl::PushKey(false, SDLK_SPACE);
  engine::sdl::PushText("hé");
  const engine::InputState& first = Frame();
  EXPECT_EQ(first.keys_down, (std::vector<int>{engine::key::Home, engine::key::Space}));
  EXPECT_EQ(first.keys_held, (std::vector<int>{engine::key::Home}));
  EXPECT_EQ(first.text_entered, "hé");

  // A key repeat, as sent while a key is held, must not count as a new press. The same frame shows
  // that entered text lasts one frame.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.sym = SDLK_HOME;
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  const engine::InputState& held = Frame();
  EXPECT_TRUE(held.keys_down.empty());
  EXPECT_TRUE(held.KeyHeld(engine::key::Home));
  EXPECT_TRUE(held.text_entered.empty());

  EXPECT_FALSE(backend_->close_requested());
  engine::sdl::PushQuit();
  Frame();
  EXPECT_TRUE(backend_->close_requested());
}

}  // namespace
