#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "economy/stored_values.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/event.h"
#include "engine/object.h"

namespace corvane {

// The balance as "golddata" holds it: {"amount":125}.
struct GoldData {
  int amount = 0;

  // Stops at the largest int; a negative amount changes nothing.
  void Add(int value);
  // False, and nothing changes, when the balance is below the value or the value is negative.
  bool Remove(int value);
  int GetAmount() const { return amount; }
};

// A balance below 0 or not an int makes the record unreadable, as a damaged file.
void to_json(nlohmann::json& j, const GoldData& data);
void from_json(const nlohmann::json& j, GoldData& data);

// The gold wallet, a manager of the first scene kept across scene loads (a second copy destroys
// its own object). The balance is read once, when it wakes, and written after every change;
// gold_changed_event follows every Add and every successful Remove. Main thread only.
class GoldController final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GoldController";
  static constexpr const char* kStoreKey = "golddata";

  // The live wallet, or null.

  engine::Event<> gold_changed_event;

  // A negative amount is refused with a logged error; the balance stops at the largest int.
  void Add(int amount);
  bool CanPurchase(int amount) const { return data_.amount >= amount; }
  // Spends: the stat SpendGold grows by the amount and the skin unlocks are checked again. A
  // negative amount is refused with a logged error.
  bool Remove(int amount_to_remove);
  // What a spending counts besides the balance (the stat SpendGold and the skin unlocks that
  // follow it), for a purchase whose balance a shop's deal has saved.
  void CountSpent(int amount);
  int GetAmount() const { return data_.amount; }

  // The balance a grant has worked out, saved at once (a loot grant saves it Unflushed and
  // flushes it before its journal goes); false when the save failed (the grant journal then makes
  // it whole at the next start).
  bool SetGrantedAmount(int amount,
                        engine::Durability durability = engine::Durability::Flushed);

  // False when the file could not be read this run, so nothing may be written over it.
  bool writable() const { return writable_; }

  void Awake() override;

 private:
  bool Save(engine::Durability durability = engine::Durability::Flushed);
  // The save of a change: through the grant journal while a grant is unfinished.
  bool SaveChange();

  GoldData data_;
  bool writable_ = true;
};

}  // namespace corvane
