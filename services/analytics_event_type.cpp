/*
 * Turns event values into their names and back, and writes numbers as plain decimal text. Both
 * name lookups share one table in which a name's position is its event's number, so a new event
 * needs its name at the matching place.
 */
#include "services/analytics_event_type.h"

#include <array>
#include <charconv>
#include <string>

namespace corvane {
namespace {

constexpr std::array<std::string_view, 28> kNames = {
    "Test",
    "StartSession",
    "EndSession",
    "PauseSession",
    "SceneLoaded",
    "EncounterDone",
    "EncounterStarted",
    "WantedUnlocked",
    "WantedDone",
    "Revive",
    "ChapterUnlocked",
    "ChapterDone",
    "MerchantPurchase",
    "FirstPlay",
    "OnboardingStageReached",
    "ShowRewardedVideo",
    "ShowInterstitialVideo",
    "RewardedVideoDone",
    "RewardedVideoFailedToLoad",
    "RewardedVideoFailedToShow",
    "RevenueEvent",
    "ShopBundlePurchase",
    "ShopDailyClaim",
    "ShopRVLootBundleUse",
    "SkinUnlock",
    "RateUsConversion",
    "StreamerModeTurnedOn",
    "MultiplayerMatch",
};

}  // namespace

std::string_view AnalyticsEventTypeName(AnalyticsEventType type) {
  // A negative number becomes a huge index here, so the one comparison below refuses both ends: -1
  // and 28 each give an empty name.
  const auto index = static_cast<std::size_t>(type);
  return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<AnalyticsEventType> ParseAnalyticsEventType(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<AnalyticsEventType>(i);
  }
  return std::nullopt;
}

namespace {

// A template so that a float is not widened first: 12.3f taken as a double would come out as
// "12.300000190734863" instead of "12.3".
template <class T>
std::string ShortestDecimal(T value) {
  if (value == 0) return "0";  // also -0
  char text[48];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(text, end);
}

}  // namespace

std::string DecimalText(double value) { return ShortestDecimal(value); }
std::string DecimalText(float value) { return ShortestDecimal(value); }

}  // namespace corvane
