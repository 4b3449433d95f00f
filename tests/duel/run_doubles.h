#pragma once

// A test double of the run, for duels played without the campaign; the scripted onboarding is
// the replay's (duel/fixed_stage.h).

#include <optional>
#include <string>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/fixed_stage.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/turn/encounter_controller.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"

namespace corvane::testing {

// One fixed stage of one wanted. It keeps its object across scene loads, as the run does, and
// records how the encounter ended.
class FakeRun : public engine::Component, public WantedControllerInterface {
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

  explicit FakeRun(Settings settings) : settings_(std::move(settings)) {}

  void Awake() override {
    engine().DontDestroyOnLoad(game_object());
    if (settings_.bundle) {
      bundle_ = *settings_.bundle;
      return;
    }
    const std::string path = engine().platform().assets_folder() + "/" + EnemyContent::kFileName;
    const EnemyContent content = LoadEnemyContent(path);
    const EnemyBundle* bundle = content.FindBundle(settings_.wanted);
    if (bundle == nullptr) throw engine::ContentError(path, "/bundles", "has no such bundle");
    bundle_ = *bundle;
  }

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
  int LoadPlayerHealth() const override {
    return engine().platform().preferences().GetInt(kPlayerHealthPref, settings_.player_hearts);
  }
  void SavePlayerHealth(int health) override {
    engine().platform().preferences().SetInt(kPlayerHealthPref, health);
  }
  void DoPlayerWinPreReward(const std::string&, EnemyType) override {}
  void DoPlayerWin() override { EndEncounter(true); }
  void DoPlayerDeath(bool use_encounter_end_delay) override {
    death_with_delay_ = use_encounter_end_delay;
    EndEncounter(false);
  }
  void DoPlayerRevive() override {
    ++revives_;
    outcome_ = Outcome::Revived;
    if (engine().HasScene("game_scene")) engine().LoadScene("game_scene");
  }
  // Ends the run: after the delay (when asked) the scratch preferences are wiped, the run goes
  // and "map" loads, or without one a new duel.
  void GoToMapScene(bool use_encounter_end_delay) override {
    outcome_ = Outcome::Left;
    StartRoutine(EndRunToMap(use_encounter_end_delay));
  }
  std::vector<EncounterType> GetWantedEncounters() const override { return settings_.encounters; }

  Outcome outcome() const { return outcome_; }
  int revives() const { return revives_; }
  int encounter_ends() const { return encounter_ends_; }
  // How the last DoPlayerDeath asked to end: with the encounter-end delay or without.
  std::optional<bool> death_with_delay() const { return death_with_delay_; }
  Settings& settings() { return settings_; }

 private:
  engine::Routine EndRunToMap(bool use_encounter_end_delay) {
    if (use_encounter_end_delay) {
      if (InputController* input = Find<InputController>(engine())) {
        input->LockInputFor(static_cast<float>(kEncounterEndDelaySeconds));
      }
      co_await engine::WaitForSeconds{kEncounterEndDelaySeconds};
    }
    engine().platform().preferences().DeleteAll();
    engine().Destroy(game_object());
    if (engine().HasScene(kMapScene)) {
      engine().LoadScene(kMapScene);
    } else if (engine().HasScene("game_scene")) {
      engine().LoadScene("game_scene");
    }
  }

  void EndEncounter(bool win) {
    ++encounter_ends_;
    outcome_ = win ? Outcome::Won : Outcome::Lost;
    ReportEncounterEnd(engine(), win);
  }

  Settings settings_;
  EnemyBundle bundle_;
  Outcome outcome_ = Outcome::None;
  int revives_ = 0;
  int encounter_ends_ = 0;
  std::optional<bool> death_with_delay_;
};

}  // namespace corvane::testing
