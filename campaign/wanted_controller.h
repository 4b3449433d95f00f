#pragma once

#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign_config.h"
#include "campaign/wanted_progression.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/interfaces/merchant_run.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/scene_names.h"

namespace corvane {

class EncounterEnemy;
class EncounterPlayer;
class WantedDataProvider;

// Runs one wanted across its scene loads: which wanted the map chose, the current stage and its
// encounter, the answers the duel asks about the run, the hearts carried from one encounter to the
// next, and the one transition routine that takes every end of an encounter to the next scene.
// The first copy of a run keeps its object across the run's loads; a later copy removes itself,
// and the run's controller goes when the run ends.
class WantedController : public engine::Component,
                         public WantedControllerInterface,
                         public MerchantRun {
 public:
  using WantedControllerInterface::kObjectName;
  static constexpr int kDefaultPlayerHearts = 3;
  static constexpr int kOnlineEnemyHearts = 3;

  // Scene settings.
  float delay_seconds_on_encounter_end = 3.0f;
  EnemyBundle multiplayer_enemy_bundle;

  int stage = 1;
  WantedType wanted_type = WantedType::None;
  std::optional<WantedEncounterConfig> encounter_config;

  void Awake() override;
  void OnDestroy() override;

  // The run's queries.
  int GetStage() const override { return stage; }
  std::string GetWantedType() const override;
  WantedType GetWantedTypeValue() const {
    return IsOnline() ? WantedType::Multiplayer : wanted_type;
  }
  std::string GetChapterType() const override;
  ChapterType GetChapterTypeValue() const;
  int GetWantedEncounterCount() const override;
  std::vector<EncounterType> GetWantedEncounters() const override;
  int GetOnlyEnemiesCount() const override;
  bool IsBossBattle() const override;
  bool IsSpecificBossBattle() const override;
  bool IsMerchant() const override;
  int GetEnemyHpForCurrentStage() const override;
  float GetFavorThePlayerPct() const override;
  const EnemyBundle& GetWantedEnemyBundle() const;
  const std::vector<EnemyConfig>& GetWantedEnemies() const override;
  bool GetWantedEnemiesIsRandomOrder() const override;
  const EnemyConfig& GetWantedBoss() const override;
  int LoadPlayerHealth() const override;
  void SavePlayerHealth(int health) override;

  // The ends of an encounter.
  void DoPlayerWinPreReward(const std::string& chapter, EnemyType enemy_type) override;
  void DoPlayerWin() override;
  void DoPlayerDeath(bool use_encounter_end_delay) override;
  void DoPlayerRevive() override;
  void DoPlayerExitMerchant() override;
  void GoToMapScene(bool use_encounter_end_delay) override;
  void GoToLootModeScene();
  void GoToMerchant();
  void GoToUnlockReceivedScene(bool use_encounter_end_delay);
  engine::RoutineHandle EncounterEndTransition(std::string scene_name, bool cleanup,
                                               bool use_encounter_end_delay);

  // Whether the run holds a wanted it can play (false: it is on its way back to the map).
  bool can_play() const { return can_play_; }
  bool IsOnline() const { return wanted_type == WantedType::Multiplayer; }

 private:
  const WantedConfig* Config() const;
  void UpdateEncounterConfig();
  void OnEncounterDone(bool save_hp);
  void OnWantedDone();
  void EndWithError(const std::string& problem);
  void FindSides();
  void PostWantedDone(const nlohmann::ordered_json& payload);
  bool HasStoredSacks() const;
  engine::Routine Transition(std::string scene_name, bool cleanup, bool use_encounter_end_delay);

  engine::Ref<EncounterPlayer> player_;
  engine::Ref<EncounterEnemy> enemy_;
  engine::Ref<WantedDataProvider> wanted_data_provider_;
  std::optional<WantedProgression> progression_;
  std::optional<int> scene_listener_;
  bool can_play_ = true;
};

}  // namespace corvane
