#include "engine/sdl/sdl_backend.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/log.h"

namespace engine::sdl {

bool HasDisplay() {
  const char* const x11 = std::getenv("DISPLAY");
  const char* const wayland = std::getenv("WAYLAND_DISPLAY");
  const bool named = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!named || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

// Draws the scene into a picture of the game's screen size, then scales that into the window.
class SdlBackend::WindowRenderer final : public Renderer {
 public:
  WindowRenderer(SDL_Window& window, const WindowSettings& settings)
      : screen_size_(settings.screen_size) {
    // The software renderer first: it draws exactly what the off-screen pictures show, is fast
    // enough for the game's placeholder looks, and keeps a GL driver's memory out of the game.
    // Otherwise SDL would present the software window surface through a GL texture anyway.
    if (!settings.accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 first = settings.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    const Uint32 second = settings.accelerated ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    renderer_.reset(SDL_CreateRenderer(&window, -1, first | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) {
      renderer_.reset(SDL_CreateRenderer(&window, -1, second | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!renderer_) {
      throw std::runtime_error(std::string("No renderer for the window: ") + SDL_GetError());
    }
    picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_TARGET, static_cast<int>(screen_size_.x),
                                     static_cast<int>(screen_size_.y)));
    if (!picture_) {
      throw std::runtime_error(std::string("No picture for the window: ") + SDL_GetError());
    }
    SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeLinear);
    scene_ = std::make_unique<SceneRenderer>(*renderer_, settings.render);
  }

  ~WindowRenderer() override { scene_.reset(); }

  void Render(Engine& engine) override {
    SDL_SetRenderTarget(renderer_.get(), picture_.get());
    scene_->Draw(engine);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const Letterbox box =
        Letterbox::Fit(screen_size_, {static_cast<float>(width), static_cast<float>(height)});
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    const Vec2 size = box.picture_size();
    const SDL_FRect where{box.origin.x, box.origin.y, size.x, size.y};
    SDL_RenderCopyF(renderer_.get(), picture_.get(), nullptr, &where);
    SDL_RenderPresent(renderer_.get());
  }

 private:
  Vec2 screen_size_;
  RendererHandle renderer_;
  TextureHandle picture_;
  std::unique_ptr<SceneRenderer> scene_;
};

SdlBackend::SdlBackend(WindowSettings settings) : settings_(std::move(settings)) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("No display for a window: ") + SDL_GetError());
  }
  video_started_ = true;
  window_.reset(SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, settings_.window_width,
                                 settings_.window_height, SDL_WINDOW_RESIZABLE));
  if (!window_) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("The window could not be opened: " + error);
  }
  try {
    renderer_ = std::make_unique<WindowRenderer>(*window_, settings_);
  } catch (...) {
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw;
  }
  audio_ = std::make_unique<MixerAudioSink>(settings_.audio);
  SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
  audio_.reset();
  renderer_.reset();
  window_.reset();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Renderer& SdlBackend::renderer() {
  return *renderer_;
}

Letterbox SdlBackend::window_letterbox() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  return Letterbox::Fit(settings_.screen_size,
                        {static_cast<float>(width), static_cast<float>(height)});
}

void SdlBackend::BeginFrame() {
  const Letterbox box = window_letterbox();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input_.HandleEvent(event, box);
}

void RunLoop(Engine& engine) {
  auto* const backend = dynamic_cast<SdlBackend*>(&engine.backend());
  if (backend == nullptr) throw std::logic_error("RunLoop needs an engine on an SdlBackend");
  using Clock = std::chrono::steady_clock;
  Clock::time_point next = Clock::now();
  while (!engine.quit_requested()) {
    engine.RunFrame();
    if (backend->close_requested()) {
      engine.Quit();
      break;
    }
    const int rate = engine.time().target_frame_rate();
    if (rate <= 0) continue;
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point now = Clock::now();
    // After a stall, start counting again instead of racing to catch up.
    if (next < now) next = now;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace engine::sdl
