/*
 * Converts rewarded-video roles to and from their names, and maps each role to the one whose ad it
 * uses.
 */
#include "services/rv_type.h"

namespace corvane {
namespace {

// Indexed by the enum's value, so Revive = 2 finds the third name; keep both in the same order.
constexpr std::array<std::string_view, 9> kNames = {
    "None", "Test", "Revive", "ShopLoot", "Skin", "MerchantGold", "WhistleLoot", "SaveStreak",
    "DoubleLoot"};

}  // namespace

std::string_view RVTypeName(RVType type) {
  const auto index = static_cast<std::size_t>(type);
  // A negative value turns into a huge index, so one comparison covers both ends.
  return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<RVType> ParseRVType(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<RVType>(i);
  }
  return std::nullopt;
}

std::optional<RVType> AdRoleOf(RVType type) {
  switch (type) {
    case RVType::None: return std::nullopt;
    case RVType::Test: return RVType::Revive;
    default: {
      const auto index = static_cast<std::size_t>(type);
      if (index >= kNames.size()) return std::nullopt;
      return type;
    }
  }
}

}  // namespace corvane
