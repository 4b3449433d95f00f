#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Every event the game reports; an event is sent under its value name. The numbers never change.
enum class AnalyticsEventType : int {
  Test = 0,
  StartSession = 1,
  EndSession = 2,
  PauseSession = 3,
  SceneLoaded = 4,
  EncounterDone = 5,
  EncounterStarted = 6,
  WantedUnlocked = 7,
  WantedDone = 8,
  Revive = 9,
  ChapterUnlocked = 10,
  ChapterDone = 11,
  MerchantPurchase = 12,
  FirstPlay = 13,
  OnboardingStageReached = 14,
  ShowRewardedVideo = 15,
  ShowInterstitialVideo = 16,
  RewardedVideoDone = 17,
  RewardedVideoFailedToLoad = 18,
  RewardedVideoFailedToShow = 19,
  RevenueEvent = 20,
  ShopBundlePurchase = 21,
  ShopDailyClaim = 22,
  ShopRVLootBundleUse = 23,
  SkinUnlock = 24,
  RateUsConversion = 25,
  StreamerModeTurnedOn = 26,
  MultiplayerMatch = 27,
};

// The value's name; empty for a number outside the enumeration.
std::string_view AnalyticsEventTypeName(AnalyticsEventType type);
// The value of a name exactly as spelt; nullopt for any other text.
std::optional<AnalyticsEventType> ParseAnalyticsEventType(std::string_view name);

// A decimal as analytics payloads carry it in text: the shortest form that reads back as the same
// value, with a decimal point whatever the machine's locale ("12.5", "0", "-3").
std::string DecimalText(double value);
// The same for a float, in the shortest form that reads back as that float (12.3f is "12.3").
std::string DecimalText(float value);

}  // namespace corvane
