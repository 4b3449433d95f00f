/*
 * Holds the gold balance in memory and mirrors it to the store, with the loot grant journal taking
 * over while a grant is unfinished. Awake lets the journal replay, reads the balance and notes
 * whether the store may be written. Add and Remove then change the balance, save it and raise the
 * event, in that order, so listeners see the new amount. SetGrantedAmount is the grant's own way
 * in and skips the journal.
 */
#include "economy/gold_controller.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "economy/loot_grant.h"
#include "economy/unlock_tracker.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {

void GoldData::Add(int value) {
  if (value < 0) return;
  // The sum is made in long long because int could overflow: 2147483647 + 1 becomes 2147483648 and
  // is cut back to 2147483647.
  const long long sum = static_cast<long long>(amount) + value;
  amount = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

bool GoldData::Remove(int value) {
  // Without the sign test, removing -5 would add 5. Both tests together keep the balance from
  // falling below 0.
  if (value < 0 || amount < value) return false;
  amount -= value;
  return true;
}

void to_json(nlohmann::json& j, const GoldData& data) { j = {{"amount", data.amount}}; }

void from_json(const nlohmann::json& j, GoldData& data) {
  data.amount = ReadBoundedInt(j, "amount", 0, std::numeric_limits<int>::max(), data.amount);
}


void GoldController::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  // Replays before the read, so data_ is taken after whatever the replay has written.
  LootGrantJournal::ReplayIfPresent(engine());
  const StoreRead<GoldData> read = ReadStore(DataSerializer<GoldData>(engine(), kStoreKey));
  data_ = read.value;
  writable_ = read.writable();
  // A grant the start could not complete holds the balance its file may lack.
  if (const LootGrantJournal::Values* unfinished = LootGrantJournal::Unfinished(engine())) {
    data_.amount = unfinished->gold;
  }
}

bool GoldController::SaveChange() {
  // An unfinished grant's journal sets the balance at the next start: the change goes into it,
  // or that start would undo it.
  if (LootGrantJournal::Unfinished(engine()) != nullptr && writable_) {
    return LootGrantJournal::StoreWalletChange(engine());
  }
  // An unfinished grant also ends up here when the store is not writable; Save then logs and
  // returns false.
  return Save();
}

bool GoldController::Save(engine::Durability durability) {
  if (!writable_) {
    engine::Log::Error("The gold balance was not saved: \"golddata\" could not be read this run");
    return false;
  }
  // A store that throws becomes a log entry and false, so Add and Remove still go on to raise
  // their event.
  try {
    const DataSerializer<GoldData> store(engine(), kStoreKey);
    if (durability == engine::Durability::Flushed) {
      store.Save(data_);
    } else {
      store.SaveUnflushed(data_);
    }
    return true;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the gold balance: ") + error.what());
    return false;
  }
}

void GoldController::Add(int amount) {
  if (amount < 0) {
    engine::Log::Error("Refused to add a negative amount of gold (" + std::to_string(amount) + ")");
    return;
  }
  data_.Add(amount);
  SaveChange();
  gold_changed_event.Invoke();
}

bool GoldController::Remove(int amount_to_remove) {
  if (amount_to_remove < 0) {
    engine::Log::Error("Refused to spend a negative amount of gold (" +
                       std::to_string(amount_to_remove) + ")");
    return false;
  }
  if (!data_.Remove(amount_to_remove)) return false;
  CountSpent(amount_to_remove);
  SaveChange();
  gold_changed_event.Invoke();
  return true;
}

void GoldController::CountSpent(int amount) {
  // The stat is updated before EvaluateAll, so the unlock check follows the new total. Either
  // manager may be absent.
  if (StatTracker* const stats = Find<StatTracker>(engine())) {
    stats->AddAndSave(StatType::SpendGold, static_cast<float>(amount));
  }
  if (UnlockTracker* const unlocks = Find<UnlockTracker>(engine())) unlocks->EvaluateAll();
}

bool GoldController::SetGrantedAmount(int amount, engine::Durability durability) {
  // A negative amount becomes 0, the lowest balance from_json accepts. Save is called directly, as
  // this write belongs to the grant and is not a change to add to its journal.
  data_.amount = amount < 0 ? 0 : amount;
  const bool saved = Save(durability);
  gold_changed_event.Invoke();
  return saved;
}

}  // namespace corvane
