#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvane {

// The role of a rewarded video. None is no role; Test uses the Revive role's ad.
enum class RVType : int {
  None = 0,
  Test = 1,
  Revive = 2,
  ShopLoot = 3,
  Skin = 4,
  MerchantGold = 5,
  WhistleLoot = 6,
  SaveStreak = 7,
  DoubleLoot = 8,
};

std::string_view RVTypeName(RVType type);
std::optional<RVType> ParseRVType(std::string_view name);

// The role whose ad a request uses: Test shares Revive's; None has none.
std::optional<RVType> AdRoleOf(RVType type);

// The roles in the order the monitor walks them.
inline constexpr std::array<RVType, 8> kRoleTable = {
    RVType::Test,     RVType::Revive,      RVType::Skin,       RVType::MerchantGold,
    RVType::ShopLoot, RVType::WhistleLoot, RVType::SaveStreak, RVType::DoubleLoot};

// The order in which the roles are first loaded, three seconds apart; the interstitial follows.
inline constexpr std::array<RVType, 7> kLoadOrder = {
    RVType::ShopLoot,   RVType::Skin,        RVType::Revive,    RVType::MerchantGold,
    RVType::DoubleLoot, RVType::WhistleLoot, RVType::SaveStreak};

}  // namespace corvane
