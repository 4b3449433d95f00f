#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/interfaces/interstitial_ads.h"
#include "foundation/interfaces/rewarded_video.h"
#include <nlohmann/json.hpp>
#include "foundation/kiln_thread.h"
#include "services/ads_sdk.h"
#include "services/rv_type.h"

namespace corvane {

class ParvexAnalytics;
class AnalyticsReporter;

// The ad units of the roles and of the interstitial.
struct AdUnits {
  std::map<RVType, std::string> rewarded{
      {RVType::Revive, "corvane-revive"},         {RVType::ShopLoot, "corvane-shop-loot"},
      {RVType::Skin, "corvane-skin"},             {RVType::MerchantGold, "corvane-merchant-gold"},
      {RVType::WhistleLoot, "corvane-whistle-loot"}, {RVType::SaveStreak, "corvane-save-streak"},
      {RVType::DoubleLoot, "corvane-double-loot"}};
  std::string interstitial = "corvane-interstitial";
};

// The ads controller ("IronsourceController"): rewarded videos by role and an interstitial between
// duels, through the advertising SDK. It keeps every role loaded, freezes the game while an ad is
// open, spaces ads by play time and reports each step to analytics. The no-ads entitlement turns
// every rewarded request into an immediate reward and suppresses interstitials.
//
// Every SDK callback reaches the main thread through the dispatcher. A request that is shown is
// kept with its ad, so the reward (even one that comes after the close) pays that request only.
class IronsourceController : public engine::Component,
                            public IronsourceControllerInterface,
                            public InterstitialAds {
 public:
  // Both interfaces name the one object.
  static constexpr std::string_view kObjectName = IronsourceControllerInterface::kObjectName;
  static constexpr const char* kIntrTimeKey = "intr_time";
  static constexpr double kLoadSpacingSeconds = 3;
  static constexpr double kMonitorSeconds = 30;
  static constexpr int kInterstitialSpacingSeconds = 300;
  // When an open ad's close never comes, the game is given back after this many unscaled seconds.
  static constexpr double kCloseGuardSeconds = 60;
  // How long after its close a shown ad's reward may still come.
  static constexpr double kLateRewardSeconds = 2;

  IronsourceController(std::unique_ptr<AdsSdk> sdk, AdUnits units = {});
  ~IronsourceController() override;

  // Exactly one of the two callbacks comes, on the main thread: `reward` when the reward is due,
  // `failure` when nothing was (or will be) granted. With the no-ads entitlement, or no fill and
  // "ad_reward_on_no_fill", the reward comes at once.
  void ShowRewardedVideoIfAvailable(RVType rv_type, std::function<void()> reward,
                                    std::function<void()> failure = {});
  // The same by the role's name ("Revive").
  void ShowRewardedVideoIfAvailable(const std::string& role, std::function<void()> reward,
                                    std::function<void()> failure) override;
  // Shows the interstitial when it is due (300 s of play since the last ad of either kind).
  void ShowIntersitialIfAvailable() override;

  bool initialized() const { return initialized_; }
  bool ad_reward_on_no_fill() const { return ad_reward_on_no_fill_; }
  bool ad_open() const { return !open_.empty(); }
  // Whether the role's ad (or the interstitial, for None) exists, and whether it is loaded.
  bool HasAd(RVType role) const;
  bool IsLoaded(RVType role) const;
  // How many times the role's ad (None: the interstitial) was asked to load.
  int LoadCount(RVType role) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One ad object of a role (None: the interstitial), with the id its callbacks carry.
  struct Slot {
    std::shared_ptr<Ad> ad;
    std::uint64_t id = 0;
    int loads = 0;
  };
  // A request whose ad was shown.
  struct Shown {
    RVType role = RVType::None;
    std::function<void()> reward;
    std::function<void()> failure;
    double shown_at = 0;
    std::optional<double> closed_at;
    bool opened = false;
  };

  Slot* SlotOf(RVType role);
  const Slot* SlotOf(RVType role) const;
  std::string UnitOf(RVType role) const;
  void LoadAdByType(RVType role);
  void LoadInterstitial();
  void Load(RVType role, AdKind kind);
  AdCallbacks CallbacksFor(RVType role, AdKind kind, std::uint64_t id);

  void OnInit();
  engine::Routine LoadAllAds();
  engine::Routine MonitorAdLoad();
  void OnOpening(std::uint64_t id);
  void OnClosed(std::uint64_t id, RVType role);
  void OnEarnedReward(std::uint64_t id);
  void OnPaid(const AdValue& value);
  void OnFailedToLoad(const AdError& error);
  void OnFailedToShow(std::uint64_t id, const AdError& error);
  void Resume();
  void Finish(std::uint64_t id, bool rewarded);

  int WholePlayTime() const;
  void StampIntrTime() const;
  ParvexAnalytics* Analytics() const;
  AnalyticsReporter* Reporter() const;
  void Post(const char* event, nlohmann::ordered_json payload) const;

  std::unique_ptr<AdsSdk> sdk_;
  // Where the SDK's callbacks are handed to the main thread.
  std::shared_ptr<MainThreadQueue> main_thread_;
  AdUnits units_;
  bool is_debug_build_ = false;
  bool initialized_ = false;
  bool ad_reward_on_no_fill_ = false;
  bool duplicate_ = false;
  std::optional<int> config_listener_;
  std::map<RVType, Slot> slots_;
  std::map<std::uint64_t, Shown> shown_;
  std::map<std::uint64_t, double> open_;  // ad id -> unscaled time it opened
  std::uint64_t next_id_ = 1;
};

// The lasting no-ads entitlement.
class NoAdsEntitlement {
 public:
  NoAdsEntitlement() = delete;
  // Grants it: the no-ads and golden-whistle flags, the HasNoAds stat, the unlock check, the
  // purchase event; then raises no_ads_activated. Main thread.
  static void ActivateNoAds(engine::Engine& engine);
  // Raised on the engine whose entitlement was granted; kept in its session.
  static engine::Event<>& no_ads_activated(engine::Engine& engine);
};

// Shows its first child while the no-ads entitlement is owned.
class HasNoAdsSprite : public engine::Component {
 public:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Refresh();
  std::optional<engine::Event<>::Id> listener_;
};

}  // namespace corvane
