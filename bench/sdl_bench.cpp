// One off-screen frame of the desktop back end at 540 x 960 with the software renderer: 60 sprites
// of assorted looks (some turned, so the slower rotated copy is measured too) and 10 texts, once
// with texts that stay the same (drawn from the cache) and once with texts changing every frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/sdl/offscreen_backend.h"

namespace {

constexpr int kSprites = 60;
constexpr int kTexts = 10;

struct Scene {
  engine::sdl::OffscreenBackend backend;
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::UIText*> texts;

  Scene() {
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
    for (int i = 0; i < kSprites; ++i) {
      engine::GameObject& object = engine->CreateObject("Sprite " + std::to_string(i));
      object.transform().position = {-2.4f + (i % 6) * 0.96f, 4.2f - (i / 6) * 0.9f, 0};
      if (i % 4 == 0) object.transform().rotation_z = 15.0f * (i % 7);
      auto& sprite = object.AddComponent<engine::SpriteRenderer>();
      sprite.sprite = looks[i % 8];
      sprite.size = {0.9f, 0.8f};
      sprite.sorting_order = i % 5;
    }
    for (int i = 0; i < kTexts; ++i) {
      engine::GameObject& object = engine->CreateObject("Text " + std::to_string(i));
      object.transform().position = {0, 4.5f - i * 0.95f, 0};
      auto& text = object.AddComponent<engine::UIText>();
      text.text = "Score <color=#FFD040>" + std::to_string(i * 100) + "</color> gold";
      text.font_size = 0.35f;
      text.size = {5, 0.6f};
      text.alignment = engine::TextAlignment::Center;
      texts.push_back(&text);
    }
    engine->RunFrames(2);
  }
};

void BM_OffscreenFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.engine->RunFrame();
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

void BM_OffscreenFrameChangingTexts(benchmark::State& state) {
  Scene scene;
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (engine::UIText* text : scene.texts) text->text = "Time " + std::to_string(tick);
    scene.engine->RunFrame();
  }
}
BENCHMARK(BM_OffscreenFrameChangingTexts)->Unit(benchmark::kMillisecond);

}  // namespace
