#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/encounter/enemy_config.h"
#include "foundation/encounter/enemy_types.h"

namespace corvane {

// What one stage of a wanted is.
enum class EncounterType : int { Fight = 0, Merchant = 1 };

// The current wanted run. The campaign's run controller implements it; the duel, the slice
// transition and the shop ask it.
class WantedControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "WantedController";

  virtual ~WantedControllerInterface() = default;
  virtual bool IsBossBattle() const = 0;
  virtual bool IsSpecificBossBattle() const = 0;
  virtual bool IsMerchant() const = 0;
  virtual const std::vector<EnemyConfig>& GetWantedEnemies() const = 0;
  virtual bool GetWantedEnemiesIsRandomOrder() const = 0;
  virtual const EnemyConfig& GetWantedBoss() const = 0;
  // 1-based.
  virtual int GetStage() const = 0;
  // The wanted's and the chapter's names.
  virtual std::string GetWantedType() const = 0;
  virtual std::string GetChapterType() const = 0;
  virtual int GetEnemyHpForCurrentStage() const = 0;
  virtual float GetFavorThePlayerPct() const = 0;
  virtual int LoadPlayerHealth() const = 0;
  virtual void SavePlayerHealth(int health) = 0;
  virtual void DoPlayerWinPreReward(const std::string& chapter, EnemyType enemy_type) = 0;
  virtual void DoPlayerWin() = 0;
  virtual void DoPlayerRevive() = 0;
  virtual void DoPlayerDeath(bool use_encounter_end_delay) = 0;
  virtual void GoToMapScene(bool use_encounter_end_delay) = 0;
  // The wanted's stages in order; the last is the boss fight.
  virtual std::vector<EncounterType> GetWantedEncounters() const { return {}; }
  virtual int GetWantedEncounterCount() const {
    return static_cast<int>(GetWantedEncounters().size());
  }
  // The number of fights among the wanted's stages.
  virtual int GetOnlyEnemiesCount() const {
    int fights = 0;
    for (const EncounterType stage : GetWantedEncounters()) {
      if (stage == EncounterType::Fight) ++fights;
    }
    return fights;
  }
};

}  // namespace corvane
