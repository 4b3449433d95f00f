#include "economy/streak_chest_payer.h"

#include <exception>
#include <string>

#include "economy/items.h"
#include "economy/loot_grant.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/raw_files.h"

namespace corvane {

void StreakChestPayer::Awake() { ClaimSingleInstance(*this); }

bool StreakChestPayer::PayStreakChest(const StreakChest& chest) {
  const MarkerFile paid(engine(), LootGrantJournal::kStreakChestPaidKey);
  try {
    // The mark tells of a chest paid before a stop. Once this run has paid or answered for one,
    // the owner asks only for new chests, even when its record could not be stored and the mark
    // was left.
    if (!answered_this_run_ && paid.Exists()) {
      engine::Log::Warning("The owed streak chest was paid before the game stopped; it is not "
                           "paid again");
      answered_this_run_ = true;
      return true;
    }
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The streak chest was not paid: ") + error.what());
    return false;
  }
  BoosterEntries boosters;
  for (const auto& [type, count] : {std::pair{BoosterType::QuickDraw, chest.quick_draw},
                                   std::pair{BoosterType::FullClip, chest.full_clip},
                                   std::pair{BoosterType::EmergencyReload, chest.emergency_reload}}) {
    if (count > 0) boosters.push_back(MakeBoosterEntry(type, count));
  }
  if (!LootGrantJournal::GrantStreakChest(engine(), chest.gold, boosters)) return false;
  answered_this_run_ = true;
  return true;
}

void StreakChestPayer::SettleStreakChest() {
  try {
    MarkerFile(engine(), LootGrantJournal::kStreakChestPaidKey).Remove();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not clear the paid streak chest's mark: ") + error.what());
  }
}

}  // namespace corvane
