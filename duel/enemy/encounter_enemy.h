#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/enemy/enemy_behavior.h"
#include "duel/rules/encounter_entity.h"
#include "engine/presentation/particle_system.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/encounter/enemy_types.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterPlayer;

// The single-player opponent: which enemy of the wanted's bundle is met and with which
// behaviour, the action it commits to before each turn, its special ability on its countdown,
// the favour it shows the player, and its moods.
class EncounterEnemy : public EncounterEntity {
 public:
  static constexpr std::string_view kObjectName = "EncounterEnemy";

  Wired<EncounterActionIndicatorInterface> action_indicator;
  engine::Ref<EncounterPlayer> player;
  bool should_not_shield = false;
  std::shared_ptr<const BaseEnemyBehavior> behavior;
  EnemyBehaviorName behavior_name = EnemyBehaviorName::None;
  EncounterAction next_action = EncounterAction::None;
  EncounterAction previous_action = EncounterAction::None;
  EncounterAction previous_adversary_action = EncounterAction::None;
  Wired<WantedControllerInterface> wanted_controller;
  int chance_tolock = 0;
  bool force_special_action = false;
  int turns_since_last_special = 0;
  float favor_the_player_pct = 0;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> renderer;
  EnemyType type = EnemyType::Worm;
  std::optional<EnemyConfig> chosen_enemy_config;
  Wired<EnemyMoodDisplayInterface> mood_display;
  engine::Ref<engine::ParticleSystem> stream_pr;
  int turns_since_mood_change = 0;
  EnemyMoodType mood_type = EnemyMoodType::None;
  int mood_stage = 1;
  bool in_onboarding = false;
  Wired<OnboardingControllerInterface> onboarding_controller;
  std::vector<EncounterAction> scripted_action_list;
  // Indices already drawn in random order, shared by every run of the engine's session.
  std::vector<int>& seen_enemies_ix() const;

  void Start() override;
  void PreTurnRoutine(bool player_lost, bool enemy_lost) override;
  void TurnEndTick(bool player_lost, bool enemy_lost) override;
  void DispatchAction(EncounterAction action) override;
  EncounterAction PostPlayerChoiceActionProcess(EncounterAction player_action_type,
                                                EncounterAction prev_enemy_action) override;
  void ProcessAdversaryAction(EncounterAction adversary_action) override;

  // The scripted action of `turn` (0-based) when there is one, else the committed action.
  EncounterAction GetNextAction(int turn_number, bool& is_scripted) const;

  // Null at a merchant stop, which has no template.
  const EnemyConfig* GetCurrentEnemyConfig() const;
  EnemyType GetEnemyType() const { return type; }
  EnemyBehaviorName GetBehavior() const { return behavior_name; }
  float GetFavorThePlayerPct() const { return favor_the_player_pct; }
  // The placed template's "Indication" object; null without a template.
  engine::GameObject* GetSpecialIcon() const;
  // The index of the met enemy in its bundle's list (0 for the boss).
  int enemy_ix() const { return enemy_ix_; }

  void ApplyMood(EnemyMoodType mood);
  void ClearMood();

  void SpawnAnimation();
  void OnDie();
  void PlayEnemyActionAnimation(EncounterAction action);
  void TrunOffSteam();
  void OnEncounterEnd();
  void HideAmmo(bool offon);
  void HideShield(bool offon);
  void MoodStateEnemy(EnemyMoodType mood);

 private:
  void LoadSinglePlayerEnemy();
  void LoadOnlineOpponent();
  int ChooseEnemyIndex(int count);
  void PlaceTemplate(const EnemyConfig& config);
  void PickAction();
  void ApplySpecials(int roll);
  void ChainBossSpecial(int roll);
  engine::Random& random() const;
  void SetTrigger(const std::string& trigger);

  int enemy_ix_ = 0;
  int boss_chance_to_spacial_ = 0;
  engine::Ref<engine::GameObject> placed_enemy_;
};

}  // namespace corvane
