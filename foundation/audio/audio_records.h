#pragma once

#include <string>
#include <vector>

#include "foundation/audio/audio_source_type.h"

namespace corvane {

// The clips of one sound kind.
struct AudioPool {
  AudioSourceType source_type = AudioSourceType::Load;
  std::vector<std::string> pool;
};

// The volume (0 to 1) of one kind's channel.
struct AudioSourceTypeConfig {
  AudioSourceType source_type = AudioSourceType::Load;
  float volume = 1.0f;
};

// One looping music theme, found by scene_name (a scene's name or a theme name such as "map").
struct SceneTheme {
  std::string scene_name;
  std::string theme_audio;
  float volume_to_set = 1.0f;

  bool operator==(const SceneTheme&) const = default;
};

}  // namespace corvane
