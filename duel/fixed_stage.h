#pragma once

// A duel without the campaign, for the replay tool, the benchmarks and the tests: one fixed stage
// as the run, and onboarding that only scripts the enemy's actions.

#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"

namespace corvane {

// One stage that is not the boss; it keeps its object across scene loads and counts the duel's
// ends. The player's hearts are the settings' at every build; nothing is saved.
class FixedStage : public engine::Component, public WantedControllerInterface {
 public:
  struct Settings {
    std::string wanted;
    std::vector<EnemyConfig> enemies;
    EnemyConfig boss;
    bool random_order = false;
    int enemy_hearts = 3;
    int player_hearts = 3;
    float favor_the_player_pct = 0;
    std::vector<EncounterType> encounters{};
  };

  explicit FixedStage(Settings settings) : settings_(std::move(settings)) {}

  void Awake() override;
  bool IsBossBattle() const override { return false; }
  bool IsSpecificBossBattle() const override { return false; }
  bool IsMerchant() const override { return false; }
  const std::vector<EnemyConfig>& GetWantedEnemies() const override { return settings_.enemies; }
  bool GetWantedEnemiesIsRandomOrder() const override { return settings_.random_order; }
  const EnemyConfig& GetWantedBoss() const override { return settings_.boss; }
  int GetStage() const override { return 1; }
  std::string GetWantedType() const override { return settings_.wanted; }
  std::string GetChapterType() const override { return "Banjo"; }
  int GetEnemyHpForCurrentStage() const override { return settings_.enemy_hearts; }
  float GetFavorThePlayerPct() const override { return settings_.favor_the_player_pct; }
  int LoadPlayerHealth() const override { return settings_.player_hearts; }
  void SavePlayerHealth(int) override {}
  void DoPlayerWinPreReward(const std::string&, EnemyType) override {}
  void DoPlayerWin() override { End(true); }
  void DoPlayerRevive() override {}
  void DoPlayerDeath(bool) override { End(false); }
  void GoToMapScene(bool) override {}
  std::vector<EncounterType> GetWantedEncounters() const override { return settings_.encounters; }

  int ends() const { return ends_; }

 private:
  void End(bool win);

  Settings settings_;
  int ends_ = 0;
};

// Onboarding that scripts the enemy's actions turn by turn, before the enemy's own choice; every
// lesson it would play finishes at once.
class ScriptedOnboarding : public engine::Component, public OnboardingControllerInterface {
 public:
  explicit ScriptedOnboarding(std::vector<EncounterAction> script) : script_(std::move(script)) {}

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
  engine::Routine OnEncounterIntro(const std::string&, int) override { co_return; }
  engine::Routine OnEncounterIntroAfterActionUnlock(const std::string&, int) override { co_return; }
  engine::Routine OnProcessTurnEnd(const std::string&, int, int) override { co_return; }
  engine::Routine OnEncounterWin(const std::string&, int) override { co_return; }

 private:
  std::vector<EncounterAction> script_;
};

// Tells the duel's player side how the encounter ended, as the run does.
void ReportEncounterEnd(engine::Engine& engine, bool win);

}  // namespace corvane
