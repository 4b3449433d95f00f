#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/sdl/letterbox.h"
#include "engine/sdl/mixer_audio_sink.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/sdl_input.h"

namespace engine::sdl {

struct OffscreenSettings {
  Vec2 screen_size{540, 960};
  // The window that synthesized events are placed in (they go through its letterbox); zero: a
  // window the size of the screen.
  Vec2 window_size;
  RenderSettings render;
  bool open_audio_device = false;
};

// Draws every frame into a picture in memory with SDL's software renderer: no display, no window.
// Time moves a fixed frame at the start of every frame, so a run gives the same pictures each
// time. Input comes from events pushed on SDL's queue (see PushMouseButton), translated as a
// window's would be. Used for screenshots and tests.
class OffscreenBackend final : public Backend {
 public:
  static constexpr double kFrameDelta = 1.0 / 60.0;

  explicit OffscreenBackend(OffscreenSettings settings = {});
  ~OffscreenBackend() override;
  OffscreenBackend(const OffscreenBackend&) = delete;
  OffscreenBackend& operator=(const OffscreenBackend&) = delete;

  Clock& clock() override { return clock_; }
  InputSource& input() override { return input_; }
  AudioSink& audio() override { return *audio_; }
  Renderer& renderer() override;
  Vec2 screen_size() const override { return settings_.screen_size; }
  void BeginFrame() override;

  // Writes the last frame's picture; false (and an error logged) when it cannot.
  bool SavePng(const std::string& path) const;
  const SDL_Surface& surface() const;
  // A pixel of the last picture, y from the top.
  SDL_Color PixelAt(int x, int y) const;
  int frames_rendered() const;

  void set_window_size(Vec2 size) { settings_.window_size = size; }
  Letterbox window_letterbox() const;
  bool close_requested() const { return input_.close_requested(); }
  SceneRenderer& scene_renderer();
  MixerAudioSink& mixer() { return *audio_; }
  ManualClock& manual_clock() { return clock_; }

 private:
  class PictureRenderer;

  OffscreenSettings settings_;
  ManualClock clock_;
  SdlInput input_;
  bool events_started_ = false;
  std::unique_ptr<MixerAudioSink> audio_;
  std::unique_ptr<PictureRenderer> renderer_;
};

}  // namespace engine::sdl
