/*
 * Converts the two switches to and from JSON.
 */
#include "foundation/audio/audio_settings.h"

#include <stdexcept>

#include "foundation/store/json_types.h"

namespace corvane {

void to_json(nlohmann::json& json, const AudioSettings& settings) {
  json = nlohmann::json{{"sfx", settings.sfx}, {"music", settings.music}};
}

void from_json(const nlohmann::json& json, AudioSettings& settings) {
  if (!json.is_object()) throw std::invalid_argument("audio settings: expected a JSON object");
  // Filled apart from the target, so a throw leaves that unchanged; {"sfx":false} gives music true
  // whatever the target held.
  AudioSettings read;
  ReadMember(json, "sfx", read.sfx);
  ReadMember(json, "music", read.music);
  settings = read;
}

}  // namespace corvane
