#pragma once

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/encounter/encounter_action.h"
#include "foundation/store/json_types.h"

namespace corvane {

// Stored as numbers; they never change.
enum class ItemType : int { None = 0, Booster = 1, Ticket = 2 };

// An owned item: a kind and how many are held.
class MollegItem {
 public:
  MollegItem(ItemType type, int count) : count(count), type(type) {}
  virtual ~MollegItem() = default;

  virtual ItemType GetType() const { return type; }
  virtual int GetCount() const { return count; }
  // Stops at the largest int.
  virtual void IncreaseCount(int n);
  // Never below 0.
  virtual void ReduceCount();

  int count = 0;
  ItemType type = ItemType::None;
};

class BoosterItem : public MollegItem {
 public:
  BoosterItem(BoosterType booster_type, int count)
      : MollegItem(ItemType::Booster, count), booster_type(booster_type) {}

  BoosterType GetBoosterType() const { return booster_type; }

  BoosterType booster_type = BoosterType::None;
};

// Nothing makes one; it only gives the item kind Ticket its class.
class TicketItem : public MollegItem {
 public:
  explicit TicketItem(int count) : MollegItem(ItemType::Ticket, count) {}
};

class AbstractInventoryItem {
 public:
  virtual ~AbstractInventoryItem() = default;
  virtual ItemType GetItemType() const = 0;
};

// One entry of an inventory (the booster stock, a loot sack).
template <class T>
class InventoryItem : public AbstractInventoryItem {
 public:
  explicit InventoryItem(T item_data) : item_data(std::move(item_data)) {}

  ItemType GetItemType() const override { return item_data.GetType(); }
  const T& GetItemData() const { return item_data; }
  T& GetItemData() { return item_data; }

  T item_data;
};

using BoosterEntry = InventoryItem<BoosterItem>;
using BoosterEntries = std::vector<BoosterEntry>;

inline BoosterEntry MakeBoosterEntry(BoosterType type, int count) {
  return BoosterEntry(BoosterItem(type, count));
}

// {"item_data":{"count":3,"type":1,"booster_type":2}}. Reading refuses (std::invalid_argument) a
// count below 0, a type other than Booster and a booster type outside 1 to 5.
void to_json(nlohmann::json& j, const BoosterEntry& entry);
BoosterEntry BoosterEntryFromJson(const nlohmann::json& j);
nlohmann::json BoosterEntriesToJson(const BoosterEntries& entries);
BoosterEntries BoosterEntriesFromJson(const nlohmann::json& j);

}  // namespace corvane

namespace nlohmann {
// An entry has no empty state, so it is read by value.
template <>
struct adl_serializer<corvane::BoosterEntry> {
  static void to_json(json& j, const corvane::BoosterEntry& entry) { corvane::to_json(j, entry); }
  static corvane::BoosterEntry from_json(const json& j) {
    return corvane::BoosterEntryFromJson(j);
  }
};

template <>
struct adl_serializer<corvane::BoosterEntries> {
  static void to_json(json& j, const corvane::BoosterEntries& entries) {
    j = corvane::BoosterEntriesToJson(entries);
  }
  static void from_json(const json& j, corvane::BoosterEntries& entries) {
    entries = corvane::BoosterEntriesFromJson(j);
  }
};
}  // namespace nlohmann
