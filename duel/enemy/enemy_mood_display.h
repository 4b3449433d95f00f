#pragma once

#include "duel/duel_collaborators.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "foundation/encounter/enemy_types.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterEnemy;

// The particle over the enemy that shows its mood, with the enemy's mood animation beside it.
// In the tutorial's first chapter it switches its own object off, so no mood shows.
class EnemyMoodDisplay : public engine::Component, public EnemyMoodDisplayInterface {
 public:
  static constexpr const char* kAnchorTag = "MoodAncor";
  static constexpr float kOverHeatEmission = 15;

  engine::Template angry_pr;
  engine::Template scared_pr;
  engine::Template thinking_pr;
  engine::Template laughing_pr;
  engine::Template shield_pr;
  engine::Template shieldfake_pr;
  engine::Ref<engine::GameObject> mood_renderer;
  engine::Ref<EncounterEnemy> enemy;
  EnemyMoodType mood = EnemyMoodType::None;
  engine::Ref<engine::GameObject> mood_particle;
  Wired<OnboardingControllerInterface> onboarding_controller;

  // Moves the particle's place to `anchor`, or to the object tagged "MoodAncor" when null.
  void SetAncorPos(engine::GameObject* anchor) override;
  // The same mood again keeps its particle. `stage` has no effect.
  void UpdateDisplay(EnemyMoodType updated_mood, int stage);
  void UpdateDisplay(EnemyMoodType updated_mood) override { UpdateDisplay(updated_mood, 1); }
  void Clear();
  void ClearDisplay() override { Clear(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  const engine::Template* TemplateFor(EnemyMoodType type) const;
  void RemoveParticle();
  void SetEnemyMood(EnemyMoodType type);
};

}  // namespace corvane
