/*
 * Holds the booster stock in items_ and mirrors it to one stored file. Waking replays a leftover
 * grant before it reads the file, so the read sees what the replay wrote. Later changes alter
 * items_ first and then go through SaveChange, which picks the grant journal or a direct save; a
 * stock worked out by a grant comes in through SetGrantedItems and is saved directly. A failed
 * save is logged and does not roll items_ back.
 */
#include "economy/player_booster_inventory.h"

#include <exception>
#include <string>

#include "economy/loot_grant.h"
#include "economy/stored_values.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {


void PlayerBoosterInventory::Awake() {
  // A second copy must stop here, before it touches the journal or the file.
  if (!ClaimSingleInstance(*this)) return;
  LootGrantJournal::ReplayIfPresent(engine());
  const StoreRead<BoosterEntries> read = ReadStore(DataSerializer<BoosterEntries>(engine(), kStoreKey));
  writable_ = read.writable();
  // A file from elsewhere may list a type twice; the stock keeps one entry per type.
  items_ = Merged({}, read.value);
  // A grant the start could not complete holds the stock its file may lack.
  const LootGrantJournal::Values* const unfinished = LootGrantJournal::Unfinished(engine());
  if (unfinished != nullptr) items_ = Merged({}, unfinished->boosters);
  // An unreadable file is not among these cases: it stays as it is, and writable_ keeps later
  // saves off it.
  if (read.outcome == StoreReadOutcome::Missing || read.outcome == StoreReadOutcome::SetAside) {
    SaveChange();
  }
}

bool PlayerBoosterInventory::SaveChange() {
  // An unfinished grant's journal sets the stock at the next start: the change goes into it, or
  // that start would undo it.
  if (LootGrantJournal::Unfinished(engine()) != nullptr && writable_) {
    return LootGrantJournal::StoreWalletChange(engine());
  }
  return Save();
}

// Merging into an empty stock also folds duplicates inside `added`, because an entry appended in
// one pass is found by the next. A count of 0 is accepted and can leave an entry that holds
// nothing.
BoosterEntries PlayerBoosterInventory::Merged(BoosterEntries stock, const BoosterEntries& added) {
  for (const BoosterEntry& entry : added) {
    const BoosterItem& item = entry.GetItemData();
    if (item.count < 0) {
      engine::Log::Error("Refused a booster entry with a negative count");
      continue;
    }
    bool merged = false;
    for (BoosterEntry& held : stock) {
      if (held.GetItemData().booster_type == item.booster_type) {
        held.GetItemData().IncreaseCount(item.count);
        merged = true;
        break;
      }
    }
    if (!merged) stock.push_back(MakeBoosterEntry(item.booster_type, item.count));
  }
  return stock;
}

void PlayerBoosterInventory::AddItems(const BoosterEntries& added) {
  items_ = Merged(std::move(items_), added);
  SaveChange();
  add_items_event.Invoke();
}

// True means that one was taken from memory, whether or not the save succeeded. add_items_event is
// not raised.
bool PlayerBoosterInventory::ConsumeBooster(BoosterType type) {
  BoosterEntry* const entry = Entry(type);
  if (entry == nullptr || entry->GetItemData().count <= 0) return false;
  entry->GetItemData().ReduceCount();
  SaveChange();
  return true;
}

// The pointer leads into items_, so it must not be kept across a change of the stock.
const BoosterEntry* PlayerBoosterInventory::GetBoosterByType(BoosterType type) const {
  for (const BoosterEntry& entry : items_) {
    if (entry.GetItemData().booster_type == type) return &entry;
  }
  return nullptr;
}

int PlayerBoosterInventory::GetBoosterCount(BoosterType type) const {
  const BoosterEntry* const entry = GetBoosterByType(type);
  return entry != nullptr ? entry->GetItemData().count : 0;
}

bool PlayerBoosterInventory::SetGrantedItems(BoosterEntries items,
                                             engine::Durability durability) {
  items_ = std::move(items);
  const bool saved = Save(durability);
  // Raised after a failed save too, since items_ has changed either way.
  add_items_event.Invoke();
  return saved;
}

BoosterEntry* PlayerBoosterInventory::Entry(BoosterType type) {
  for (BoosterEntry& entry : items_) {
    if (entry.GetItemData().booster_type == type) return &entry;
  }
  return nullptr;
}

bool PlayerBoosterInventory::Save(engine::Durability durability) {
  if (!writable_) {
    engine::Log::Error("The booster stock was not saved: \"pbi_\" could not be read this run");
    return false;
  }
  try {
    const DataSerializer<BoosterEntries> store(engine(), kStoreKey);
    if (durability == engine::Durability::Flushed) {
      store.Save(items_);
    } else {
      store.SaveUnflushed(items_);
    }
    return true;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the booster stock: ") + error.what());
    return false;
  }
}

}  // namespace corvane
