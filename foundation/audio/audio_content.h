#pragma once

#include <string>
#include <vector>

#include "engine/content.h"
#include "foundation/audio/audio_records.h"

namespace corvane {

// The sound content of the game, as read from assets/audio.json:
//   "pools":  {"<kind name>": {"clips": ["<clip>", ...], "volume": 0..1}, ...}
//   "themes": [{"name": "<theme>", "clip": "<clip>", "volume": 0..1}, ...]  (the first is the
//             theme of every scene that has none)
//   "scenes": {"<scene name>": "<theme name>", ...}
// Each scene entry becomes one more theme, named after the scene, with its theme's clip and volume.
struct AudioContent {
  std::vector<AudioPool> audio_pools;
  std::vector<AudioSourceTypeConfig> audio_source_configs;
  std::vector<SceneTheme> scene_themes;
};

// Validates as it reads: an unknown kind, a missing or mistyped member, an empty clip list, a
// volume outside 0..1, a theme named twice, no theme at all or a scene naming an unknown theme is
// an engine::ContentError naming the file and the field.
AudioContent ReadAudioContent(const engine::ContentNode& root);
AudioContent LoadAudioContent(const std::string& path);

}  // namespace corvane
