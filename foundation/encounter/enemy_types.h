/*
 * Defines the enemy's ability, behaviour and mood as numbered enumerations, each with a name table
 * for the shared enum helpers. Behaviours are a special case: more numbers are known than drive an
 * enemy, so a parsed behaviour still has to pass the live check.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "foundation/store/json_types.h"

namespace corvane {

// The enemy's special ability. Stored in content and records as numbers that never change.
enum class EnemyType : int {
  Worm = 0,
  Pinata = 1,
  ChainBoss = 2,
  Merchant = 3,
  Robots = 4,
  ScripedRobots = 5,
  AlienShield = 6,
  LoadExtraTwoBullets = 7,
  Healing = 8,
  DoubleDamage = 9,
};

// Only Balanced to Chicken drive an enemy; the others have no behaviour.
enum class EnemyBehaviorName : int {
  None = 0,
  // The live check tests a range, so Balanced to Chicken must stay together; a live behaviour
  // numbered 11 would need that check changed.
  Balanced = 1,
  Loader = 2,
  Aggressive = 3,
  Chicken = 4,
  Revenge = 5,
  Camper = 6,
  DoubleLoader = 7,
  ChickenTriggerHappy = 8,
  LoaderTriggerHappy = 9,
  Mimic = 10,
};

// Moods are numbered from 0 without a gap, so each mood's number is also its row in the name table
// below.
enum class EnemyMoodType : int {
  None = 0,
  Scared = 1,
  Angry = 2,
  Laughing = 3,
  OverHeat = 4,
  Shield = 5,
  ShieldFake = 6,
};

template <>
struct EnumNames<EnemyType> {
  // The size is written out, so a new enemy type needs a new number, a row here and a size of 11.
  static constexpr std::array<EnumName<EnemyType>, 10> table{{
      {EnemyType::Worm, "Worm"},
      {EnemyType::Pinata, "Pinata"},
      {EnemyType::ChainBoss, "ChainBoss"},
      {EnemyType::Merchant, "Merchant"},
      {EnemyType::Robots, "Robots"},
      {EnemyType::ScripedRobots, "ScripedRobots"},
      {EnemyType::AlienShield, "AlienShield"},
      {EnemyType::LoadExtraTwoBullets, "LoadExtraTwoBullets"},
      {EnemyType::Healing, "Healing"},
      {EnemyType::DoubleDamage, "DoubleDamage"},
  }};
};

template <>
struct EnumNames<EnemyBehaviorName> {
  static constexpr std::array<EnumName<EnemyBehaviorName>, 11> table{{
      {EnemyBehaviorName::None, "None"},
      {EnemyBehaviorName::Balanced, "Balanced"},
      {EnemyBehaviorName::Loader, "Loader"},
      {EnemyBehaviorName::Aggressive, "Aggressive"},
      {EnemyBehaviorName::Chicken, "Chicken"},
      {EnemyBehaviorName::Revenge, "Revenge"},
      {EnemyBehaviorName::Camper, "Camper"},
      {EnemyBehaviorName::DoubleLoader, "DoubleLoader"},
      {EnemyBehaviorName::ChickenTriggerHappy, "ChickenTriggerHappy"},
      {EnemyBehaviorName::LoaderTriggerHappy, "LoaderTriggerHappy"},
      {EnemyBehaviorName::Mimic, "Mimic"},
  }};
};

template <>
struct EnumNames<EnemyMoodType> {
  static constexpr std::array<EnumName<EnemyMoodType>, 7> table{{
      {EnemyMoodType::None, "None"},
      {EnemyMoodType::Scared, "Scared"},
      {EnemyMoodType::Angry, "Angry"},
      {EnemyMoodType::Laughing, "Laughing"},
      {EnemyMoodType::OverHeat, "OverHeat"},
      {EnemyMoodType::Shield, "Shield"},
      {EnemyMoodType::ShieldFake, "ShieldFake"},
  }};
};

// A name that drives an enemy (Balanced to Chicken).
constexpr bool IsLiveBehavior(EnemyBehaviorName name) {
  // Compares by number: 1 and 4 pass, while None (0) and Revenge (5) do not.
  return name >= EnemyBehaviorName::Balanced && name <= EnemyBehaviorName::Chicken;
}

}  // namespace corvane
