/*
 * Shows the enemy's mood as a particle effect and passes the same mood on to the enemy.
 * UpdateDisplay swaps the effect, and Clear removes it and resets the mood. At most one particle
 * object is held at a time.
 */
#include "duel/enemy/enemy_mood_display.h"

#include "duel/enemy/encounter_enemy.h"
#include "engine/presentation/particle_system.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/managers.h"

namespace corvane {

void EnemyMoodDisplay::Awake() {
  onboarding_controller = Find<OnboardingControllerInterface>(engine());
  // Hidden while onboarding is unfinished; with no onboarding controller the display stays active.
  if (onboarding_controller && !onboarding_controller->IsOnboardingChapterDone()) {
    game_object().SetActive(false);
  }
}

void EnemyMoodDisplay::OnDestroy() { SetEnemyMood(EnemyMoodType::None); }

void EnemyMoodDisplay::SetEnemyMood(EnemyMoodType type) {
  if (EncounterEnemy* side = enemy.get()) side->MoodStateEnemy(type);
}

void EnemyMoodDisplay::SetAncorPos(engine::GameObject* anchor) {
  // A null anchor means "look it up by tag". If that finds nothing, the renderer stays where it
  // is.
  if (anchor == nullptr) anchor = engine().FindWithTag(kAnchorTag);
  engine::GameObject* place = mood_renderer.get();
  if (anchor == nullptr || place == nullptr) return;
  place->set_world_position(anchor->world_position());
}

const engine::Template* EnemyMoodDisplay::TemplateFor(EnemyMoodType type) const {
  switch (type) {
    case EnemyMoodType::Scared:
      return &scared_pr;
    case EnemyMoodType::Angry:
    // Both moods use one template; UpdateDisplay tells them apart by emission rate.
    case EnemyMoodType::OverHeat:
      return &angry_pr;
    case EnemyMoodType::Laughing:
      return &laughing_pr;
    case EnemyMoodType::Shield:
      return &shield_pr;
    case EnemyMoodType::ShieldFake:
      return &shieldfake_pr;
    case EnemyMoodType::None:
      break;
  }
  return nullptr;
}

void EnemyMoodDisplay::RemoveParticle() {
  if (engine::GameObject* particle = mood_particle.get()) engine().Destroy(*particle);
  mood_particle.reset();
}

void EnemyMoodDisplay::UpdateDisplay(EnemyMoodType updated_mood, int) {
  // An unchanged mood leaves a running effect alone, but if its particle is gone it is created
  // again.
  if (updated_mood == mood && mood_particle) return;
  RemoveParticle();
  engine::GameObject* place = mood_renderer.get();
  const engine::Template* particle_template = TemplateFor(updated_mood);
  // Without a place or a usable template no effect appears, yet the mood is still stored and
  // passed on.
  if (place != nullptr && particle_template != nullptr && *particle_template) {
    engine::GameObject& copy = engine().Instantiate(*particle_template, *place, "MoodParticle");
    if (updated_mood == EnemyMoodType::OverHeat) {
      // The angry cloud, boiling harder.
      engine::GameObject* first = copy.children().empty() ? &copy : copy.children().front();
      if (auto* system = first->GetComponent<engine::ParticleSystem>()) {
        system->emission_rate = kOverHeatEmission;
      }
    }
    mood_particle = &copy;
  }
  mood = updated_mood;
  SetEnemyMood(updated_mood);
}

void EnemyMoodDisplay::Clear() {
  RemoveParticle();
  mood = EnemyMoodType::None;
  SetEnemyMood(EnemyMoodType::None);
}

}  // namespace corvane
