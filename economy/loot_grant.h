#pragma once

#include <optional>
#include <vector>

#include "economy/loot_bag.h"
#include "engine/engine.h"
#include "foundation/encounter/action_skin_type.h"
#include "foundation/trackers/daily_claim_tracker.h"

namespace corvane {

// Grants the gold and boosters of a run's sacks exactly once, whenever the process may die. The
// wallet's values after the grant go first into a small journal ("loot_grant"), flushed to disk:
// it is the grant's commit point. Then the wallet's own files are written without flushes of their
// own, the sack list is removed, the wallet's files are flushed, and at last the journal is
// removed. A journal found at the next start is replayed before anything reads the wallet: it holds
// absolute values, so a replay after the wallet was already written changes nothing.
//
// A streak chest goes through the same journal. What it consumes lives in a later folder, so in
// place of removing the sacks the grant leaves the marker "streak_chest_paid": the chest is in the
// wallet and must not be paid again until its owner has stored that it is no longer owed.
//
// A deal of the shop goes through it too, so its parts land together: the gold a purchase takes
// with the boosters or the skin it buys, and the daily gift with today's claim of it. A deal
// leaves the sacks as they are.
//
// Once the journal is written the grant is made, whatever fails after it: every step is still
// tried, and a step that fails (a full disk) leaves the journal in place and the grant unfinished
// for the rest of the run. Its leftover steps are tried again before the next grant writes its
// own journal (a grant that cannot finish an earlier one's skin or claim is refused), and every
// change of the wallet meanwhile goes into the journal too, so its replay never undoes one.
class LootGrantJournal {
 public:
  static constexpr const char* kStoreKey = "loot_grant";
  static constexpr const char* kStreakChestPaidKey = "streak_chest_paid";

  struct Values {
    int gold = 0;
    BoosterEntries boosters;
    // A streak chest's grant: a replay leaves the sacks and marks the chest paid.
    bool streak_chest = false;
    // A shop's deal: a replay leaves the sacks, unlocks the skin and stores the claim, if any.
    bool shop = false;
    ActionSkinType skin = ActionSkinType::None;
    std::optional<DailyClaimTrackerData> daily_claim;
  };

  // What one deal of the shop takes and gives.
  struct ShopDeal {
    int price = 0;
    int gold = 0;
    BoosterEntries boosters;
    ActionSkinType skin = ActionSkinType::None;
    // The daily gift: the deal counts today's claim, and is refused when today's was made.
    bool daily_claim = false;
  };

  // Adds every sack's gold and boosters to the wallet of `engine`. With `consume_sacks` the
  // stored sack list goes once the wallet holds the grant. False when nothing could be granted
  // now (no wallet, or the journal could not be written: the sacks then stay).
  static bool Grant(engine::Engine& engine, const std::vector<LootBag>& bags, bool consume_sacks);

  // Adds a streak chest to the wallet of `engine` and marks it paid. False when nothing could be
  // granted now (the chest then stays owed).
  static bool GrantStreakChest(engine::Engine& engine, int gold, const BoosterEntries& boosters);

  // Settles the deal with the wallet of `engine`: the price counts as gold spent. False, with
  // nothing changed, when the gold is short of the price, the gift was claimed today already, or
  // nothing could be written now.
  static bool Settle(engine::Engine& engine, const ShopDeal& deal);

  // At start, before the wallet is read: applies and clears a journal left by a grant that did
  // not finish. A damaged journal is set aside. When a step fails the grant stays unfinished,
  // and the wallet takes its values from Unfinished.
  static void ReplayIfPresent(engine::Engine& engine);

  // The grant of this run whose journal stays (see above), or null. Its wallet is the live
  // wallet as last stored.
  static const Values* Unfinished(engine::Engine& engine);
  // A change of the live wallet while a grant is unfinished: the journal takes the wallet's new
  // values, then the wallet's files are written and the grant's leftover steps tried again. False
  // when no grant is unfinished, or the journal could not be written (the change is not stored).
  static bool StoreWalletChange(engine::Engine& engine);
};

void to_json(nlohmann::json& j, const LootGrantJournal::Values& values);
void from_json(const nlohmann::json& j, LootGrantJournal::Values& values);

}  // namespace corvane
