/*
 * Gives the duel its sounds and music by looking up the audio manager on each call, and does
 * nothing when there is none.
 */
#include "duel/screen/duel_audio.h"

#include <stdexcept>

#include "foundation/audio/audio_controller.h"
#include "foundation/managers.h"

namespace corvane {

void PlayDuelSound(const engine::Engine& engine, AudioSourceType kind) {
  AudioController* audio = Find<AudioController>(engine);
  if (audio == nullptr) return;
  // A kind without a player is skipped too.
  if (AudioPoolPlayer* player = audio->GetAudioPoolPlayerFromCache(kind)) player->PlayOneshot();
}

void MuteDuelTheme(const engine::Engine& engine) {
  if (AudioController* audio = Find<AudioController>(engine)) audio->MuteTheme();
}

void ChangeDuelTheme(const engine::Engine& engine, const char* name) {
  AudioController* audio = Find<AudioController>(engine);
  if (audio == nullptr) return;
  // Covers both the lookup and the switch; exceptions other than logic errors still reach the
  // caller.
  try {
    audio->ChangeTheme(audio->GetSceneThemeByName(name), 0);
  } catch (const std::logic_error&) {
    // No themes: the game over plays in silence.
  }
}

}  // namespace corvane
