#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/enemy_types.h"

namespace engine {
class Random;
}

namespace corvane {

// How many copies of each action enter the draw.
struct EnemyBehaviorWeights {
  int shield_chance = 1;
  int shoot_chance = 1;
  int load_chance = 1;
};

class BaseEnemyBehavior {
 public:
  explicit BaseEnemyBehavior(EnemyBehaviorWeights weights);
  virtual ~BaseEnemyBehavior() = default;

  // A weighted draw over the actions the enemy can take. The list is never empty: an enemy that
  // cannot shoot has no bullet and can load.
  virtual EncounterAction PickAction(engine::Random& random, bool can_shield,
                                     bool should_not_shield, bool can_load, bool can_shoot,
                                     EncounterAction previous_action,
                                     EncounterAction previous_adversary_action) const;

  EnemyBehaviorWeights behavior_weights;
  std::vector<EncounterAction> shield_weight_list;
  std::vector<EncounterAction> shoot_weight_list;
  std::vector<EncounterAction> load_weight_list;
};

// Built by nothing and in no table; kept for the behaviours they describe.
class MimicEnemyBehavior : public BaseEnemyBehavior {
 public:
  using BaseEnemyBehavior::BaseEnemyBehavior;
  EncounterAction PickAction(engine::Random& random, bool can_shield, bool should_not_shield,
                             bool can_load, bool can_shoot, EncounterAction previous_action,
                             EncounterAction previous_adversary_action) const override;
};

class TriggerHappyEnemyBehavior : public BaseEnemyBehavior {
 public:
  using BaseEnemyBehavior::BaseEnemyBehavior;
  EncounterAction PickAction(engine::Random& random, bool can_shield, bool should_not_shield,
                             bool can_load, bool can_shoot, EncounterAction previous_action,
                             EncounterAction previous_adversary_action) const override;
};

class RevengeEnemyBehavior : public BaseEnemyBehavior {
 public:
  using BaseEnemyBehavior::BaseEnemyBehavior;
  EncounterAction PickAction(engine::Random& random, bool can_shield, bool should_not_shield,
                             bool can_load, bool can_shoot, EncounterAction previous_action,
                             EncounterAction previous_adversary_action) const override;
};

class CamperEnemyBehavior : public BaseEnemyBehavior {
 public:
  using BaseEnemyBehavior::BaseEnemyBehavior;
  EncounterAction PickAction(engine::Random& random, bool can_shield, bool should_not_shield,
                             bool can_load, bool can_shoot, EncounterAction previous_action,
                             EncounterAction previous_adversary_action) const override;
};

class DoubleLoaderEnemyBehavior : public BaseEnemyBehavior {
 public:
  using BaseEnemyBehavior::BaseEnemyBehavior;
  EncounterAction PickAction(engine::Random& random, bool can_shield, bool should_not_shield,
                             bool can_load, bool can_shoot, EncounterAction previous_action,
                             EncounterAction previous_adversary_action) const override;
};

// The four live behaviours, built once, in the order Balanced, Loader, Aggressive, Chicken.
class EnemyBehaviorList {
 public:
  static const std::vector<std::pair<EnemyBehaviorName, std::shared_ptr<const BaseEnemyBehavior>>>&
  EnemyBehaviors();
  // Null for a name without a behaviour.
  static std::shared_ptr<const BaseEnemyBehavior> GetBehaviorByName(EnemyBehaviorName name);
  static std::pair<EnemyBehaviorName, std::shared_ptr<const BaseEnemyBehavior>> GetRandomBehavior(
      engine::Random& random);
};

}  // namespace corvane
