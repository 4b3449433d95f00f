#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/presentation/camera.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/audio/audio_settings_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "tests/support/test_support.h"

namespace corvane::testing {

// A headless scene with the main camera and the input manager. The screen is 1024 pixels square
// and the camera shows 16 world units, so 64 pixels make one unit and (512, 512) is the origin:
// every position the tests use maps without rounding.
class UiTest : public HeadlessTest {
 protected:
  UiTest() {
    backend().set_screen_size({1024, 1024});
    engine::GameObject& camera = engine().CreateObject("Main Camera");
    camera.set_tag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>().orthographic_size = 8;
    engine().DontDestroyOnLoad(camera);
    input = &CreateManager<InputController>(engine());
  }

  static engine::Vec2 Screen(engine::Vec2 world) {
    return {512 + world.x * 64, 512 + world.y * 64};
  }

  // The audio manager with one clip per kind the UI kit plays, named after the kind.
  AudioController& AddAudio() {
    CreateManager<KilnApplicationDataProvider>(engine());
    engine().RegisterScene("ui_audio", [](engine::Engine& live) {
      auto& audio = CreateManager<AudioController>(live);
      audio.content_file.clear();
      audio.scene_themes.push_back({"ui_audio", "theme", 1.0f});
      for (const auto& [kind, clip] : kClips) audio.audio_pools.push_back({kind, {clip}});
    });
    engine().LoadSceneNow("ui_audio");
    return *Find<AudioController>(engine());
  }

  // The one-shot clips played so far, in order.
  std::vector<std::string> Sounds() {
    std::vector<std::string> played;
    for (const auto& record : backend().recorder().records()) {
      if (record.op == engine::RecordingAudioSink::Op::OneShot) played.push_back(record.clip);
    }
    return played;
  }

  void Tap(std::int64_t frame, engine::Vec2 world, int id = 0) {
    script().Touch(frame, id, engine::TouchPhase::Began, Screen(world));
    script().Touch(frame + 1, id, engine::TouchPhase::Ended, Screen(world));
  }

  InputController* input = nullptr;

 private:
  static inline const std::vector<std::pair<AudioSourceType, std::string>> kClips = {
      {AudioSourceType::GenClick, "gen_click"},
      {AudioSourceType::ErrorButton, "error_button"},
      {AudioSourceType::LampOn, "lamp_on"},
      {AudioSourceType::LampOff, "lamp_off"},
      {AudioSourceType::TransitionIn, "transition_in"},
      {AudioSourceType::TransitionOut, "transition_out"},
  };
};

}  // namespace corvane::testing
