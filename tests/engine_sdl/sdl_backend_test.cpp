#include "engine/sdl/sdl_backend.h"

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
  ~DummyWindowTest() override {
    engine_.reset();
    backend_.reset();
  }

  const ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  corvane::testing::TempDir dir_;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
};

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
