#include "economy/loot_grant.h"

#include <exception>
#include <limits>
#include <string>

#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/raw_files.h"

namespace corvane {

void to_json(nlohmann::json& j, const LootGrantJournal::Values& values) {
  j = {{"gold", values.gold}, {"boosters", BoosterEntriesToJson(values.boosters)}};
  if (values.streak_chest) j["streak_chest"] = true;
}

void from_json(const nlohmann::json& j, LootGrantJournal::Values& values) {
  values.gold = ReadBoundedInt(j, "gold", 0, std::numeric_limits<int>::max(), -1);
  if (values.gold < 0) throw std::invalid_argument("the journal holds no gold");
  values.boosters = BoosterEntriesFromJson(j.at("boosters"));
  values.streak_chest = false;
  if (const auto found = j.find("streak_chest"); found != j.end()) {
    if (!found->is_boolean()) throw std::invalid_argument("\"streak_chest\" is not true or false");
    values.streak_chest = found->get<bool>();
  }
}

namespace {

DataSerializer<LootGrantJournal::Values> Journal(engine::Engine& engine) {
  return DataSerializer<LootGrantJournal::Values>(engine, LootGrantJournal::kStoreKey);
}

// What a grant leaves behind besides the wallet, done while the journal still covers it: the
// sacks go, or the streak chest is marked paid.
void ConsumeGranted(engine::Engine& engine, bool streak_chest) {
  if (streak_chest) {
    MarkerFile(engine, LootGrantJournal::kStreakChestPaidKey).Create();
  } else {
    LootSerializer::Remove(engine);
  }
}

// The grant of `after` (the wallet's values once granted), journal first. `what` names the grant
// in the log.
bool Commit(engine::Engine& engine, GoldController& gold, PlayerBoosterInventory& stock,
            const LootGrantJournal::Values& after, bool consume, const std::string& what) {
  try {
    Journal(engine).Save(after);
  } catch (const std::exception& error) {
    engine::Log::Error("The " + what + " was not granted: the grant journal could not be written (" +
                       error.what() + ")");
    return false;
  }
  const bool gold_saved = gold.SetGrantedAmount(after.gold, engine::Durability::Unflushed);
  const bool stock_saved = stock.SetGrantedItems(after.boosters, engine::Durability::Unflushed);
  if (!gold_saved || !stock_saved) {
    engine::Log::Error("The wallet's files were not all written; the grant journal stays for the "
                       "next start");
    return true;
  }
  try {
    if (consume) ConsumeGranted(engine, after.streak_chest);
    // The wallet was written without a flush of its own, the journal covering it: the journal
    // goes only once the wallet is on the disk.
    DataSerializer<GoldData>(engine, GoldController::kStoreKey).Flush();
    DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey).Flush();
    Journal(engine).Remove();
  } catch (const std::exception& error) {
    engine::Log::Error("Could not finish the " + what + " grant (" + error.what() +
                       "); the next start completes it");
  }
  return true;
}

// Whether the live wallet may be written; when not, the reason is logged.
bool WalletReady(GoldController* gold, PlayerBoosterInventory* stock, const std::string& what) {
  if (gold == nullptr || stock == nullptr) {
    engine::Log::Error("The " + what + " was not granted: the wallet is missing");
    return false;
  }
  if (!gold->writable() || !stock->writable()) {
    engine::Log::Error("The " + what +
                       " was not granted: the wallet's files could not be read this run");
    return false;
  }
  return true;
}

}  // namespace

bool LootGrantJournal::Grant(engine::Engine& engine, const std::vector<LootBag>& bags,
                             bool consume_sacks) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (!WalletReady(gold, stock, "loot")) return false;
  GoldData total{gold->GetAmount()};
  BoosterEntries boosters = stock->items();
  for (const LootBag& bag : bags) {
    total.Add(bag.GetGold());
    boosters = PlayerBoosterInventory::Merged(std::move(boosters), bag.GetBoosters());
  }
  return Commit(engine, *gold, *stock, Values{total.GetAmount(), std::move(boosters), false},
                consume_sacks, "loot");
}

bool LootGrantJournal::GrantStreakChest(engine::Engine& engine, int gold_added,
                                        const BoosterEntries& boosters_added) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (!WalletReady(gold, stock, "streak chest")) return false;
  GoldData total{gold->GetAmount()};
  total.Add(gold_added);
  BoosterEntries boosters = PlayerBoosterInventory::Merged(stock->items(), boosters_added);
  return Commit(engine, *gold, *stock, Values{total.GetAmount(), std::move(boosters), true}, true,
                "streak chest");
}

void LootGrantJournal::ReplayIfPresent(engine::Engine& engine) {
  const DataSerializer<Values> journal = Journal(engine);
  const StoreRead<Values> read = ReadStore(journal);
  if (read.outcome != StoreReadOutcome::Read) return;
  try {
    DataSerializer<GoldData>(engine, GoldController::kStoreKey).Save(GoldData{read.value.gold});
    DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey).Save(read.value.boosters);
    ConsumeGranted(engine, read.value.streak_chest);
    journal.Remove();
    engine::Log::Warning(read.value.streak_chest
                             ? "Completed a streak chest's grant that an earlier run left unfinished"
                             : "Completed a loot grant that an earlier run left unfinished");
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not complete an unfinished grant: ") + error.what());
  }
}

}  // namespace corvane
