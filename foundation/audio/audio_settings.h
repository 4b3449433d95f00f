#pragma once

#include <nlohmann/json.hpp>

namespace corvane {

// The two sound switches, stored under "audio_settings" as {"sfx":true,"music":true}.
struct AudioSettings {
  bool sfx = true;
  bool music = true;

  bool operator==(const AudioSettings&) const = default;
};

// A member missing from the stored object keeps its default; a member of the wrong type, or a
// value that is not an object, is a damaged file.
void to_json(nlohmann::json& json, const AudioSettings& settings);
void from_json(const nlohmann::json& json, AudioSettings& settings);

}  // namespace corvane
