/*
 * Adjusts how many of an item are held and turns booster entries into JSON and back. Reading
 * checks the fields before it builds an entry, so bad input throws instead of giving a half-filled
 * one.
 */
#include "economy/items.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "economy/stored_values.h"

namespace corvane {

// The sum is taken in long long because int could overflow: 2147483640 plus 10 gives 2147483650,
// which is stored as 2147483647.
void MollegItem::IncreaseCount(int n) {
  const long long sum = static_cast<long long>(count) + n;
  count = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

void MollegItem::ReduceCount() { count = count > 0 ? count - 1 : 0; }

void to_json(nlohmann::json& j, const BoosterEntry& entry) {
  const BoosterItem& item = entry.GetItemData();
  j = {{"item_data",
        {{"count", item.count},
         {"type", static_cast<int>(item.type)},
         {"booster_type", static_cast<int>(item.booster_type)}}}};
}

BoosterEntry BoosterEntryFromJson(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("item_data")) {
    throw std::invalid_argument("a booster entry without \"item_data\"");
  }
  const nlohmann::json& data = j.at("item_data");
  const int count = ReadBoundedInt(data, "count", 0, std::numeric_limits<int>::max(), 0);
  // Both bounds are Booster, so the call serves only as a check and its result is dropped.
  const int type = ReadBoundedInt(data, "type", static_cast<int>(ItemType::Booster),
                                  static_cast<int>(ItemType::Booster),
                                  static_cast<int>(ItemType::Booster));
  (void)type;
  // The fallback -1 lies outside the accepted range, so the test below can tell a missing field
  // from a real type.
  const int booster = ReadBoundedInt(data, "booster_type", static_cast<int>(BoosterType::EmergencyReload),
                                     static_cast<int>(BoosterType::Deflect), -1);
  if (booster < 0) throw std::invalid_argument("a booster entry without \"booster_type\"");
  return MakeBoosterEntry(static_cast<BoosterType>(booster), count);
}

nlohmann::json BoosterEntriesToJson(const BoosterEntries& entries) {
  nlohmann::json array = nlohmann::json::array();
  for (const BoosterEntry& entry : entries) array.push_back(entry);
  return array;
}

BoosterEntries BoosterEntriesFromJson(const nlohmann::json& j) {
  if (!j.is_array()) throw std::invalid_argument("expected a JSON array of booster entries");
  BoosterEntries entries;
  entries.reserve(j.size());
  // One bad entry throws out of the loop, so the whole list is refused.
  for (const nlohmann::json& entry : j) entries.push_back(BoosterEntryFromJson(entry));
  return entries;
}

}  // namespace corvane
