#pragma once

#include <vector>

#include "engine/object.h"
#include "foundation/audio/audio_records.h"

namespace corvane {

// Carries extra clip pools to the AudioController whose child object it sits on; the manager takes
// them at creation and destroys this object.
class AudioPoolContainer final : public engine::Cloneable<AudioPoolContainer> {
 public:
  std::vector<AudioPool> audio_pools;
};

}  // namespace corvane
