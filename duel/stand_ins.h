#pragma once

// Stand-ins. Each class here takes the place of a part of the game that is not built yet, so
// that the duel runs on its own; each goes when the real part lands:
//   FixedWantedRun         -> the wanted run controller
//   ScriptedEnemyOnboarding-> onboarding (only its scripted enemy actions)
//   NeverActiveReward      -> the post-duel reward

#include <optional>
#include <string>
#include <vector>

#include "duel/duel_collaborators.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/encounter/enemy_config.h"

namespace corvane {

// Stand-in: one fixed stage of one wanted. It keeps its object across scene loads, as the run
// does, and records how the encounter ended.
class FixedWantedRun : public engine::Component, public WantedControllerInterface {
 public:
  struct Settings {
    std::string wanted = "BanjoOne";
    std::string chapter = "Banjo";
    int stage = 1;
    bool boss_battle = false;
    bool specific_boss_battle = false;
    bool merchant = false;
    int enemy_hearts = 3;
    int player_hearts = 3;
    float favor_the_player_pct = 0;
    // The wanted's enemies; empty: the bundle of `wanted` in the enemies file.
    std::optional<EnemyBundle> bundle;
    // The wanted's stages; the last is the boss.
    std::vector<EncounterType> encounters{EncounterType::Fight, EncounterType::Merchant,
                                          EncounterType::Fight};
  };
  enum class Outcome { None, Won, Lost, Left, Revived };
  // The wait before a run ends, with input locked, when the ending asks for it.
  static constexpr double kEncounterEndDelaySeconds = 3.0;
  static constexpr const char* kMapScene = "map";

  explicit FixedWantedRun(Settings settings) : settings_(std::move(settings)) {}

  void Awake() override;

  bool IsBossBattle() const override { return settings_.boss_battle; }
  bool IsSpecificBossBattle() const override { return settings_.specific_boss_battle; }
  bool IsMerchant() const override { return settings_.merchant; }
  const std::vector<EnemyConfig>& GetWantedEnemies() const override { return bundle_.enemylist; }
  bool GetWantedEnemiesIsRandomOrder() const override { return bundle_.is_random_order; }
  const EnemyConfig& GetWantedBoss() const override { return bundle_.enemy_boss; }
  int GetStage() const override { return settings_.stage; }
  std::string GetWantedType() const override { return settings_.wanted; }
  std::string GetChapterType() const override { return settings_.chapter; }
  int GetEnemyHpForCurrentStage() const override { return settings_.enemy_hearts; }
  float GetFavorThePlayerPct() const override { return settings_.favor_the_player_pct; }
  // The carried hearts: the preference "player_health", else the settings' hearts.
  int LoadPlayerHealth() const override;
  void SavePlayerHealth(int health) override;
  void DoPlayerWinPreReward(const std::string& chapter, EnemyType enemy_type) override;
  void DoPlayerWin() override;
  void DoPlayerRevive() override;
  void DoPlayerDeath(bool use_encounter_end_delay) override;
  // Ends the run: after the delay (when asked) the run's scratch preferences are wiped, the run
  // goes and "map" loads; until the map exists, a new duel.
  void GoToMapScene(bool use_encounter_end_delay) override;
  std::vector<EncounterType> GetWantedEncounters() const override { return settings_.encounters; }

  Outcome outcome() const { return outcome_; }
  int revives() const { return revives_; }
  int encounter_ends() const { return encounter_ends_; }
  // How the last DoPlayerDeath asked to end: with the encounter-end delay or without.
  std::optional<bool> death_with_delay() const { return death_with_delay_; }
  Settings& settings() { return settings_; }

 private:
  void EndEncounter(bool win);
  engine::Routine EndRunToMap(bool use_encounter_end_delay);

  Settings settings_;
  EnemyBundle bundle_;
  Outcome outcome_ = Outcome::None;
  int revives_ = 0;
  int encounter_ends_ = 0;
  std::optional<bool> death_with_delay_;
};

// Stand-in: onboarding that only scripts the enemy's actions, turn by turn (the tutorial's
// mechanism); every onboarding step it would play finishes at once.
class ScriptedEnemyOnboarding : public engine::Component, public OnboardingControllerInterface {
 public:
  explicit ScriptedEnemyOnboarding(std::vector<EncounterAction> script)
      : script_(std::move(script)) {}

  bool IsOnboardingDone() const override { return false; }
  bool IsOnboardingChapterDone() const override { return true; }
  std::vector<EncounterAction> GetEnemyScriptedActionList(const std::string&, int) const override {
    return script_;
  }
  EnemyBehaviorName GetEnemyTrait(const std::string&, int) const override {
    return EnemyBehaviorName::None;
  }
  std::vector<EncounterAction> GetAllowedButtons(const std::string&, int, int) const override {
    return {};
  }
  bool ShouldShowBulletMode() const override { return true; }
  engine::Routine OnEncounterIntro(const std::string&, int) override;
  engine::Routine OnEncounterIntroAfterActionUnlock(const std::string&, int) override;
  engine::Routine OnProcessTurnEnd(const std::string&, int, int) override;
  engine::Routine OnEncounterWin(const std::string&, int) override;

 private:
  std::vector<EncounterAction> script_;
};

// Stand-in: the post-duel reward never shows.
class NeverActiveReward : public engine::Component, public IngameRewardControllerInterface {
 public:
  int activations = 0;
  void CleanUI(bool) override {}
  void ActivateReward() override { ++activations; }
  bool RewardIsActive() const override { return false; }
};

}  // namespace corvane
