/*
 * Plays the one-shot bonus as a fixed timeline. It reuses the base class for collaborators,
 * listening and the started and is_active flags, but runs FinalShot in place of the tap race. The
 * routine waits until OnClick sets started, then goes through flashes and music on its own clock,
 * without asking the button whether its bullet has landed.
 */
#include "duel/bonus/final_bullet_mode.h"

#include <stdexcept>

#include "duel/bonus/bullet_mode_button.h"
#include "duel/screen/duel_audio.h"
#include "engine/engine.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"

namespace corvane {

void FinalBulletMode::FindCollaborators() {
  audio_controller = Find<AudioController>(engine());
  BulletMode::FindCollaborators();
}

void FinalBulletMode::Activate() {
  if (!game_object().active_in_hierarchy()) {
    game_object().SetActive(true);
    return;
  }
  if (routine_started_) return;
  routine_started_ = true;
  StartRoutine(FinalShot());
}

void FinalBulletMode::ChangeTheme(const char* name) {
  AudioController* audio = audio_controller.get();
  if (audio == nullptr) return;
  try {
    audio->ChangeTheme(audio->GetSceneThemeByName(name), 500);
  } catch (const std::logic_error&) {
    // No themes at all: the shot plays without music.
  }
}

engine::Routine FinalBulletMode::FinalShot() {
  is_active = true;
  PlayDuelSound(engine(), AudioSourceType::FinalBulletEnter);
  ChangeTheme("final_bullet");
  if (clean_ui) {
    if (engine::GameObject* panel = info_controller.get()) panel->SetActive(false);
    if (button_encounter_controller) button_encounter_controller->HideButtons();
  }
  HideEnemyGroups();
  co_await engine::WaitForSeconds{0.3};

  PlayDuelSound(engine(), AudioSourceType::FinalBulletButtonEnter);
  if (BulletModeButton* shot = button.get()) {
    shot->game_object().SetActive(true);
    shot->Unlock();
    // OnClick isn't virtual, so the lambda has to be made in this class to reach this version
    // rather than the base one.
    Listen(*shot, [this](CustomButton& clicked) { OnClick(clicked); });
  }

  while (!started) co_await engine::WaitForFixedStep{};

  const auto flash = [this](engine::Color color) {
    if (engine::SpriteRenderer* back = background.get()) back->color = color;
  };
  const engine::Color white{1, 1, 1, 1};
  const engine::Color black{0, 0, 0, 1};
  flash(white);
  co_await engine::WaitForSeconds{0.1};
  flash(black);
  // Clicks are still heard for 0.1 seconds after the shot; they mute the theme again but aren't
  // counted, as started is already set.
  StopListening();
  // The second flash starts 3.1 seconds after the first, and is_active falls at 3.2.
  co_await engine::WaitForSeconds{3.0};
  flash(white);
  co_await engine::WaitForSeconds{0.1};
  flash(black);

  ChangeTheme(kLootHorseScene);  // the loot horse scene's music
  if (BulletModeButton* shot = button.get()) shot->HideButton();
  PlayDuelSound(engine(), AudioSourceType::FinalBulletButtonLeave);
  is_active = false;
}

void FinalBulletMode::OnClick(CustomButton&) {
  if (AudioController* audio = audio_controller.get()) audio->MuteTheme();
  if (!is_active || started) return;
  started = true;
  ++shot_sounds_;
  PlayDuelSound(engine(), AudioSourceType::FinalBulletShoot);
}

}  // namespace corvane
