/*
 * Maps booster types to encounter actions and picks random boosters from a fixed loot list of
 * three. The tables are function-local statics, built on first use and shared by later calls.
 */
#include "duel/rules/booster_utils.h"

#include "engine/random.h"

namespace corvane {

const std::vector<BoosterType>& BoosterUtils::boosters_from_loot() {
  static const std::vector<BoosterType> list{BoosterType::EmergencyReload, BoosterType::FullClip,
                                             BoosterType::QuickDraw};
  return list;
}

const std::map<BoosterType, EncounterAction>& BoosterUtils::booster_to_action() {
  static const std::map<BoosterType, EncounterAction> table{
      {BoosterType::EmergencyReload, EncounterAction::BoosterEmergencyReload},
      {BoosterType::QuickDraw, EncounterAction::BoosterQuickDraw},
      {BoosterType::FullClip, EncounterAction::BoosterFullClip},
      {BoosterType::MedKit, EncounterAction::BoosterMedKit},
      {BoosterType::Deflect, EncounterAction::BoosterDeflect},
  };
  return table;
}

// A type with no table entry yields None rather than an error.
EncounterAction BoosterUtils::GetBoosterAction(BoosterType type) {
  const auto& table = booster_to_action();
  const auto found = table.find(type);
  return found == table.end() ? EncounterAction::None : found->second;
}

BoosterType BoosterUtils::GetRandomBoosterForLoot(engine::Random& random) {
  // The bound is written by hand, so 3 has to follow the length of the loot list.
  return boosters_from_loot()[static_cast<std::size_t>(random.Range(0, 3))];
}

BoosterType BoosterUtils::GetRandomBoosterOrNone(engine::Random& random) {
  // Works on a copy to keep None out of the shared loot list. None lands at index 3, after the
  // three boosters, hence the bound of 4.
  std::vector<BoosterType> choices = boosters_from_loot();
  choices.push_back(BoosterType::None);
  return choices[static_cast<std::size_t>(random.Range(0, 4))];
}

}  // namespace corvane
