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

// True when a display is there to open a window on: DISPLAY or WAYLAND_DISPLAY is set and SDL's
// video starts.
bool HasDisplay();

struct WindowSettings {
  std::string title = "Corvane";
  // The game's screen in pixels, whatever the window's size: the picture is scaled to fit the
  // window and the bars left over are black.
  Vec2 screen_size{540, 960};
  int window_width = 540;
  int window_height = 960;
  RenderSettings render;
  bool audio = true;
  // Draw through the graphics driver rather than in software.
  bool accelerated = false;
  // Above 0: the clock moves this many seconds at every frame instead of with the wall clock, for
  // tools that drive the window faster than a player could.
  double fixed_frame_seconds = 0;
};

// The desktop back end: a resizable window, a steady clock, the mouse and keys, and the mixer.
class SdlBackend final : public Backend {
 public:
  // Raises std::runtime_error when no window can be opened.
  explicit SdlBackend(WindowSettings settings = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  Clock& clock() override;
  InputSource& input() override { return input_; }
  AudioSink& audio() override { return *audio_; }
  Renderer& renderer() override;
  Vec2 screen_size() const override { return settings_.screen_size; }
  // Polls the window's events into the input (and moves a fixed-step clock).
  void BeginFrame() override;
  bool SetClipboardText(const std::string& text) override;

  bool close_requested() const { return input_.close_requested(); }
  // Where the picture sits in the window now, in the window's own (input) coordinates.
  Letterbox window_letterbox() const;
  MixerAudioSink& mixer() { return *audio_; }
  SDL_Window& window() { return *window_; }

 private:
  class WindowRenderer;

  WindowSettings settings_;
  SteadyClock clock_;
  ManualClock fixed_clock_;
  SdlInput input_;
  std::unique_ptr<MixerAudioSink> audio_;
  bool video_started_ = false;
  WindowHandle window_;
  std::unique_ptr<WindowRenderer> renderer_;
};

// The game loop of a windowed run: each frame polls, runs and presents (in RunFrame), then sleeps
// to the engine's target frame rate. Ends when the game quits or the window is closed (then it
// calls engine.Quit()). The engine must run on an SdlBackend.
void RunLoop(Engine& engine);

}  // namespace engine::sdl
