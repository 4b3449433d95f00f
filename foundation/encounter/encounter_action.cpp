/*
 * Wraps the shared enum text helpers for encounter actions and booster types, so callers need not
 * use the templates themselves. Of these wrappers, only the action number lookup also logs a
 * rejection.
 */
#include "foundation/encounter/encounter_action.h"

#include <string>

#include "engine/log.h"
#include "foundation/store/enum_text.h"

namespace corvane {

std::string_view EncounterActionName(EncounterAction action) { return EnumText(action); }

std::optional<EncounterAction> ParseEncounterAction(std::string_view name) {
  return EnumFromText<EncounterAction>(name);
}

std::optional<EncounterAction> EncounterActionFromNumber(long long number,
                                                         std::string_view source) {
  const auto action = EnumFromNumber<EncounterAction>(number);
  if (!action) {
    // The limit 12 is plain text here, so a new action means editing this message too. The caller
    // still gets nullopt.
    engine::Log::Error("Rejected encounter action " + std::to_string(number) + " from " +
                       std::string(source) + ": actions run from 0 to 12");
  }
  return action;
}

std::string_view BoosterTypeName(BoosterType type) { return EnumText(type); }

std::optional<BoosterType> ParseBoosterType(std::string_view name) {
  return EnumFromText<BoosterType>(name);
}

std::optional<BoosterType> BoosterTypeFromNumber(long long number) {
  return EnumFromNumber<BoosterType>(number);
}

}  // namespace corvane
