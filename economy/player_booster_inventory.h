#pragma once

#include <string_view>

#include "foundation/encounter/encounter_action.h"
#include "economy/items.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/event.h"
#include "engine/object.h"
#include "foundation/interfaces/booster_stock.h"

namespace corvane {

// The boosters the player owns ("pbi_"): at most one entry per booster type, in the order the
// types were first added. A manager of the first scene kept across scene loads (a second copy
// destroys its own object); read once when it wakes (a missing file is written at once as an
// empty list) and written after every change. Main thread only.
class PlayerBoosterInventory final : public engine::Component, public BoosterStock {
 public:
  using BoosterStock::kObjectName;
  static constexpr const char* kStoreKey = "pbi_";


  // Raised once per AddItems call.
  engine::Event<> add_items_event;

  // Merges each entry into the entry of its type (or appends a copy), then saves once and raises
  // add_items_event once, also for an empty list. Entries with a negative count are refused.
  void AddItems(const BoosterEntries& added);
  // Takes one of the type: false, and nothing taken, when none is held (no entry, or count 0).
  bool ConsumeBooster(BoosterType type) override;
  const BoosterEntry* GetBoosterByType(BoosterType type) const;
  int GetBoosterCount(BoosterType type) const override;
  const BoosterEntries& items() const { return items_; }

  // The stock a grant has worked out, saved at once (a loot grant saves it Unflushed and flushes
  // it before its journal goes); false when the save failed.
  bool SetGrantedItems(BoosterEntries items,
                       engine::Durability durability = engine::Durability::Flushed);

  // False when the file could not be read this run, so nothing may be written over it.
  bool writable() const { return writable_; }

  void Awake() override;

  // The stock after adding `added` to `stock`, by the merge rule of AddItems.
  static BoosterEntries Merged(BoosterEntries stock, const BoosterEntries& added);

 private:
  bool Save(engine::Durability durability = engine::Durability::Flushed);
  // The save of a change: through the grant journal while a grant is unfinished.
  bool SaveChange();
  BoosterEntry* Entry(BoosterType type);

  BoosterEntries items_;
  bool writable_ = true;
};

}  // namespace corvane
