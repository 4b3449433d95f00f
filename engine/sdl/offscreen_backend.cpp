/*
 * Runs the engine without a window, drawing into a surface in memory. BeginFrame moves the clock
 * by a fixed step and feeds queued SDL events to the input, the renderer then draws the scene, and
 * PixelAt or SavePng read the finished picture. The surface, its software renderer and the scene
 * renderer build on one another, so they are created in that order and torn down in reverse.
 */
#include "engine/sdl/offscreen_backend.h"

#include <SDL_image.h>

#include <stdexcept>

#include "engine/log.h"

namespace engine::sdl {

class OffscreenBackend::PictureRenderer final : public Renderer {
 public:
  // Throws when SDL cannot make the surface or the renderer, so a constructed object has both.
  PictureRenderer(Vec2 size, const RenderSettings& settings) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(size.x), static_cast<int>(size.y), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) throw std::runtime_error(std::string("No picture: ") + SDL_GetError());
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) throw std::runtime_error(std::string("No renderer: ") + SDL_GetError());
    scene_ = std::make_unique<SceneRenderer>(*renderer_, *surface_, settings);
  }

  // The scene renderer holds references to the renderer and the surface, so it goes first; the
  // members then follow in reverse order of declaration.
  ~PictureRenderer() override { scene_.reset(); }

  void Render(Engine& engine) override {
    scene_->Draw(engine);
    // Drawing is batched until flushed; the picture must be whole when the frame ends.
    SDL_RenderFlush(renderer_.get());
    ++frames_;
  }

  const SDL_Surface& surface() const { return *surface_; }
  SceneRenderer& scene() { return *scene_; }
  int frames() const { return frames_; }

 private:
  SurfaceHandle surface_;
  RendererHandle renderer_;
  std::unique_ptr<SceneRenderer> scene_;
  int frames_ = 0;
};

OffscreenBackend::OffscreenBackend(OffscreenSettings settings) : settings_(std::move(settings)) {
  // Only the event queue: no video driver is needed to draw into memory.
  events_started_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (events_started_) {
    // The event queue is shared by the whole process, so events left from earlier use are dropped
    // before the first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  } else {
    Log::Warning(std::string("No event queue (") + SDL_GetError() + "); input is idle");
  }
  audio_ = std::make_unique<MixerAudioSink>(settings_.open_audio_device);
  renderer_ = std::make_unique<PictureRenderer>(settings_.screen_size, settings_.render);
}

OffscreenBackend::~OffscreenBackend() {
  // The picture and the audio sink release their SDL objects before the event subsystem is closed.
  renderer_.reset();
  audio_.reset();
  if (events_started_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Renderer& OffscreenBackend::renderer() {
  return *renderer_;
}

SceneRenderer& OffscreenBackend::scene_renderer() {
  return renderer_->scene();
}

const SDL_Surface& OffscreenBackend::surface() const {
  return renderer_->surface();
}

int OffscreenBackend::frames_rendered() const {
  return renderer_->frames();
}

Letterbox OffscreenBackend::window_letterbox() const {
  // Without a positive window size the window counts as equal to the screen, which gives a scale
  // of 1 and no bars.
  const Vec2 window = settings_.window_size.x > 0 && settings_.window_size.y > 0
                          ? settings_.window_size
                          : settings_.screen_size;
  return Letterbox::Fit(settings_.screen_size, window);
}

void OffscreenBackend::BeginFrame() {
  // Time moves by the same amount however long the frame really took, and does so even when there
  // is no event queue.
  clock_.Advance(kFrameDelta);
  if (!events_started_) return;
  const Letterbox box = window_letterbox();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input_.HandleEvent(event, box);
}

SDL_Color OffscreenBackend::PixelAt(int x, int y) const {
  const SDL_Surface& picture = surface();
  // Points outside the picture read as fully transparent black.
  if (x < 0 || y < 0 || x >= picture.w || y >= picture.h) return {0, 0, 0, 0};
  // The pitch is the row length in bytes and may include padding, so the row is found with a byte
  // pointer before the 32-bit pixels are indexed. Row 0 is the top of the picture.
  const auto* const row = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch;
  const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
  SDL_Color color;
  SDL_GetRGBA(pixel, picture.format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

bool OffscreenBackend::SavePng(const std::string& path) const {
  // IMG_SavePNG takes a non-const surface but only reads it.
  if (IMG_SavePNG(const_cast<SDL_Surface*>(&surface()), path.c_str()) != 0) {
    Log::Error("The picture could not be written to \"" + path + "\": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine::sdl
