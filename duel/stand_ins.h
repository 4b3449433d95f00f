#pragma once

// Stand-ins. Each class here takes the place of a part of the game that is not built yet, so
// that the duel runs on its own; each goes when the real part lands:
//   FixedWantedRun         -> the wanted run controller
//   ScriptedEnemyOnboarding-> onboarding (only its scripted enemy actions)
//   WaitingIndication      -> the turn indication sequence
//   StandInActionButton,
//   StandInButtonController-> the action buttons
//   CountingHeartRow       -> the heart row
//   NeverActiveReward      -> the post-duel reward
//   StandInAds             -> the ads controller
//   RecordingAnalytics,
//   CountingAnalyticsReporter -> the analytics client and reporter

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "duel/duel_collaborators.h"
#include "duel/enemy_config.h"
#include "engine/object.h"
#include "engine/routine.h"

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
  };
  enum class Outcome { None, Won, Lost, Left, Revived };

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
  void GoToMapScene(bool use_encounter_end_delay) override;

  Outcome outcome() const { return outcome_; }
  int revives() const { return revives_; }
  int encounter_ends() const { return encounter_ends_; }
  Settings& settings() { return settings_; }

 private:
  void EndEncounter(bool win);

  Settings settings_;
  EnemyBundle bundle_;
  Outcome outcome_ = Outcome::None;
  int revives_ = 0;
  int encounter_ends_ = 0;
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

// Stand-in: the turn's indication only waits a short fixed time.
class WaitingIndication : public engine::Component, public EncounterActionIndicatorInterface {
 public:
  double seconds = 0.1;
  int indications = 0;
  int chain_indications = 0;
  std::optional<bool> last_sentence_win;

  engine::Routine Indicate(EncounterAction player_action, EncounterAction enemy_action,
                           engine::GameObject* special_icon) override;
  void WinLoseSentence(bool win) override { last_sentence_win = win; }
  void ChainIndication(EncounterAction, engine::GameObject*) override { ++chain_indications; }
  void IndicateSpecialShowNextAction(EncounterAction) override {}
};

// Stand-in: an action button without a picture. A press acts only when the button is
// actionable (unlocked, able, not chain-locked) and the duel waits for a press.
class StandInActionButton : public engine::Component, public EncounterBoosterButtonInterface {
 public:
  explicit StandInActionButton(EncounterAction action) : action_(action) {}

  EncounterAction GetAction() const override;
  bool IsLocked() const override { return is_locked; }
  void SetLocked(bool locked) override { is_locked = locked; }
  void SetCanPerform(bool can) override { can_perform = can; }
  void SetChainLocked(bool chain_locked) override { is_chain_locked = chain_locked; }
  void EvaluateState() override { ++evaluations; }
  void SetBoosterType(BoosterType type) override { booster_type = type; }

  bool IsActionable() const;
  // The click: true when it started a turn.
  bool Press();

  bool is_locked = false;
  bool can_perform = true;
  bool is_chain_locked = false;
  bool visible = true;
  int evaluations = 0;
  BoosterType booster_type = BoosterType::None;

 private:
  EncounterAction action_;  // None: the booster button
};

// Stand-in: the four buttons, shown and hidden as a flag.
class StandInButtonController : public engine::Component,
                                public EncounterButtonControllerInterface {
 public:
  Wired<StandInActionButton> shoot;
  Wired<StandInActionButton> shield;
  Wired<StandInActionButton> load;
  Wired<StandInActionButton> booster;

  std::vector<EncounterActionButtonInterface*> GetEncounterActionButtons() override;
  void ShowButtons(const std::vector<EncounterActionButtonInterface*>& excluded) override;
  void HideButtons() override;
};

// Stand-in: a heart row that is only a counter.
class CountingHeartRow : public engine::Component, public HealthPointsInterface {
 public:
  int count = 3;
  int max_health = 3;
  bool centering = true;

  int GetCount() const override { return count; }
  int GetMaxHealth() const override { return max_health; }
  void Add() override;
  void Remove(int amount) override;
  void SetCount(int value) override;
  void SetMaxHealth(int value) override;
  void SetCentering(bool on) override { centering = on; }
};

// Stand-in: the post-duel reward never shows.
class NeverActiveReward : public engine::Component, public IngameRewardControllerInterface {
 public:
  int activations = 0;
  void CleanUI(bool) override {}
  void ActivateReward() override { ++activations; }
  bool RewardIsActive() const override { return false; }
};

// Stand-in: rewarded videos that grant the reward at once, fail at once, or wait until the test
// settles them.
class StandInAds : public engine::Component, public IronsourceControllerInterface {
 public:
  enum class Mode { Grant, Fail, Hold };
  Mode mode = Mode::Grant;
  int requests = 0;

  void ShowRewardedVideoIfAvailable(const std::string& role, std::function<void()> reward,
                                    std::function<void()> failure) override;
  // For Hold: settle the video asked for last.
  void GrantHeld();
  void FailHeld();
  bool has_held() const { return static_cast<bool>(held_reward_); }

 private:
  std::function<void()> held_reward_;
  std::function<void()> held_failure_;
};

// Stand-in: the analytics client keeps every event in memory.
class RecordingAnalytics : public engine::Component, public ParvexAnalyticsInterface {
 public:
  struct Posted {
    std::string event_type;
    nlohmann::json payload;
    bool event_context;
  };
  std::vector<Posted> events;

  void PostEventMessage(const std::string& event_type, const nlohmann::json& payload,
                        bool event_context) override {
    events.push_back({event_type, payload, event_context});
  }
  const Posted* Last(const std::string& event_type) const;
};

// Stand-in: the analytics reporter's counters.
class CountingAnalyticsReporter : public engine::Component, public AnalyticsReporterInterface {
 public:
  int encounters = 0;
  int encounters_with_whistles = 0;
  int revives = 0;
  void AddEncounterCount(bool with_whistle_energy) override;
  void AddReviveUsed() override { ++revives; }
};

}  // namespace corvane
