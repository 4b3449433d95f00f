/*
 * Chooses an enemy's next action by a weighted random draw, in which a weight is the number of
 * copies an action puts into the draw. The base PickAction gathers the copies of the actions
 * allowed this turn and picks one slot evenly. The derived behaviours first test one rule against
 * the previous actions and fall back to that draw when it does not apply. The table shares const
 * instances between callers, so the generator, the flags and the previous actions come in with
 * each call.
 */
#include "duel/enemy/enemy_behavior.h"

#include "engine/random.h"

namespace corvane {

// A weight of 0 gives an empty list, so the draw cannot land on that action. Weights must not be
// negative: the cast would turn one into a huge count and the vector would throw.
BaseEnemyBehavior::BaseEnemyBehavior(EnemyBehaviorWeights weights)
    : behavior_weights(weights),
      shield_weight_list(static_cast<std::size_t>(weights.shield_chance), EncounterAction::Shield),
      shoot_weight_list(static_cast<std::size_t>(weights.shoot_chance), EncounterAction::Shoot),
      load_weight_list(static_cast<std::size_t>(weights.load_chance), EncounterAction::Load) {}

// With weights {1, 2, 4} and everything allowed there are 4 Load, 1 Shield and 2 Shoot slots, so
// Load comes up 4 times in 7; without can_shoot it is 4 in 5.
EncounterAction BaseEnemyBehavior::PickAction(engine::Random& random, bool can_shield,
                                              bool should_not_shield, bool can_load,
                                              bool can_shoot, EncounterAction,
                                              EncounterAction) const {
  // Sized on the stack: this runs once a turn in every duel and the lists are short.
  EncounterAction choices[64];
  std::size_t size = 0;
  // Copies past the 64th are dropped, so the weights keep their ratios only while they add up to
  // 64 or less.
  const auto append = [&](const std::vector<EncounterAction>& list) {
    for (const EncounterAction action : list) {
      if (size < std::size(choices)) choices[size++] = action;
    }
  };
  if (can_load) append(load_weight_list);
  // The veto wins even when a shield is possible; it takes the shield copies out and leaves the
  // other weights as they are.
  if (can_shield && !should_not_shield) append(shield_weight_list);
  if (can_shoot) append(shoot_weight_list);
  // Keeps Range from being asked for an index into an empty list.
  if (size == 0) return EncounterAction::Load;
  // Relies on Range leaving out its upper bound; an index equal to size would read an unset slot.
  return choices[static_cast<std::size_t>(random.Range(0, static_cast<int>(size)))];
}

EncounterAction MimicEnemyBehavior::PickAction(engine::Random& random, bool can_shield,
                                               bool should_not_shield, bool can_load,
                                               bool can_shoot, EncounterAction previous_action,
                                               EncounterAction previous_adversary_action) const {
  // None means there is no earlier action to copy, so the weighted draw decides.
  if (previous_adversary_action != EncounterAction::None) return previous_adversary_action;
  return BaseEnemyBehavior::PickAction(random, can_shield, should_not_shield, can_load, can_shoot,
                                       previous_action, previous_adversary_action);
}

EncounterAction TriggerHappyEnemyBehavior::PickAction(
    engine::Random& random, bool can_shield, bool should_not_shield, bool can_load,
    bool can_shoot, EncounterAction previous_action,
    EncounterAction previous_adversary_action) const {
  // Looks at the enemy's own last action, not the opponent's. When the rule applies, the generator
  // is not advanced.
  if (previous_action == EncounterAction::Load && can_shoot) return EncounterAction::Shoot;
  return BaseEnemyBehavior::PickAction(random, can_shield, should_not_shield, can_load, can_shoot,
                                       previous_action, previous_adversary_action);
}

EncounterAction RevengeEnemyBehavior::PickAction(engine::Random& random, bool can_shield,
                                                 bool should_not_shield, bool can_load,
                                                 bool can_shoot, EncounterAction previous_action,
                                                 EncounterAction previous_adversary_action) const {
  // Answers the opponent's shot with a shot, but only if the enemy can fire; otherwise the weights
  // decide.
  if (previous_adversary_action == EncounterAction::Shoot && can_shoot) {
    return EncounterAction::Shoot;
  }
  return BaseEnemyBehavior::PickAction(random, can_shield, should_not_shield, can_load, can_shoot,
                                       previous_action, previous_adversary_action);
}

EncounterAction CamperEnemyBehavior::PickAction(engine::Random& random, bool can_shield,
                                                bool should_not_shield, bool can_load,
                                                bool can_shoot, EncounterAction previous_action,
                                                EncounterAction previous_adversary_action) const {
  // The opponent has just loaded, so a shield is raised against a possible shot. This path does
  // not consult should_not_shield, which only the base draw reads.
  if (previous_adversary_action == EncounterAction::Load && can_shield) {
    return EncounterAction::Shield;
  }
  return BaseEnemyBehavior::PickAction(random, can_shield, should_not_shield, can_load, can_shoot,
                                       previous_action, previous_adversary_action);
}

EncounterAction DoubleLoaderEnemyBehavior::PickAction(
    engine::Random& random, bool can_shield, bool should_not_shield, bool can_load,
    bool can_shoot, EncounterAction previous_action,
    EncounterAction previous_adversary_action) const {
  // The test reads the shield flag, as the behaviour always has.
  if (previous_action == EncounterAction::Load && can_shield) return EncounterAction::Load;
  return BaseEnemyBehavior::PickAction(random, can_shield, should_not_shield, can_load, can_shoot,
                                       previous_action, previous_adversary_action);
}

const std::vector<std::pair<EnemyBehaviorName, std::shared_ptr<const BaseEnemyBehavior>>>&
EnemyBehaviorList::EnemyBehaviors() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Weights are in the order shield, shoot, load: {3, 1, 1} shields 3 times in 5 when
  // everything is allowed.
  static const std::vector<std::pair<EnemyBehaviorName, std::shared_ptr<const BaseEnemyBehavior>>>
      table{
          {EnemyBehaviorName::Balanced,
           std::make_shared<BaseEnemyBehavior>(EnemyBehaviorWeights{1, 1, 1})},
          {EnemyBehaviorName::Loader,
           std::make_shared<BaseEnemyBehavior>(EnemyBehaviorWeights{1, 2, 4})},
          {EnemyBehaviorName::Aggressive,
           std::make_shared<BaseEnemyBehavior>(EnemyBehaviorWeights{1, 3, 3})},
          {EnemyBehaviorName::Chicken,
           std::make_shared<BaseEnemyBehavior>(EnemyBehaviorWeights{3, 1, 1})},
      };
  return table;
}

std::shared_ptr<const BaseEnemyBehavior> EnemyBehaviorList::GetBehaviorByName(
    EnemyBehaviorName name) {
  // A linear search is enough for so short a table. EnemyBehaviorName::None has no entry, so
  // callers must be ready for null.
  for (const auto& [entry_name, behavior] : EnemyBehaviors()) {
    if (entry_name == name) return behavior;
  }
  return nullptr;
}

std::pair<EnemyBehaviorName, std::shared_ptr<const BaseEnemyBehavior>>
EnemyBehaviorList::GetRandomBehavior(engine::Random& random) {
  const auto& table = EnemyBehaviors();
  // Each entry is equally likely, whatever its weights. Returning the pair keeps the name and its
  // behaviour in step.
  return table[static_cast<std::size_t>(random.Range(0, static_cast<int>(table.size())))];
}

}  // namespace corvane
