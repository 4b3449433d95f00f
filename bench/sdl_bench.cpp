// One off-screen frame of the desktop back end at 540 x 960 with the software renderer.
// - 60 sprites of assorted looks (some turned, so the turned copy is measured too) and 10 texts,
//   once with texts that stay the same and once with texts changing every frame;
// - a scene closer to a duel in the middle of a turn: 120 sprites, 20 counters changing every
//   frame and two particle systems of 100 particles each.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/sdl/offscreen_backend.h"
#include "engine/sdl/shape_raster.h"

namespace {

struct SceneSize {
  int sprites;
  int texts;
  int particle_systems;
};

constexpr SceneSize kSmall{60, 10, 0};
constexpr SceneSize kDuel{120, 20, 2};

struct Scene {
  engine::sdl::OffscreenBackend backend;
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::UIText*> texts;

  explicit Scene(SceneSize size) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const auto folder = std::filesystem::temp_directory_path() / "corvane-bench-sdl";
    std::filesystem::create_directories(folder);
    engine::PlatformSettings settings;
    settings.data_folder = folder.string();
    settings.random_seed = 1;
    engine = std::make_unique<engine::Engine>(backend, settings);
    backend.scene_renderer().SetLooks(engine::sdl::Looks::FromContent(engine::ParseContent(
        R"({"looks": {"ammo_full": {"shape": "circle", "color": "#E8C547"},
                      "heart": {"shape": "heart", "color": "#D8343F"},
                      "shield": {"shape": "diamond", "color": "#4F8FD8", "label": "SHIELD"},
                      "player": {"color": "#3E7F4A", "label": "YOU"},
                      "button": {"shape": "rect", "color": "#C98A3B"}}})",
        "looks.json")));

    engine::GameObject& camera = engine->CreateObject("Main Camera");
    camera.set_tag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>().orthographic_size = 5;
    const char* const looks[] = {"ammo_full", "heart",          "shield",      "player",
                                 "button",    "rewards/no_ads", "unknown/one", "unknown/two"};
    // Past 60 sprites a second, smaller grid fills the gaps, as rows of hearts and bullets do.
    for (int i = 0; i < size.sprites; ++i) {
      engine::GameObject& object = engine->CreateObject("Sprite " + std::to_string(i));
      const int cell = i % 60;
      const bool small = i >= 60;
      object.transform().position = {-2.4f + (cell % 6) * 0.96f + (small ? 0.48f : 0.0f),
                                     4.2f - (cell / 6) * 0.9f - (small ? 0.45f : 0.0f), 0};
      if (i % 4 == 0) object.transform().rotation_z = 15.0f * (i % 7);
      auto& sprite = object.AddComponent<engine::SpriteRenderer>();
      sprite.sprite = looks[i % 8];
      sprite.size = small ? engine::Vec2{0.4f, 0.4f} : engine::Vec2{0.9f, 0.8f};
      sprite.sorting_order = i % 5;
    }
    for (int i = 0; i < size.texts; ++i) {
      engine::GameObject& object = engine->CreateObject("Text " + std::to_string(i));
      const bool second_column = i >= 10;
      object.transform().position = {second_column ? 1.3f : 0.0f,
                                     4.5f - (i % 10) * 0.95f - (second_column ? 0.45f : 0.0f), 0};
      auto& text = object.AddComponent<engine::UIText>();
      text.text = "Score <color=#FFD040>" + std::to_string(i * 100) + "</color> gold";
      text.font_size = 0.35f;
      text.size = {5, 0.6f};
      text.alignment = engine::TextAlignment::Center;
      texts.push_back(&text);
    }
    for (int i = 0; i < size.particle_systems; ++i) {
      engine::GameObject& object = engine->CreateObject("Sparks " + std::to_string(i));
      object.transform().position = {i == 0 ? -1.5f : 1.5f, -1, 0};
      auto& system = object.AddComponent<engine::ParticleSystem>();
      system.emission_rate = 100;
      system.start_lifetime = 1;
      system.max_particles = 100;
      system.start_size = 0.12f;
      system.start_speed = 1.5f;
      system.velocity_spread = 1;
      system.start_color = engine::Color::FromRgb24(i == 0 ? 0xFFC040 : 0xC0C0C0);
    }
    // Long enough for the particle systems to reach their steady count.
    engine->RunFrames(size.particle_systems > 0 ? 90 : 2);
  }

  void SetCounters(int tick) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      texts[i]->text =
          "Time <color=#FFD040>" + std::to_string(tick + static_cast<int>(i) * 7) + "</color>";
    }
  }
};

void BM_OffscreenFrame(benchmark::State& state) {
  Scene scene(kSmall);
  for (auto _ : state) scene.engine->RunFrame();
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

void BM_OffscreenFrameChangingTexts(benchmark::State& state) {
  Scene scene(kSmall);
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (engine::UIText* text : scene.texts) text->text = "Time " + std::to_string(tick);
    scene.engine->RunFrame();
  }
}
BENCHMARK(BM_OffscreenFrameChangingTexts)->Unit(benchmark::kMillisecond);

void BM_OffscreenDuelFrame(benchmark::State& state) {
  Scene scene(kDuel);
  int tick = 0;
  for (auto _ : state) {
    scene.SetCounters(++tick);
    scene.engine->RunFrame();
  }
  state.counters["particles"] = static_cast<double>(
      scene.engine->FindObjectsOfType<engine::ParticleSystem>().front()->particle_count());
}
BENCHMARK(BM_OffscreenDuelFrame)->Unit(benchmark::kMillisecond);

// The same without the engine's frame around it: the drawing alone.
void BM_OffscreenDuelDrawing(benchmark::State& state) {
  Scene scene(kDuel);
  int tick = 0;
  for (auto _ : state) {
    scene.SetCounters(++tick);
    scene.backend.renderer().Render(*scene.engine);
  }
}
BENCHMARK(BM_OffscreenDuelDrawing)->Unit(benchmark::kMillisecond);

// Making one look's picture, paid once per size, turn and colour: the cost of a sprite whose
// size or turn changes every frame.
void BM_MakeShapePicture(benchmark::State& state) {
  const int pixels = static_cast<int>(state.range(0));
  float degrees = 0;
  for (auto _ : state) {
    degrees = degrees >= 359 ? 0 : degrees + 7.25f;
    const engine::sdl::RasterizedShape made =
        engine::sdl::RasterizeShape({engine::sdl::LookShape::Rounded,
                                     pixels,
                                     pixels,
                                     degrees,
                                     false,
                                     false,
                                     {200, 80, 40, 255}});
    benchmark::DoNotOptimize(made.surface.get());
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels) * pixels,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MakeShapePicture)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
