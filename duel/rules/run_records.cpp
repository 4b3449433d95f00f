/*
 * Converts the duel's two saved records to and from JSON and queues them for saving. Reading
 * starts from the values already in the record, so a missing member keeps its default, while an
 * unknown enumeration number rejects the record.
 */
#include "duel/rules/run_records.h"

#include <stdexcept>

#include "engine/log.h"
#include "foundation/store/enum_text.h"

namespace corvane {
namespace {

// The number goes through EnumFromNumber instead of a bare cast, so a value outside the
// enumeration throws and cannot reach a later switch.
template <class E>
E ReadEnum(const nlohmann::json& object, const char* member, E fallback) {
  if (!object.contains(member)) return fallback;
  long long number = 0;
  ReadMember(object, member, number);
  const auto value = EnumFromNumber<E>(number);
  if (!value) throw std::invalid_argument(std::string("unknown number in ") + member);
  return *value;
}

}  // namespace

void to_json(nlohmann::json& j, const EnemySave& save) {
  j = nlohmann::json{{"enemy_ix_in_bundle", save.enemy_ix_in_bundle},
                     {"behavior_name", static_cast<int>(save.behavior_name)}};
}

void from_json(const nlohmann::json& j, EnemySave& save) {
  ReadMember(j, "enemy_ix_in_bundle", save.enemy_ix_in_bundle);
  // The current value doubles as the fallback: a fresh record without this member stays
  // Aggressive.
  save.behavior_name = ReadEnum(j, "behavior_name", save.behavior_name);
}

void to_json(nlohmann::json& j, const BoosterWantedSave& save) {
  j = nlohmann::json{{"type", static_cast<int>(save.type)}, {"uses", save.uses}};
}

void from_json(const nlohmann::json& j, BoosterWantedSave& save) {
  save.type = ReadEnum(j, "type", save.type);
  ReadMember(j, "uses", save.uses);
}

void SaveEnemyForRevive(engine::Engine& engine, const EnemySave& save) {
  // An exception ends here as a log entry, so the caller's turn continues.
  try {
    EnemySaveSerializer(engine).SaveInBackground(save);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the enemy for a revive: ") + error.what());
  }
}

void SaveRunBooster(engine::Engine& engine, const BoosterWantedSave& save) {
  try {
    BoosterDataSerializer(engine).SaveInBackground(save);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the run's booster: ") + error.what());
  }
}

}  // namespace corvane
