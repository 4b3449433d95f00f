#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "foundation/store/json_types.h"

namespace corvane {

// The numbers are stored in files and sent to peers; they never change.
enum class EncounterAction : int {
  None = 0,
  Shoot = 1,
  Load = 2,
  Shield = 3,
  BoosterEmergencyReload = 4,
  BoosterQuickDraw = 5,
  BoosterFullClip = 6,
  BoosterMedKit = 7,
  BoosterDeflect = 8,
  DoubleDamage = 9,
  ExtraTwoBullets = 10,
  ExtraOneBullet = 11,
  HealandShield = 12,
};

enum class BoosterType : int {
  None = 0,
  EmergencyReload = 1,
  QuickDraw = 2,
  FullClip = 3,
  MedKit = 4,
  Deflect = 5,
};

template <>
struct EnumNames<EncounterAction> {
  static constexpr std::array<EnumName<EncounterAction>, 13> table{{
      {EncounterAction::None, "None"},
      {EncounterAction::Shoot, "Shoot"},
      {EncounterAction::Load, "Load"},
      {EncounterAction::Shield, "Shield"},
      {EncounterAction::BoosterEmergencyReload, "BoosterEmergencyReload"},
      {EncounterAction::BoosterQuickDraw, "BoosterQuickDraw"},
      {EncounterAction::BoosterFullClip, "BoosterFullClip"},
      {EncounterAction::BoosterMedKit, "BoosterMedKit"},
      {EncounterAction::BoosterDeflect, "BoosterDeflect"},
      {EncounterAction::DoubleDamage, "DoubleDamage"},
      {EncounterAction::ExtraTwoBullets, "ExtraTwoBullets"},
      {EncounterAction::ExtraOneBullet, "ExtraOneBullet"},
      {EncounterAction::HealandShield, "HealandShield"},
  }};
};

template <>
struct EnumNames<BoosterType> {
  static constexpr std::array<EnumName<BoosterType>, 6> table{{
      {BoosterType::None, "None"},
      {BoosterType::EmergencyReload, "EmergencyReload"},
      {BoosterType::QuickDraw, "QuickDraw"},
      {BoosterType::FullClip, "FullClip"},
      {BoosterType::MedKit, "MedKit"},
      {BoosterType::Deflect, "Deflect"},
  }};
};

// The value's name; empty for a number outside the enumeration.
std::string_view EncounterActionName(EncounterAction action);
std::optional<EncounterAction> ParseEncounterAction(std::string_view name);
// An action number from outside the code (a stored file, a peer). A number outside 0 to 12 is
// logged as an error naming `source` and rejected.
std::optional<EncounterAction> EncounterActionFromNumber(long long number, std::string_view source);

std::string_view BoosterTypeName(BoosterType type);
std::optional<BoosterType> ParseBoosterType(std::string_view name);
std::optional<BoosterType> BoosterTypeFromNumber(long long number);

// Every action but None and the three plain ones spends a use of the side's booster.
constexpr bool SpendsBoosterUse(EncounterAction action) {
  return action != EncounterAction::None && action != EncounterAction::Shoot &&
         action != EncounterAction::Load && action != EncounterAction::Shield;
}

}  // namespace corvane
