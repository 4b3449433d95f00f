/*
 * Turns the loot of sacks, a streak chest or a shop's deal into final wallet totals and stores
 * them through a write-ahead journal. Grant, GrantStreakChest and Settle check the live wallet, do
 * their sums on copies and hand the result to Commit, which writes the journal, then the wallet,
 * then the side effects. ReplayIfPresent takes the same steps from a journal found on disk, but
 * writes the stores directly instead of going through the live managers. ConsumeGranted serves
 * both paths, so a step added to it must bear being repeated.
 */
#include "economy/loot_grant.h"

#include <exception>
#include <limits>
#include <string>

#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/raw_files.h"

namespace corvane {

// Optional keys are written only when they carry something, so a plain loot grant holds just
// "gold" and "boosters"; from_json reads a missing key back as false, None or no claim.
void to_json(nlohmann::json& j, const LootGrantJournal::Values& values) {
  j = {{"gold", values.gold}, {"boosters", BoosterEntriesToJson(values.boosters)}};
  if (values.streak_chest) j["streak_chest"] = true;
  if (values.shop) j["shop"] = true;
  if (values.skin != ActionSkinType::None) j["skin"] = ActionSkinTypeKey(values.skin);
  if (values.daily_claim) j["daily_claim"] = *values.daily_claim;
}

namespace {

// A missing flag is false, as to_json leaves it out, but a present one must be a real boolean: 1
// or "true" throws instead of being guessed at.
bool ReadFlag(const nlohmann::json& j, const char* name) {
  const auto found = j.find(name);
  if (found == j.end()) return false;
  if (!found->is_boolean()) throw std::invalid_argument(std::string("\"") + name + "\" is not true or false");
  return found->get<bool>();
}

}  // namespace

void from_json(const nlohmann::json& j, LootGrantJournal::Values& values) {
  // The fallback -1 lies outside the allowed range, so a journal without gold is told apart from
  // one that sets the wallet to 0, and is refused on the next line.
  values.gold = ReadBoundedInt(j, "gold", 0, std::numeric_limits<int>::max(), -1);
  if (values.gold < 0) throw std::invalid_argument("the journal holds no gold");
  values.boosters = BoosterEntriesFromJson(j.at("boosters"));
  values.streak_chest = ReadFlag(j, "streak_chest");
  values.shop = ReadFlag(j, "shop");
  // Fields whose keys may be absent are reset first, so nothing left over in `values` passes for
  // part of the journal.
  values.skin = ActionSkinType::None;
  if (const auto found = j.find("skin"); found != j.end()) {
    // A value that is not text becomes an empty optional, so a wrong type and an unknown key end
    // in the same refusal.
    const auto skin = found->is_string() ? ActionSkinTypeFromKey(found->get<std::string>()) : std::nullopt;
    if (!skin) throw std::invalid_argument("\"skin\" names no skin");
    values.skin = *skin;
  }
  values.daily_claim.reset();
  if (const auto found = j.find("daily_claim"); found != j.end()) {
    if (!found->is_object()) throw std::invalid_argument("\"daily_claim\" is not a claim record");
    values.daily_claim = found->get<DailyClaimTrackerData>();
  }
  // ConsumeGranted follows one branch only, so a journal with both flags would lose the skin and
  // the claim of the deal.
  if (values.streak_chest && values.shop) throw std::invalid_argument("the journal is of two grants");
}

namespace {

DataSerializer<LootGrantJournal::Values> Journal(engine::Engine& engine) {
  return DataSerializer<LootGrantJournal::Values>(engine, LootGrantJournal::kStoreKey);
}

// What a grant leaves behind besides the wallet, done while the journal still covers it: the
// sacks go, the streak chest is marked paid, or the shop's skin and claim are stored. Each of
// these may be done twice.
void ConsumeGranted(engine::Engine& engine, const LootGrantJournal::Values& values) {
  if (values.streak_chest) {
    MarkerFile(engine, LootGrantJournal::kStreakChestPaidKey).Create();
  } else if (values.shop) {
    if (values.skin != ActionSkinType::None) {
      // At a start the catalogue has not read its skins yet: its file takes the flag, and it
      // reads it when it wakes.
      ActionSkinDataProvider* const skins = Find<ActionSkinDataProvider>(engine);
      if (skins != nullptr && skins->Holds(values.skin)) {
        skins->UnlockActionSkin(values.skin);
      } else {
        ActionSkinDataProvider::StoreUnlocked(engine, values.skin);
      }
    }
    if (values.daily_claim) DailyClaimTracker::Adopt(engine, *values.daily_claim);
  } else {
    // Neither flag means plain loot. The journal does not record `consume_sacks`, so a replay
    // removes the sack list even if the grant was made with false.
    LootSerializer::Remove(engine);
  }
}

// The grant of `after` (the wallet's values once granted), journal first. `what` names the grant
// in the log.
bool Commit(engine::Engine& engine, GoldController& gold, PlayerBoosterInventory& stock,
            const LootGrantJournal::Values& after, bool consume, const std::string& what) {
  try {
    // Until this succeeds neither the wallet nor the sacks have been touched, so a failure can
    // simply be answered with false.
    Journal(engine).Save(after);
  } catch (const std::exception& error) {
    engine::Log::Error("The " + what + " was not granted: the grant journal could not be written (" +
                       error.what() + ")");
    return false;
  }
  const bool gold_saved = gold.SetGrantedAmount(after.gold, engine::Durability::Unflushed);
  const bool stock_saved = stock.SetGrantedItems(after.boosters, engine::Durability::Unflushed);
  // The journal already holds the full totals, so the grant counts as made and the answer is true.
  // Consumption is skipped and the journal kept: the replay writes the wallet and consumes in one
  // go.
  if (!gold_saved || !stock_saved) {
    engine::Log::Error("The wallet's files were not all written; the grant journal stays for the "
                       "next start");
    return true;
  }
  try {
    // Comes before the journal is removed. If the process dies in between, the replay repeats it;
    // in the other order the sacks could outlive the journal and be paid a second time.
    if (consume) ConsumeGranted(engine, after);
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

// Leaves both flags false, which stands for plain loot; the streak chest and the shop set theirs
// on the result.
LootGrantJournal::Values WalletAfter(int gold, BoosterEntries boosters) {
  LootGrantJournal::Values after;
  after.gold = gold;
  after.boosters = std::move(boosters);
  return after;
}

// Whether the live wallet may be written; when not, the reason is logged.
bool WalletReady(GoldController* gold, PlayerBoosterInventory* stock, const std::string& what) {
  if (gold == nullptr || stock == nullptr) {
    engine::Log::Error("The " + what + " was not granted: the wallet is missing");
    return false;
  }
  // The journal holds absolute totals. Built on a wallet whose files could not be read, they would
  // replace the stored gold and boosters instead of adding to them.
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
  // The sums are done on copies, and the live wallet changes only in Commit. With 50 gold and
  // sacks of 20 and 30, the journal gets 100, not the 50 that was added.
  GoldData total{gold->GetAmount()};
  BoosterEntries boosters = stock->items();
  for (const LootBag& bag : bags) {
    total.Add(bag.GetGold());
    boosters = PlayerBoosterInventory::Merged(std::move(boosters), bag.GetBoosters());
  }
  return Commit(engine, *gold, *stock, WalletAfter(total.GetAmount(), std::move(boosters)), consume_sacks,
                "loot");
}

bool LootGrantJournal::GrantStreakChest(engine::Engine& engine, int gold_added,
                                        const BoosterEntries& boosters_added) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (!WalletReady(gold, stock, "streak chest")) return false;
  GoldData total{gold->GetAmount()};
  total.Add(gold_added);
  BoosterEntries boosters = PlayerBoosterInventory::Merged(stock->items(), boosters_added);
  LootGrantJournal::Values after = WalletAfter(total.GetAmount(), std::move(boosters));
  // Makes ConsumeGranted leave the paid marker instead of removing the sacks, now and in a replay.
  after.streak_chest = true;
  return Commit(engine, *gold, *stock, after, true, "streak chest");
}

bool LootGrantJournal::Settle(engine::Engine& engine, const ShopDeal& deal) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (deal.price < 0 || deal.gold < 0) {
    engine::Log::Error("Refused a shop's deal of a negative amount of gold");
    return false;
  }
  if (!WalletReady(gold, stock, "shop's deal")) return false;
  if (deal.skin != ActionSkinType::None) {
    const ActionSkinDataProvider* const skins = Find<ActionSkinDataProvider>(engine);
    // Asked before anything is written: the skin is stored only after the commit, when the deal
    // can no longer be refused.
    if (skins == nullptr || !skins->skin_data_writable()) {
      engine::Log::Error("The skin was not bought: its state cannot be stored this run");
      return false;
    }
  }
  GoldData total{gold->GetAmount()};
  // The price is taken before the deal's own gold is added, so a deal cannot pay for itself: 50
  // gold against a price of 80 is refused even if the deal gives 100.
  if (!total.Remove(deal.price)) return false;
  total.Add(deal.gold);
  Values after = WalletAfter(total.GetAmount(), PlayerBoosterInventory::Merged(stock->items(), deal.boosters));
  after.shop = true;
  after.skin = deal.skin;
  if (deal.daily_claim) {
    // Only works out the record that the claim will leave; ConsumeGranted stores it once the
    // journal is written, so a failed commit does not use up the day's gift.
    after.daily_claim = DailyClaimTracker::RecordAfterClaim(engine);
    if (!after.daily_claim) return false;
  }
  if (!Commit(engine, *gold, *stock, after, true, "shop's deal")) return false;
  // Counted after the commit, so a refused deal never shows up as gold spent.
  if (deal.price > 0) gold->CountSpent(deal.price);
  return true;
}

void LootGrantJournal::ReplayIfPresent(engine::Engine& engine) {
  const DataSerializer<Values> journal = Journal(engine);
  const StoreRead<Values> read = ReadStore(journal);
  if (read.outcome != StoreReadOutcome::Read) return;
  try {
    // Writes the stores and not the managers, which read these files later in the start.
    DataSerializer<GoldData>(engine, GoldController::kStoreKey).Save(GoldData{read.value.gold});
    DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey).Save(read.value.boosters);
    ConsumeGranted(engine, read.value);
    // Last on purpose: a throw in any step above skips it, and the next start tries the whole
    // replay again.
    journal.Remove();
    engine::Log::Warning(read.value.streak_chest ? "Completed a streak chest's grant that an earlier run left unfinished"
                         : read.value.shop       ? "Completed a shop's deal that an earlier run left unfinished"
                                                 : "Completed a loot grant that an earlier run left unfinished");
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not complete an unfinished grant: ") + error.what());
  }
}

}  // namespace corvane
