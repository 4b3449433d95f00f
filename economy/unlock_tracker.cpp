/*
 * Turns recorded statistics into skin unlocks. A fixed rule table, built on first use, ties a skin
 * to a stat and an amount; EvaluateAll walks it, compares the stat tracker's current value and
 * asks the skin service to unlock what has been earned. Awake fetches both services and runs the
 * first pass; while either is absent a pass does nothing.
 */
#include "economy/unlock_tracker.h"

#include "economy/skins/action_skin_data_provider.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

using S = StatType;
using K = ActionSkinType;

// Table order is evaluation order. A stat may carry several rules, and each is judged alone: 40
// defeated enemies earn GoodolDynamite, while SkullGun waits for 500.
std::vector<UnlockData> BuildRules() {
  const std::vector<std::pair<std::pair<S, int>, K>> table = {
      {{S::BanjoBoss, 1}, K::BanjosSixShooter},
      {{S::DefeatBobo, 1}, K::BobosSpaceGun},
      {{S::DefeatCyborg, 1}, K::ScrapGun},
      {{S::DefeatGuardianOne, 1}, K::EternalFlame},
      {{S::DefeatGuardianThree, 1}, K::AncientFeather},
      {{S::DefeathGuardianFive, 1}, K::Dragun},
      {{S::DefeatEnemies, 500}, K::SkullGun},
      {{S::DefeatEnemies, 40}, K::GoodolDynamite},
      {{S::GetHitByAura, 1}, K::Aura},
      {{S::DefeatAliens, 30}, K::Bobanium},
      {{S::DefeatRobots, 30}, K::PortableEnergyStorer},
      {{S::DefeatBandits, 30}, K::BestFriendSubstitute},
      {{S::LoadAmount, 100}, K::LittleDuke},
      {{S::ShootAmount, 200}, K::CactusLauncher},
      {{S::ShieldAmount, 300}, K::TitaniumHat},
      {{S::ReviveAmount, 20}, K::GhostAmmo},
      {{S::OpenLoot, 30}, K::LuckyCharm},
      {{S::RefillHpInMerchant, 5}, K::WaterShooter},
      {{S::RefillBoosterInMerchant, 10}, K::ShootyFrooty},
      {{S::WinTies, 10}, K::ALiteralKnife},
      {{S::SpendGold, 10000}, K::GoldAmmo},
      {{S::UseBoosters, 35}, K::WanderWand},
      {{S::LoseToKindRobot, 1}, K::BulletMagnet},
      {{S::PerfectBlock, 20}, K::Cactield},
      {{S::BeatEncounterWithoutGettingHit, 10}, K::CardShield},
      {{S::DaysPlayed, 2}, K::BlockHand},
      {{S::DaysPlayed, 5}, K::ShootHand},
      {{S::DaysPlayed, 7}, K::ReloadHand},
      {{S::HasNoAds, 1}, K::BrickShield},
  };
  std::vector<UnlockData> rules;
  rules.reserve(table.size());
  // The table pairs stat then amount, but UnlockData starts with the amount, so the two swap here;
  // unlock_text stays empty.
  for (const auto& [stat, skin] : table) rules.push_back({stat.second, stat.first, skin, {}});
  return rules;
}

}  // namespace

const std::vector<UnlockData>& UnlockTracker::unlock_list() {
  static const std::vector<UnlockData> rules = BuildRules();
  return rules;
}

std::optional<UnlockData> UnlockTracker::GetActionSkinTypeUnlockData(ActionSkinType type) {
  for (const UnlockData& rule : unlock_list()) {
    if (rule.action_skin_type == type) return rule;
  }
  return std::nullopt;
}

void UnlockTracker::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  stats_ = Find<StatTracker>(engine());
  skins_ = Find<ActionSkinDataProvider>(engine());
  // A missing service is logged, and the EvaluateAll call below then returns at its own null
  // check.
  if (!stats_ || !skins_) {
    engine::Log::Error("The unlock tracker woke before the stat tracker or the skin service");
  }
  EvaluateAll();
}

void UnlockTracker::EvaluateAll() {
  StatTracker* const stats = stats_.get();
  ActionSkinDataProvider* const skins = skins_.get();
  if (stats == nullptr || skins == nullptr) return;
  for (const UnlockData& rule : unlock_list()) {
    const ActionSkinData* const skin = skins->GetActionSkinData(rule.action_skin_type);
    // Skipping unlocked skins lets EvaluateAll run repeatedly without asking for the same unlock
    // again; a skin without data skips just its own rule.
    if (skin == nullptr || skin->IsUnlocked()) continue;
    // Reaching the amount exactly is enough.
    if (stats->GetValue(rule.stat_type) >= static_cast<float>(rule.amount_to_unlock)) {
      skins->UnlockActionSkin(rule.action_skin_type);
    }
  }
}

}  // namespace corvane
