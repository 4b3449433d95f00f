/*
 * Plays an ordinary duel on an off-screen SDL backend and checks the drawn picture and what mouse
 * clicks do to the turn. The fixture builds the backend, then the engine on it, passes through the
 * intro, marks onboarding done and loads the duel scene. A test first runs frames until the duel
 * waits for a press, since buttons are read or clicked only from then on. Buttons are found by
 * object name and their places turned into window pixels, which serve both for reading colours and
 * for pushing mouse events.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/scenes.h"
#include "campaign/onboarding_controller.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/rules/encounter_player.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/presentation/camera.h"
#include "engine/sdl/offscreen_backend.h"
#include "engine/sdl/sdl_input.h"
#include "foundation/managers.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/scene_names.h"
#include "tests/support/test_support.h"

namespace {

using corvane::EncounterController;

// The real game started as the executable starts it, drawn off-screen at the window's default
// size, in an ordinary duel of a player past the tutorial.
class GameScreenTest : public ::testing::Test {
 protected:
  GameScreenTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::sdl::OffscreenSettings shot;
    shot.render.sorting_layers = corvane::SortingLayerOrder();
    shot.render.looks_path = std::string(CORVANE_TEST_ASSETS_DIR) + "/looks.json";
    shot.render.wait_for_pictures = true;
    // The engine is constructed on *backend_, so the backend has to exist first.
    backend_ = std::make_unique<engine::sdl::OffscreenBackend>(shot);
    engine_ = std::make_unique<engine::Engine>(
        *backend_, corvane::testing::TestPlatformSettings(dir_.str()));
    corvane::RegisterScenes(*engine_, corvane::LoadGameContent(engine_->platform().assets_folder()));
    // The intro loads before the controllers are touched: the next line dereferences the found
    // OnboardingController without a null check.
    engine_->LoadSceneNow(corvane::kIntroScene);
    corvane::Find<corvane::OnboardingController>(*engine_)->SetOnboardingDone();
    // The wanted is chosen before the duel scene loads, so the scene starts with BanjoOne.
    corvane::WantedTypeSaveController::SetType(*engine_, corvane::WantedType::BanjoOne);
    engine_->LoadSceneNow(corvane::kGameScene);
  }
  ~GameScreenTest() override {
    // The engine goes before the backend it runs on.
    engine_.reset();
    backend_.reset();
  }

  bool WaitForPress() {
    return engine_->RunUntil(
        [this] {
          // Looked up anew on each check; a null controller just means the duel is not up yet.
          const EncounterController* duel = corvane::Find<EncounterController>(*engine_);
          return duel != nullptr && duel->IsWaitingForPress();
        },
        60 * 20);
  }

  // Where a scene object is drawn, in window pixels (y down).
  engine::Vec2 WindowPointOf(const std::string& name) {
    const engine::GameObject* object = engine_->Find(name);
    EXPECT_NE(object, nullptr) << name;
    const engine::Vec2 screen = engine::Camera::main(*engine_)->WorldToScreen(
        object ? object->world_position().xy() : engine::Vec2{});
    // The camera's y grows upwards and the window's downwards: with a height of 720, a screen y of
    // 100 becomes 620.
    return {screen.x, backend_->screen_size().y - screen.y};
  }

  // Declared first and so destroyed last: the engine's platform settings point into this folder.
  corvane::testing::TempDir dir_;
  std::unique_ptr<engine::sdl::OffscreenBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(GameScreenTest, TheDuelDrawsAsARealScreen) {
  ASSERT_TRUE(WaitForPress());
  engine_->RunFrames(2);
  const SDL_Surface& picture = backend_->surface();
  std::set<std::uint32_t> colours;
  for (int y = 0; y < picture.h; y += 3) {
    for (int x = 0; x < picture.w; x += 3) {
      const SDL_Color c = backend_->PixelAt(x, y);
      // Packs a colour as 0xRRGGBB, so (255, 128, 0) is kept as 0xFF8000; alpha is left out.
      colours.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  }
  EXPECT_GT(colours.size(), 40u) << "a screen of many colours, not a flat debug view";

  // Each action button's area is drawn, and differs from the backdrop around it.
  const SDL_Color backdrop = backend_->PixelAt(picture.w / 2, picture.h / 2);
  for (const char* button : {"ShootButton", "ShieldButton", "LoadButton", "BoosterButton"}) {
    const engine::Vec2 at = WindowPointOf(button);
    const SDL_Color c = backend_->PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    // One differing channel is enough to tell the button from the backdrop.
    EXPECT_FALSE(c.r == backdrop.r && c.g == backdrop.g && c.b == backdrop.b) << button;
  }
  // The button shows what it is (its picture, or its label over its shape), not a flat fill.
  const engine::Vec2 shield = WindowPointOf("ShieldButton");
  std::set<std::uint32_t> inside;
  // Samples 25 rows of 81 pixels around the button's centre; at least four distinct colours must
  // turn up.
  for (int dy = -12; dy <= 12; ++dy) {
    for (int dx = -40; dx <= 40; ++dx) {
      const SDL_Color c = backend_->PixelAt(static_cast<int>(shield.x) + dx,
                                            static_cast<int>(shield.y) + dy);
      inside.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  }
  EXPECT_GT(inside.size(), 3u) << "the shield button shows its picture";
}

TEST_F(GameScreenTest, AClickOnAnActionButtonThroughTheWindowInputPlaysATurn) {
  ASSERT_TRUE(WaitForPress());
  EncounterController* duel = corvane::Find<EncounterController>(*engine_);
  ASSERT_NE(duel, nullptr);
  const int bullets_before = duel->player->GetBullets();
  const engine::Vec2 load = WindowPointOf("LoadButton");
  ASSERT_TRUE(engine::sdl::PushMouseButton(true, load));
  // Frames run between press and release, so the button sees them in separate frames.
  engine_->RunFrames(2);
  ASSERT_TRUE(engine::sdl::PushMouseButton(false, load));
  engine_->RunFrames(2);
  // Checked before the next wait, which ends only once the duel waits for a press again.
  EXPECT_TRUE(duel->IsinTurnProcess());
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(duel->turn_count, 1);
  EXPECT_EQ(duel->player->GetBullets(), bullets_before + 1);
}

// A quick click (a touchpad's tap) sends the press and the release before the next frame; the
// button still clicks.
TEST_F(GameScreenTest, AQuickClickWhosePressAndReleaseComeInOneFramePlaysATurn) {
  ASSERT_TRUE(WaitForPress());
  EncounterController* duel = corvane::Find<EncounterController>(*engine_);
  ASSERT_NE(duel, nullptr);
  const int bullets_before = duel->player->GetBullets();
  const engine::Vec2 load = WindowPointOf("LoadButton");
  ASSERT_TRUE(engine::sdl::PushMouseButton(true, load));
  ASSERT_TRUE(engine::sdl::PushMouseButton(false, load));
  engine_->RunFrames(3);
  EXPECT_TRUE(duel->IsinTurnProcess());
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(duel->turn_count, 1);
  // The load action adds one bullet, so exactly one more shows the click was played once.
  EXPECT_EQ(duel->player->GetBullets(), bullets_before + 1);
}

}  // namespace
