#include "foundation/audio/audio_settings.h"

#include <stdexcept>

namespace corvane {

void to_json(nlohmann::json& json, const AudioSettings& settings) {
  json = nlohmann::json{{"sfx", settings.sfx}, {"music", settings.music}};
}

void from_json(const nlohmann::json& json, AudioSettings& settings) {
  if (!json.is_object()) throw std::invalid_argument("audio settings: expected a JSON object");
  AudioSettings read;
  if (const auto sfx = json.find("sfx"); sfx != json.end()) read.sfx = sfx->get<bool>();
  if (const auto music = json.find("music"); music != json.end()) read.music = music->get<bool>();
  settings = read;
}

}  // namespace corvane
