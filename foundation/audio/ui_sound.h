#pragma once

#include "engine/object.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/audio/audio_source_type.h"

namespace corvane {

// Plays one sound kind through the audio manager; without a manager, or for a kind that has no
// player, nothing sounds.
inline void PlayUiSound(const engine::Ref<AudioController>& audio_controller,
                        AudioSourceType kind) {
  if (!audio_controller) return;
  if (AudioPoolPlayer* const player = audio_controller->GetAudioPoolPlayerFromCache(kind)) {
    player->PlayOneshot();
  }
}

}  // namespace corvane
