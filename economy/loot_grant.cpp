#include "economy/loot_grant.h"

#include <exception>
#include <limits>
#include <string>

#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {

void to_json(nlohmann::json& j, const LootGrantJournal::Values& values) {
  j = {{"gold", values.gold}, {"boosters", BoosterEntriesToJson(values.boosters)}};
}

void from_json(const nlohmann::json& j, LootGrantJournal::Values& values) {
  values.gold = ReadBoundedInt(j, "gold", 0, std::numeric_limits<int>::max(), -1);
  if (values.gold < 0) throw std::invalid_argument("the journal holds no gold");
  values.boosters = BoosterEntriesFromJson(j.at("boosters"));
}

namespace {

DataSerializer<LootGrantJournal::Values> Journal(engine::Engine& engine) {
  return DataSerializer<LootGrantJournal::Values>(engine, LootGrantJournal::kStoreKey);
}

}  // namespace

bool LootGrantJournal::Grant(engine::Engine& engine, const std::vector<LootBag>& bags,
                             bool consume_sacks) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (gold == nullptr || stock == nullptr) {
    engine::Log::Error("The loot was not granted: the wallet is missing");
    return false;
  }
  if (!gold->writable() || !stock->writable()) {
    engine::Log::Error("The loot was not granted: the wallet's files could not be read this run");
    return false;
  }
  GoldData total{gold->GetAmount()};
  BoosterEntries boosters = stock->items();
  for (const LootBag& bag : bags) {
    total.Add(bag.GetGold());
    boosters = PlayerBoosterInventory::Merged(std::move(boosters), bag.GetBoosters());
  }
  const Values after{total.GetAmount(), boosters};
  try {
    Journal(engine).Save(after);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The loot was not granted: the grant journal could not be "
                                   "written (") +
                       error.what() + ")");
    return false;
  }
  const bool gold_saved = gold->SetGrantedAmount(after.gold, engine::Durability::Unflushed);
  const bool stock_saved = stock->SetGrantedItems(after.boosters, engine::Durability::Unflushed);
  if (!gold_saved || !stock_saved) {
    engine::Log::Error("The wallet's files were not all written; the grant journal stays for the "
                       "next start");
    return true;
  }
  try {
    if (consume_sacks) LootSerializer::Remove(engine);
    // The wallet was written without a flush of its own, the journal covering it: the journal
    // goes only once the wallet is on the disk.
    DataSerializer<GoldData>(engine, GoldController::kStoreKey).Flush();
    DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey).Flush();
    Journal(engine).Remove();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not finish the loot grant (") + error.what() +
                       "); the next start completes it");
  }
  return true;
}

void LootGrantJournal::ReplayIfPresent(engine::Engine& engine) {
  const DataSerializer<Values> journal = Journal(engine);
  const StoreRead<Values> read = ReadStore(journal);
  if (read.outcome != StoreReadOutcome::Read) return;
  try {
    DataSerializer<GoldData>(engine, GoldController::kStoreKey).Save(GoldData{read.value.gold});
    DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey).Save(read.value.boosters);
    LootSerializer::Remove(engine);
    journal.Remove();
    engine::Log::Warning("Completed a loot grant that an earlier run left unfinished");
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not complete an unfinished loot grant: ") +
                       error.what());
  }
}

}  // namespace corvane
