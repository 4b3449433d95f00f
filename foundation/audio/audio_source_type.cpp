/*
 * Maps audio source types to names and back through one table indexed by the type's number; a
 * number outside it gives empty text, an unknown name nullopt.
 */
#include "foundation/audio/audio_source_type.h"

namespace corvane {

std::string_view AudioSourceTypeName(const AudioSourceType type) {
  const int value = static_cast<int>(type);
  if (value < 0 || value >= kAudioSourceTypeCount) return {};
  return kAudioSourceTypeNames[value];
}

std::optional<AudioSourceType> AudioSourceTypeFromName(const std::string_view name) {
  for (int value = 0; value < kAudioSourceTypeCount; ++value) {
    if (kAudioSourceTypeNames[value] == name) return static_cast<AudioSourceType>(value);
  }
  return std::nullopt;
}

}  // namespace corvane
