#include "economy/loot_grant.h"

#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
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

// The grant of this run whose journal stays on the disk: what its replay would do.
struct UnfinishedGrant {
  std::optional<LootGrantJournal::Values> values;
};

std::optional<LootGrantJournal::Values>& Unfinished(engine::Engine& engine) {
  return engine.Session<UnfinishedGrant>().values;
}

// A journal that sets the wallet and nothing else, written as a shop's deal without a skin or a
// claim (which is just that). What is left of a grant once its other steps are done: its replay
// then takes no sacks a later run stores, and makes no chest mark its owner has cleared.
LootGrantJournal::Values WalletOnly(const LootGrantJournal::Values& values) {
  LootGrantJournal::Values wallet;
  wallet.gold = values.gold;
  wallet.boosters = values.boosters;
  wallet.shop = true;
  return wallet;
}

bool IsWalletOnly(const LootGrantJournal::Values& values) {
  return values.shop && values.skin == ActionSkinType::None && !values.daily_claim;
}

// The grant a journal holds, as the log names it.
std::string GrantName(const LootGrantJournal::Values& values) {
  if (values.streak_chest) return "a streak chest's grant";
  if (IsWalletOnly(values)) return "a grant to the wallet";
  return values.shop ? "a shop's deal" : "a loot grant";
}

// What a grant leaves behind besides the wallet, done while the journal still covers it: the
// sacks go, the streak chest is marked paid, or the shop's skin and claim are stored. Each of
// these may be done twice. Throws when one could not be stored.
void ConsumeGranted(engine::Engine& engine, const LootGrantJournal::Values& values) {
  if (values.streak_chest) {
    MarkerFile(engine, LootGrantJournal::kStreakChestPaidKey).Create();
  } else if (values.shop) {
    if (values.skin != ActionSkinType::None) {
      // At a start the catalogue has not read its skins yet: its file takes the flag, and it
      // reads it when it wakes.
      ActionSkinDataProvider* const skins = Find<ActionSkinDataProvider>(engine);
      if (skins != nullptr && skins->Holds(values.skin)) {
        skins->GrantActionSkin(values.skin);
      } else {
        ActionSkinDataProvider::StoreUnlocked(engine, values.skin);
      }
    }
    if (values.daily_claim) DailyClaimTracker::Adopt(engine, *values.daily_claim);
  } else {
    LootSerializer::Remove(engine);
  }
}

// After a step of the grant `values` failed: the grant stays unfinished with what is left of it.
// Once its other steps are done only the wallet is left, and the journal says so.
void KeepUnfinished(engine::Engine& engine, const LootGrantJournal::Values& values, bool consumed) {
  if (!consumed) {
    Unfinished(engine) = values;
    return;
  }
  Unfinished(engine) = WalletOnly(values);
  if (IsWalletOnly(values)) return;
  try {
    Journal(engine).Save(*Unfinished(engine));
  } catch (const std::exception& error) {
    engine::Log::Error(
        std::string("Could not narrow the unfinished grant's journal to the wallet: ") +
        error.what());
  }
}

// The grant of `after` (the wallet's values once granted), journal first. `what` names the grant
// in the log. False when the journal could not be written: nothing was granted.
bool Commit(engine::Engine& engine, GoldController& gold, PlayerBoosterInventory& stock,
            const LootGrantJournal::Values& after, const std::string& what) {
  try {
    Journal(engine).Save(after);
  } catch (const std::exception& error) {
    engine::Log::Error("Nothing of the " + what +
                       " was granted: the grant journal could not be written (" + error.what() +
                       ")");
    return false;
  }
  const bool gold_saved = gold.SetGrantedAmount(after.gold, engine::Durability::Unflushed);
  const bool stock_saved = stock.SetGrantedItems(after.boosters, engine::Durability::Unflushed);
  bool consumed = true;
  try {
    ConsumeGranted(engine, after);
  } catch (const std::exception& error) {
    consumed = false;
    engine::Log::Error("The " + what + " could not store all it gives (" + error.what() + ")");
  }
  try {
    if (!gold_saved || !stock_saved)
      throw std::runtime_error("the wallet's files were not all written");
    if (!consumed) throw std::runtime_error("a step was not stored");
    // The wallet was written without a flush of its own, the journal covering it: the journal
    // goes only once the wallet is on the disk.
    DataSerializer<GoldData>(engine, GoldController::kStoreKey).Flush();
    DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey).Flush();
    Journal(engine).Remove();
    Unfinished(engine).reset();
  } catch (const std::exception& error) {
    engine::Log::Error("Could not finish the " + what + " (" + error.what() +
                       "); its journal stays, and a later store or the next start completes it");
    KeepUnfinished(engine, after, consumed);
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

// The unfinished grant once more, with the live wallet. False when its journal could not be
// written again.
bool Recommit(engine::Engine& engine, GoldController& gold, PlayerBoosterInventory& stock) {
  const std::optional<LootGrantJournal::Values>& left = Unfinished(engine);
  if (!left) return false;
  LootGrantJournal::Values after = *left;
  after.gold = gold.GetAmount();
  after.boosters = stock.items();
  return Commit(engine, gold, stock, after, "unfinished grant");
}

// Before a grant writes its journal over that of an unfinished one: the earlier one's steps are
// done first, or, when only its wallet is left, it is folded into the new journal, which holds the
// whole live wallet. False when the earlier one still holds a step that cannot be stored now.
bool ClearWayForGrant(engine::Engine& engine, GoldController& gold, PlayerBoosterInventory& stock,
                      const std::string& what) {
  const std::optional<LootGrantJournal::Values>& left = Unfinished(engine);
  if (!left || IsWalletOnly(*left)) return true;
  Recommit(engine, gold, stock);
  if (!left || IsWalletOnly(*left)) return true;
  engine::Log::Error("The " + what +
                     " was not granted: an earlier grant of this run is not finished");
  return false;
}

}  // namespace

bool LootGrantJournal::Grant(engine::Engine& engine, const std::vector<LootBag>& bags,
                             bool consume_sacks) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (!WalletReady(gold, stock, "loot")) return false;
  if (!ClearWayForGrant(engine, *gold, *stock, "loot")) return false;
  GoldData total{gold->GetAmount()};
  BoosterEntries boosters = stock->items();
  for (const LootBag& bag : bags) {
    total.Add(bag.GetGold());
    boosters = PlayerBoosterInventory::Merged(std::move(boosters), bag.GetBoosters());
  }
  const Values after = WalletAfter(total.GetAmount(), std::move(boosters));
  return Commit(engine, *gold, *stock, consume_sacks ? after : WalletOnly(after), "loot grant");
}

bool LootGrantJournal::GrantStreakChest(engine::Engine& engine, int gold_added,
                                        const BoosterEntries& boosters_added) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (!WalletReady(gold, stock, "streak chest")) return false;
  if (!ClearWayForGrant(engine, *gold, *stock, "streak chest")) return false;
  GoldData total{gold->GetAmount()};
  total.Add(gold_added);
  BoosterEntries boosters = PlayerBoosterInventory::Merged(stock->items(), boosters_added);
  LootGrantJournal::Values after = WalletAfter(total.GetAmount(), std::move(boosters));
  after.streak_chest = true;
  return Commit(engine, *gold, *stock, after, "streak chest's grant");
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
    if (skins == nullptr || !skins->skin_data_writable()) {
      engine::Log::Error("The skin was not bought: its state cannot be stored this run");
      return false;
    }
  }
  if (!ClearWayForGrant(engine, *gold, *stock, "shop's deal")) return false;
  GoldData total{gold->GetAmount()};
  if (!total.Remove(deal.price)) return false;
  total.Add(deal.gold);
  Values after = WalletAfter(total.GetAmount(), PlayerBoosterInventory::Merged(stock->items(), deal.boosters));
  after.shop = true;
  after.skin = deal.skin;
  if (deal.daily_claim) {
    after.daily_claim = DailyClaimTracker::RecordAfterClaim(engine);
    if (!after.daily_claim) return false;
  }
  if (!Commit(engine, *gold, *stock, after, "shop's deal")) return false;
  if (deal.price > 0) gold->CountSpent(deal.price);
  return true;
}

void LootGrantJournal::ReplayIfPresent(engine::Engine& engine) {
  // The first of the wallet's managers to wake replays it; the other finds the grant unfinished.
  if (Unfinished(engine)) return;
  const DataSerializer<Values> journal = Journal(engine);
  const StoreRead<Values> read = ReadStore(journal);
  if (read.outcome != StoreReadOutcome::Read) return;
  const Values& values = read.value;
  bool wallet_saved = true;
  const auto save_wallet_file = [&](const auto& store, const auto& value) {
    try {
      store.Save(value);
    } catch (const std::exception& error) {
      wallet_saved = false;
      engine::Log::Error(std::string("Could not complete an unfinished grant's wallet: ") +
                         error.what());
    }
  };
  save_wallet_file(DataSerializer<GoldData>(engine, GoldController::kStoreKey),
                   GoldData{values.gold});
  save_wallet_file(DataSerializer<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey),
                   values.boosters);
  bool consumed = true;
  try {
    ConsumeGranted(engine, values);
  } catch (const std::exception& error) {
    consumed = false;
    engine::Log::Error(std::string("Could not complete an unfinished grant: ") + error.what());
  }
  if (wallet_saved && consumed) {
    try {
      journal.Remove();
      engine::Log::Warning("Completed " + GrantName(values) +
                           " that an earlier run left unfinished");
      return;
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not remove a completed grant's journal: ") +
                         error.what());
    }
  }
  KeepUnfinished(engine, values, consumed);
}

const LootGrantJournal::Values* LootGrantJournal::Unfinished(engine::Engine& engine) {
  const std::optional<Values>& left = corvane::Unfinished(engine);
  return left ? &*left : nullptr;
}

bool LootGrantJournal::StoreWalletChange(engine::Engine& engine) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  if (!corvane::Unfinished(engine) || !WalletReady(gold, stock, "wallet's change")) return false;
  return Recommit(engine, *gold, *stock);
}

}  // namespace corvane
