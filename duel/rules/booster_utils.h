#pragma once

#include <map>
#include <vector>

#include "foundation/encounter/encounter_action.h"

namespace engine {
class Random;
}

namespace corvane {

// The booster tables, built once.
class BoosterUtils {
 public:
  // MedKit and Deflect never drop.
  static const std::vector<BoosterType>& boosters_from_loot();
  // None has no entry.
  static const std::map<BoosterType, EncounterAction>& booster_to_action();

  // Callers handle None before asking; None answers None.
  static EncounterAction GetBoosterAction(BoosterType type);
  static BoosterType GetRandomBoosterForLoot(engine::Random& random);
  // None in about one draw of four.
  static BoosterType GetRandomBoosterOrNone(engine::Random& random);
};

}  // namespace corvane
