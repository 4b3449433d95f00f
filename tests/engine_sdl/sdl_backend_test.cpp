/*
 * Drives the window back end through SDL's dummy video driver and checks what reaches the window
 * and what comes back from it. Open builds a back end and then an engine on top of it, with a
 * camera that also carries a sprite. The tests run frames by hand, push SDL events or read the
 * window's pixels. A fixture test gives up early when no back end could be made.
 */
#include "engine/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/presentation/camera.h"
#include "engine/presentation/sprite_renderer.h"
#include "tests/engine_sdl/scoped_env.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::ScopedEnv;
using engine::sdl::SdlBackend;
using engine::sdl::WindowSettings;

TEST(HasDisplayTest, NoDisplayNamedMeansNone) {
  const ScopedEnv x11("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_FALSE(engine::sdl::HasDisplay());
}

// SDL's dummy video driver gives a real window object with nothing on screen, so the window
// back end runs here as it would on a desktop.
class DummyWindowTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from Open alone, not from the test that called it. On that path backend_
  // and engine_ are still null, so each caller must check backend_ before touching the engine.
  void Open(WindowSettings settings) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    settings.audio = false;
    try {
      backend_ = std::make_unique<SdlBackend>(settings);
    } catch (const std::runtime_error& error) {
      GTEST_SKIP() << error.what();
    }
    engine_ = std::make_unique<engine::Engine>(*backend_,
                                               corvane::testing::TestPlatformSettings(dir_.str()));
    engine::GameObject& camera = engine_->CreateObject("Main Camera");
    camera.set_tag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<engine::SpriteRenderer>().sprite = "player";
  }
  // The engine was built on *backend_, so it goes first.
  ~DummyWindowTest() override {
    engine_.reset();
    backend_.reset();
  }

  const ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  corvane::testing::TempDir dir_;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
};

// The window is twice the 540 x 960 design size. The click at (100, 1800) halves to (50, 900), and
// since the engine counts y from the bottom, 960 - 900 gives 60.
TEST_F(DummyWindowTest, ScreenStaysTheDesignSizeAndClicksAreLetterboxed) {
  WindowSettings settings;
  settings.window_width = 1080;
  settings.window_height = 1920;
  Open(settings);
  if (!backend_) return;
  EXPECT_EQ(engine_->screen_size(), (engine::Vec2{540, 960}));
  engine_->RunFrame();
  ASSERT_TRUE(engine::sdl::PushMouseButton(true, {100, 1800}));
  engine_->RunFrame();
  EXPECT_TRUE(engine_->input().mouse_down[0]);
  EXPECT_EQ(engine_->input().mouse_position, (engine::Vec2{50, 60}));
}

// The window shows the picture, whatever its size: drawn straight into the window's pixels at
// the picture's own size, copied beside black bars, or scaled up to fit.
TEST_F(DummyWindowTest, TheWindowShowsThePictureAtAnySize) {
  struct Case {
    int width, height;
    int left;  // the picture's left edge in the window
    float scale;
  };
  // In the 1200 wide window the 540 wide picture leaves 660 pixels, 330 on each side. The last
  // window is exactly twice the picture, so it has no bars.
  for (const Case& c : {Case{540, 960, 0, 1}, Case{1200, 960, 330, 1}, Case{1080, 1920, 0, 2}}) {
    WindowSettings settings;
    settings.window_width = c.width;
    settings.window_height = c.height;
    Open(settings);
    if (!backend_) return;
    engine_->FindWithTag(engine::Camera::kMainCameraTag)
        ->GetComponent<engine::Camera>()
        ->background_color = engine::Color::FromRgb24(0x2050A0);
    engine_->RunFrames(2);
    const SDL_Surface* const shown = SDL_GetWindowSurface(&backend_->window());
    ASSERT_NE(shown, nullptr);
    const auto at = [shown](int x, int y) {
      // The pitch is in bytes, so the row is found on a byte pointer before x counts whole pixels.
      const Uint32 pixel = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(shown->pixels) + y * shown->pitch)[x];
      SDL_Color color;
      SDL_GetRGB(pixel, shown->format, &color.r, &color.g, &color.b);
      return (color.r << 16) | (color.g << 8) | color.b;
    };
    const int corner_x = c.left + static_cast<int>(10 * c.scale);
    const int corner_y = static_cast<int>(10 * c.scale);
    EXPECT_EQ(at(corner_x, corner_y), 0x2050A0) << c.width;
    const int middle =
        at(c.left + static_cast<int>(270 * c.scale), static_cast<int>(480 * c.scale));
    EXPECT_NE(middle, 0x2050A0) << "the sprite in the middle, " << c.width;
    EXPECT_NE(middle, 0) << c.width;
    // The bars are sampled at their middles, x = 165 and x = 1035; the picture covers 330 to 869.
    if (c.left > 0) {
      EXPECT_EQ(at(c.left / 2, 480), 0) << "a black bar";
      EXPECT_EQ(at(c.width - c.left / 2, 480), 0) << "a black bar";
    }
    // Without this, the next Open would replace backend_ while the old engine still stood on it.
    engine_.reset();
    backend_.reset();
  }
}

// One frame runs by hand and the loop adds one that meets the quit event, hence a frame count of
// 2.
TEST_F(DummyWindowTest, ClosingTheWindowEndsTheLoopThroughQuit) {
  Open({});
  if (!backend_) return;
  int quits = 0;
  engine_->quit_event.Add([&quits] { ++quits; });
  engine_->time().set_target_frame_rate(1000);
  engine_->RunFrame();
  ASSERT_TRUE(engine::sdl::PushQuit());
  engine::sdl::RunLoop(*engine_);
  EXPECT_TRUE(engine_->quit_requested());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(engine_->time().frame_count(), 2);
}

TEST(RunLoopTest, NeedsTheWindowBackEnd) {
  engine::HeadlessBackend headless;
  corvane::testing::TempDir dir;
  engine::Engine engine(headless, corvane::testing::TestPlatformSettings(dir.str()));
  EXPECT_THROW(engine::sdl::RunLoop(engine), std::logic_error);
}

}  // namespace
