#include "engine/sdl/sdl_backend.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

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

// Draws the scene into a picture of the game's screen size, then puts that into the window, scaled
// to fit, with black bars where it leaves room.
// In software (the default) the picture is drawn as the off-screen pictures are: straight into the
// window's own pixels when the window shows it at its size, else into a buffer of its own that is
// then scaled into the window. Only the picture's part of the window is sent, and the bars are
// painted once per window size. Through the graphics driver the picture is a target texture and
// the bars are filled every frame.
class SdlBackend::WindowRenderer final : public Renderer {
 public:
  WindowRenderer(SDL_Window& window, const WindowSettings& settings)
      : window_(window), screen_size_(settings.screen_size) {
    // Software drawing first: it draws exactly what the off-screen pictures show, is fast enough
    // for the game's placeholder looks, and keeps a GL driver's memory out of the game. Otherwise
    // SDL would present the software window surface through a GL texture anyway.
    if (!settings.accelerated) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (StartSoftware(settings)) return;
    }
    StartRenderer(settings);
  }

  ~WindowRenderer() override { scene_.reset(); }

  void Render(Engine& engine) override {
    if (picture_surface_) {
      // Asked anew every frame, before drawing: SDL makes a new one when the window's size
      // changes, and the picture may be drawn into it.
      SDL_Surface* const window_pixels = SDL_GetWindowSurface(&window_);
      if (window_pixels == nullptr) return;
      const bool changed =
          window_pixels != presented_to_ || window_pixels->pixels != presented_pixels_ ||
          window_pixels->w != presented_size_.x || window_pixels->h != presented_size_.y;
      if (changed) {
        PrepareWindow(*window_pixels);
        scene_->PixelsReplaced();
      }
      scene_->Draw(engine);
      SDL_RenderFlush(software_.get());
      PresentSoftware(*window_pixels, changed);
      return;
    }
    SDL_SetRenderTarget(renderer_.get(), picture_.get());
    scene_->Draw(engine);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const Letterbox box =
        Letterbox::Fit(screen_size_, {static_cast<float>(width), static_cast<float>(height)});
    const Vec2 size = box.picture_size();
    const SDL_FRect where{box.origin.x, box.origin.y, size.x, size.y};
    // The back buffer's old content is undefined: the bars are filled, the rest is the picture.
    const Bars bars(PictureRect(width, height), width, height);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderFillRects(renderer_.get(), bars.rects.data(), bars.count);
    SDL_RenderCopyF(renderer_.get(), picture_.get(), nullptr, &where);
    SDL_RenderPresent(renderer_.get());
  }

 private:
  bool StartSoftware(const WindowSettings& settings) {
    const int width = static_cast<int>(screen_size_.x);
    const int height = static_cast<int>(screen_size_.y);
    own_pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Its pixels are ours, or the window's when they hold the picture as it is.
    picture_surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(own_pixels_.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (picture_surface_) software_.reset(SDL_CreateSoftwareRenderer(picture_surface_.get()));
    if (!software_ || SDL_GetWindowSurface(&window_) == nullptr) {
      Log::Warning(std::string("No software picture for the window (") + SDL_GetError() +
                   "); drawing through a renderer instead");
      software_.reset();
      picture_surface_.reset();
      return false;
    }
    // The picture is copied, never blended, into the window.
    SDL_SetSurfaceBlendMode(picture_surface_.get(), SDL_BLENDMODE_NONE);
    scene_ = std::make_unique<SceneRenderer>(*software_, *picture_surface_, settings.render);
    return true;
  }

  void StartRenderer(const WindowSettings& settings) {
    const Uint32 first = settings.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    const Uint32 second = settings.accelerated ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    renderer_.reset(SDL_CreateRenderer(&window_, -1, first | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) {
      renderer_.reset(SDL_CreateRenderer(&window_, -1, second | SDL_RENDERER_TARGETTEXTURE));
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

  SDL_Rect PictureRect(int width, int height) const {
    const Letterbox box =
        Letterbox::Fit(screen_size_, {static_cast<float>(width), static_cast<float>(height)});
    const Vec2 size = box.picture_size();
    return {static_cast<int>(std::lround(box.origin.x)),
            static_cast<int>(std::lround(box.origin.y)), static_cast<int>(std::lround(size.x)),
            static_cast<int>(std::lround(size.y))};
  }

  // The parts of a window of this size that the picture leaves.
  struct Bars {
    Bars(const SDL_Rect& picture, int width, int height) {
      Add({0, 0, width, picture.y});
      Add({0, picture.y + picture.h, width, height - picture.y - picture.h});
      Add({0, picture.y, picture.x, picture.h});
      Add({picture.x + picture.w, picture.y, width - picture.x - picture.w, picture.h});
    }
    void Add(SDL_Rect bar) {
      if (bar.w > 0 && bar.h > 0) rects[static_cast<std::size_t>(count++)] = bar;
    }
    std::array<SDL_Rect, 4> rects{};
    int count = 0;
  };

  void PresentSoftware(SDL_Surface& window_pixels, bool changed) {
    if (!drawn_in_window_) {
      SDL_Rect where = picture_rect_;
      const bool same_size = where.w == picture_surface_->w && where.h == picture_surface_->h;
      if (same_size) {
        SDL_BlitSurface(picture_surface_.get(), nullptr, &window_pixels, &where);
      } else if (view_) {
        SDL_SoftStretchLinear(picture_surface_.get(), nullptr, view_.get(), &where);
      } else {
        SDL_BlitScaled(picture_surface_.get(), nullptr, &window_pixels, &where);
      }
    }
    if (changed) {
      SDL_UpdateWindowSurface(&window_);
    } else {
      SDL_UpdateWindowSurfaceRects(&window_, &picture_rect_, 1);
    }
  }

  // A new window surface: where the picture goes, its bars painted black, and whether the picture
  // can be drawn straight into it (its pixels laid out as the picture's, one byte of padding
  // aside). Otherwise a view of its pixels in the picture's layout lets the picture be scaled in.
  void PrepareWindow(SDL_Surface& window_pixels) {
    presented_to_ = &window_pixels;
    presented_pixels_ = window_pixels.pixels;
    presented_size_ = {window_pixels.w, window_pixels.h};
    picture_rect_ = PictureRect(window_pixels.w, window_pixels.h);
    const Uint32 format = window_pixels.format->format;
    const bool same_layout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    view_.reset();
    if (same_layout) {
      view_.reset(SDL_CreateRGBSurfaceWithFormatFrom(window_pixels.pixels, window_pixels.w,
                                                     window_pixels.h, 32, window_pixels.pitch,
                                                     SDL_PIXELFORMAT_ARGB8888));
    }
    drawn_in_window_ = same_layout && picture_rect_.x == 0 && picture_rect_.y == 0 &&
                       picture_rect_.w == picture_surface_->w &&
                       picture_rect_.h == picture_surface_->h &&
                       window_pixels.pitch == picture_surface_->pitch;
    picture_surface_->pixels = drawn_in_window_ ? window_pixels.pixels : own_pixels_.data();
    const Bars bars(picture_rect_, window_pixels.w, window_pixels.h);
    SDL_FillRects(&window_pixels, bars.rects.data(), bars.count,
                  SDL_MapRGB(window_pixels.format, 0, 0, 0));
  }

  SDL_Window& window_;
  Vec2 screen_size_;
  // Software drawing.
  std::vector<Uint32> own_pixels_;
  SurfaceHandle picture_surface_;  // its pixels are own_pixels_ or the window's
  RendererHandle software_;
  bool drawn_in_window_ = false;
  SDL_Surface* presented_to_ = nullptr;  // the window surface the bars were painted on
  void* presented_pixels_ = nullptr;
  SDL_Point presented_size_{0, 0};
  SDL_Rect picture_rect_{0, 0, 0, 0};
  SurfaceHandle view_;
  // Drawing through an SDL renderer on the window.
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

Clock& SdlBackend::clock() {
  if (settings_.fixed_frame_seconds > 0) return fixed_clock_;
  return clock_;
}

void SdlBackend::BeginFrame() {
  if (settings_.fixed_frame_seconds > 0) fixed_clock_.Advance(settings_.fixed_frame_seconds);
  const Letterbox box = window_letterbox();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input_.HandleEvent(event, box);
}

bool SdlBackend::SetClipboardText(const std::string& text) {
  if (::SDL_SetClipboardText(text.c_str()) == 0) return true;
  Log::Warning(std::string("The clipboard refused the text: ") + SDL_GetError());
  return false;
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
