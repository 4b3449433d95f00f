/*
 * Holds the play counters in a map that is loaded once on waking, changed in memory and written
 * out as a whole by Save. Changes pass through one clamp, and loading rejects numbers outside the
 * same range, so what is saved can be read back. The JSON form uses the enumeration's names as
 * keys.
 */
#include "foundation/trackers/stat_tracker.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {

namespace {

constexpr const char* kStatsKey = "vqs_";

float WithinRange(float value) {
  return std::clamp(value, 0.0f, corvane::kMaxStatValue);
}

}  // namespace

std::string_view StatTypeName(StatType type) {
  for (const EnumName<StatType>& entry : EnumNames<StatType>::table) {
    if (entry.value == type) return entry.name;
  }
  return {};
}

std::optional<StatType> ParseStatType(std::string_view name) {
  for (const EnumName<StatType>& entry : EnumNames<StatType>::table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

void StatTracker::Add(StatType type, float amount) {
  // Indexing inserts a missing stat as 0, so a first Add of 3 gives 3, and a first Add of -3 is
  // clamped to 0 but leaves an entry.
  float& value = state[type];
  value = WithinRange(value + amount);
}

void StatTracker::AddAndSave(StatType type, float amount) {
  Add(type, amount);
  Save();
}

void StatTracker::SetMax(StatType type, float amount) {
  // An entry is inserted only when the stat is absent; otherwise the larger value wins, so 7 stays
  // 7 against 5 and becomes 9 against 9.
  const auto [entry, inserted] = state.try_emplace(type, WithinRange(amount));
  if (!inserted) entry->second = std::max(entry->second, WithinRange(amount));
}

void StatTracker::SetMaxAndSave(StatType type, float amount) {
  SetMax(type, amount);
  Save();
}

float StatTracker::GetValue(StatType type) const {
  const auto found = state.find(type);
  return found == state.end() ? 0.0f : found->second;
}

void StatTracker::Save() {
  // The store exists only once Awake has claimed the single instance; before that, changes stay in
  // memory.
  if (!stat_state_serializer) {
    engine::Log::Error("The stat tracker has no store; the stats were not saved");
    return;
  }
  stat_state_serializer->SaveInBackground(state);
}

void StatTracker::RemoveAllStats() {
  if (stat_state_serializer) stat_state_serializer->Remove();
}

void StatTracker::Awake() {
  // Returning here leaves a duplicate without a store, so it can neither save over nor remove the
  // first tracker's file.
  if (!ClaimSingleInstance(*this)) return;
  stat_state_serializer.emplace(engine(), kStatsKey);
  state = stat_state_serializer->LoadOrDefault();
}

}  // namespace corvane

namespace nlohmann {

void adl_serializer<corvane::StatState>::to_json(json& j, const corvane::StatState& state) {
  j = corvane::EnumKeyedToJson<corvane::StatType, float>(
      state, corvane::EnumNames<corvane::StatType>::table);
}

void adl_serializer<corvane::StatState>::from_json(const json& j, corvane::StatState& state) {
  if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
  state.clear();
  for (const auto& [name, value] : j.items()) {
    const std::optional<corvane::StatType> type = corvane::ParseStatType(name);
    if (type) {
      const float number = corvane::ReadStoredMember<float>(value, name);
      // The negated test also catches NaN, for which both comparisons are false. One bad number
      // rejects the whole file.
      if (!(number >= 0.0f && number <= corvane::kMaxStatValue)) {
        throw std::invalid_argument("\"" + name + "\" is outside 0 to " +
                                    std::to_string(static_cast<long long>(corvane::kMaxStatValue)));
      }
      state[*type] = number;
    } else {
      // An unknown name is not kept in the map, so the next save writes the file without it.
      engine::Log::Warning("Ignored the unknown stat \"" + name + "\" in the stat counters");
    }
  }
}

}  // namespace nlohmann
