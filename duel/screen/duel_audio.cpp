#include "duel/screen/duel_audio.h"

#include <stdexcept>

#include "foundation/audio/audio_controller.h"

namespace corvane {

void PlayDuelSound(AudioSourceType kind) {
  AudioController* audio = AudioController::Find();
  if (audio == nullptr) return;
  if (AudioPoolPlayer* player = audio->GetAudioPoolPlayerFromCache(kind)) player->PlayOneshot();
}

void MuteDuelTheme() {
  if (AudioController* audio = AudioController::Find()) audio->MuteTheme();
}

void ChangeDuelTheme(const char* name) {
  AudioController* audio = AudioController::Find();
  if (audio == nullptr) return;
  try {
    audio->ChangeTheme(audio->GetSceneThemeByName(name), 0);
  } catch (const std::logic_error&) {
    // No themes: the game over plays in silence.
  }
}

}  // namespace corvane
