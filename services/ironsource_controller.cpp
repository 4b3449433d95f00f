/*
 * Loads ads through the SDK, shows them on request and pauses the game while one is open; also
 * grants the no-ads entitlement and shows a child object for it. Awake starts the SDK, whose
 * answer starts the spaced first loads and then a routine that replaces ads found unloaded. Each
 * ad object gets a fresh id: slots_ holds the current ad of a role, shown_ the requests awaiting
 * an outcome, and open_ the ads now covering the game. SDK callbacks cross to the main thread
 * carrying that id, and Update ends requests and pauses whose callbacks never arrive.
 */
#include "services/ironsource_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/store/data_serializer.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/kiln_thread.h"
#include "foundation/managers.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/trackers/stat_tracker.h"
#include "services/analytics_reporter.h"
#include "services/json_utils.h"
#include "services/parvex_analytics.h"
#include "services/parvex_remote_config.h"

namespace corvane {
namespace {

// The stored value is in whole seconds of play, not clock time, so time spent away from the game
// does not bring an interstitial closer.
DataSerializer<int> IntrTimeStore(engine::Engine& engine) {
  return DataSerializer<int>(engine, IronsourceController::kIntrTimeKey);
}

// The type is the one the caller asked for, not the role whose ad serves it, so types that share
// an ad stay distinct in analytics.
nlohmann::ordered_json RewardedPayload(bool available, RVType type) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["available"] = available;
  payload["rv_type"] = std::string(RVTypeName(type));
  return payload;
}

}  // namespace

IronsourceController::IronsourceController(std::unique_ptr<AdsSdk> sdk, AdUnits units)
    : sdk_(std::move(sdk)), units_(std::move(units)) {}

// Callbacks already queued for the main thread may outlive the controller; they hold a Ref and do
// nothing once it yields null.
IronsourceController::~IronsourceController() {
  for (auto& [role, slot] : slots_) {
    if (slot.ad) slot.ad->Destroy();
  }
}

// A duplicate returns before touching the SDK, so it never becomes initialized and loads no ads.
// For the surviving instance the queue must be fetched before Initialize, because the callback
// captures its own copy of main_thread_.
void IronsourceController::Awake() {
  if (!ClaimSingleInstance(*this)) {
    duplicate_ = true;
    return;
  }
  is_debug_build_ = engine().platform().developer_build();
  KilnThread::InitKilnThread(engine(), false);
  main_thread_ = KilnThread::Queue(engine());
  const engine::Ref<IronsourceController> self(this);
  if (sdk_) {
    // The outer lambda may run on an SDK thread, so it touches just the captured queue. The
    // controller is looked up inside the queued task, on the main thread, where it may already be
    // gone.
    sdk_->Initialize([self, main_thread = main_thread_] {
      main_thread->ExecuteInUpdate([self] {
        if (IronsourceController* controller = self.get()) controller->OnInit();
      });
    });
  }
  if (auto* config = Find<ParvexRemoteConfig>(engine())) {
    // A null document leaves the last setting in place, while a document without the key sets it
    // back to false.
    config_listener_ = config->AddConfigListener([self](const nlohmann::json* document) {
      IronsourceController* const controller = self.get();
      if (controller == nullptr || document == nullptr) return;
      controller->ad_reward_on_no_fill_ =
          JsonUtils::GetOrDefault<bool>(document, "ad_reward_on_no_fill", false);
    });
  }
}

void IronsourceController::OnDestroy() {
  if (config_listener_) {
    if (auto* config = Find<ParvexRemoteConfig>(engine())) {
      config->RemoveConfigListener(*config_listener_);
    }
  }
  config_listener_.reset();
  // The game is never left frozen by an ad that goes with the controller.
  if (!open_.empty()) Resume();
}

// The guard keeps a repeated SDK answer from starting a second set of loads and a second monitor.
void IronsourceController::OnInit() {
  if (initialized_) return;
  initialized_ = true;
  StartRoutine(LoadAllAds());
}

// Loads are spread out, one role every 3 seconds, with the interstitial after the last wait. The
// monitor starts last, so it does not compete with these first loads.
engine::Routine IronsourceController::LoadAllAds() {
  for (const RVType role : kLoadOrder) {
    LoadAdByType(role);
    co_await engine::WaitForSeconds{kLoadSpacingSeconds};
  }
  LoadInterstitial();
  StartRoutine(MonitorAdLoad());
}

// Failed loads are retried here, not in their callback. Each rewarded reload is followed by
// another 30-second wait, so two missing roles are reloaded 30 seconds apart, and the interstitial
// is checked after the whole table.
engine::Routine IronsourceController::MonitorAdLoad() {
  while (true) {
    co_await engine::WaitForSeconds{kMonitorSeconds};
    for (const RVType entry : kRoleTable) {
      const RVType role = *AdRoleOf(entry);
      // Looked up again after every wait, since slots and their ads can change while the routine
      // is suspended.
      const Slot* slot = SlotOf(role);
      if (slot == nullptr || !slot->ad || slot->ad->IsLoaded()) continue;
      // An ad on screen is not loaded either, but it is busy, not missing.
      if (std::any_of(shown_.begin(), shown_.end(), [&](const auto& entry_shown) {
            return entry_shown.first == slot->id && !entry_shown.second.closed_at;
          })) {
        continue;
      }
      LoadAdByType(entry);
      co_await engine::WaitForSeconds{kMonitorSeconds};
    }
    const Slot* interstitial = SlotOf(RVType::None);
    if (interstitial != nullptr && interstitial->ad && !interstitial->ad->IsLoaded() &&
        !open_.contains(interstitial->id)) {
      LoadInterstitial();
    }
  }
}

// Null until the first Load for that role, which is what creates the slot. Callers must handle
// that, for instance during the spaced first loads.
IronsourceController::Slot* IronsourceController::SlotOf(RVType role) {
  const auto found = slots_.find(role);
  return found != slots_.end() ? &found->second : nullptr;
}

const IronsourceController::Slot* IronsourceController::SlotOf(RVType role) const {
  const auto found = slots_.find(role);
  return found != slots_.end() ? &found->second : nullptr;
}

// A developer build gets the SDK's test unit for every role. Otherwise a role absent from the
// configured map yields an empty unit name.
std::string IronsourceController::UnitOf(RVType role) const {
  const AdKind kind = role == RVType::None ? AdKind::Interstitial : AdKind::Rewarded;
  if (is_debug_build_ && sdk_) return sdk_->TestUnit(kind);
  if (role == RVType::None) return units_.interstitial;
  const auto found = units_.rewarded.find(role);
  return found != units_.rewarded.end() ? found->second : std::string();
}

void IronsourceController::LoadAdByType(RVType type) {
  // Test shares Revive's ad but never loads it itself; None is no role.
  if (type == RVType::Test || type == RVType::None) return;
  Load(type, AdKind::Rewarded);
}

void IronsourceController::LoadInterstitial() { Load(RVType::None, AdKind::Interstitial); }

// Replaces the role's ad with a new one under a new id, while the slot and its load count carry
// on. Ids are not reused: if ad 4 is replaced by ad 9, a late close of 4 no longer matches the
// slot and cannot trigger another load.
void IronsourceController::Load(RVType role, AdKind kind) {
  if (!sdk_) return;
  Slot& slot = slots_[role];
  if (slot.ad) slot.ad->Destroy();
  slot.id = next_id_++;
  slot.ad = sdk_->Create(kind, UnitOf(role));
  ++slot.loads;
  // Callbacks are set before Load, so an early answer from the SDK's thread has somewhere to go.
  slot.ad->SetCallbacks(CallbacksFor(role, kind, slot.id));
  slot.ad->Load();
}

AdCallbacks IronsourceController::CallbacksFor(RVType role, AdKind kind, std::uint64_t id) {
  const engine::Ref<IronsourceController> self(this);
  // Wraps an action so that it runs in an update on the main thread, and is dropped if the
  // controller is gone by then. The SDK thread never reads the controller's members.
  const auto on_main = [self, main_thread = main_thread_](auto action) {
    main_thread->ExecuteInUpdate([self, action = std::move(action)] {
      if (IronsourceController* controller = self.get()) action(*controller);
    });
  };
  AdCallbacks callbacks;
  // Nothing to do: whether an ad is loaded is asked of the ad itself through IsLoaded when it
  // matters.
  callbacks.loaded = [] {};
  callbacks.failed_to_load = [on_main](const AdError& error) {
    // The error is captured by value, because the SDK's reference need not last until the queued
    // task runs. The same holds for the paid value below.
    on_main([error](IronsourceController& c) { c.OnFailedToLoad(error); });
  };
  callbacks.failed_to_show = [on_main, id](const AdError& error) {
    on_main([id, error](IronsourceController& c) { c.OnFailedToShow(id, error); });
  };
  callbacks.opening = [on_main, id] {
    on_main([id](IronsourceController& c) { c.OnOpening(id); });
  };
  callbacks.closed = [on_main, id, role] {
    on_main([id, role](IronsourceController& c) { c.OnClosed(id, role); });
  };
  callbacks.paid = [on_main](const AdValue& value) {
    on_main([value](IronsourceController& c) { c.OnPaid(value); });
  };
  if (kind == AdKind::Rewarded) {
    callbacks.earned_reward = [on_main, id] {
      on_main([id](IronsourceController& c) { c.OnEarnedReward(id); });
    };
  }
  return callbacks;
}

bool IronsourceController::HasAd(RVType role) const {
  const Slot* slot = SlotOf(role);
  return slot != nullptr && slot->ad != nullptr;
}

bool IronsourceController::IsLoaded(RVType role) const {
  const Slot* slot = SlotOf(role);
  return slot != nullptr && slot->ad && slot->ad->IsLoaded();
}

int IronsourceController::LoadCount(RVType role) const {
  const Slot* slot = SlotOf(role);
  return slot != nullptr ? slot->loads : 0;
}

void IronsourceController::ShowRewardedVideoIfAvailable(const std::string& role,
                                                        std::function<void()> reward,
                                                        std::function<void()> failure) {
  const std::optional<RVType> type = ParseRVType(role);
  if (!type) {
    engine::Log::Warning("Ads: there is no rewarded-video role \"" + role + "\"");
    if (failure) failure();
    return;
  }
  ShowRewardedVideoIfAvailable(*type, std::move(reward), std::move(failure));
}

void IronsourceController::ShowRewardedVideoIfAvailable(RVType rv_type,
                                                        std::function<void()> reward,
                                                        std::function<void()> failure) {
  const std::optional<RVType> role = AdRoleOf(rv_type);
  if (!role) {
    engine::Log::Warning("Ads: a rewarded video was asked for without a role");
    if (failure) failure();
    return;
  }
  // Checked after the role, so a request without a role fails even for a player who owns no-ads.
  // This path pays at once and posts no event.
  if (PlayerGenericData::HasNoAds(engine())) {
    if (reward) reward();
    return;
  }
  Slot* slot = SlotOf(*role);
  // An ad already in shown_ is refused even if it still reports loaded; a second entry under the
  // same id would overwrite the first request and lose its callbacks.
  if (slot != nullptr && slot->ad && slot->ad->IsLoaded() && initialized_ &&
      !shown_.contains(slot->id)) {
    if (AnalyticsReporter* reporter = Reporter()) reporter->AddSeenRv();
    Post("ShowRewardedVideo", RewardedPayload(true, rv_type));
    // A rewarded video also restarts the interstitial spacing.
    StampIntrTime();
    // Recorded before Show, so the callbacks that follow can find the request by id. Unscaled time
    // is used because the game's time scale is 0 while an ad is open.
    shown_[slot->id] = Shown{*role, std::move(reward), std::move(failure),
                             engine().time().unscaled_time(), std::nullopt, false};
    slot->ad->Show();
    return;
  }
  // Nothing is shown: nothing of this request is kept.
  nlohmann::ordered_json payload = RewardedPayload(false, rv_type);
  // The reason is added when there is no ad object at all; an ad that exists but is not loaded, or
  // is still in use, is reported without one.
  if (slot == nullptr || !slot->ad) payload["rv_fail_reason"] = "ad is null";
  if (ad_reward_on_no_fill_) {
    if (reward) reward();
  } else if (failure) {
    failure();
  }
  Post("ShowRewardedVideo", std::move(payload));
}

void IronsourceController::ShowIntersitialIfAvailable() {
  if (PlayerGenericData::HasNoAds(engine())) return;
  const DataSerializer<int> store = IntrTimeStore(engine());
  int intr_time = store.LoadOrDefault();
  if (intr_time < 0) {
    // Play time never runs below 0; the difference below would overflow on such a value.
    store_detail::SetAside(engine(), store.key(), store.path(),
                           DamagedFileError(store.key(), "the play time is negative"), ".damaged");
    intr_time = 0;
  }
  // With a stamp of 1000, play time 1299 is too early and 1300 is due. Without a client record the
  // play time counts as 0, so the difference is never positive and nothing is shown.
  if (WholePlayTime() - intr_time < kInterstitialSpacingSeconds) return;
  Slot* slot = SlotOf(RVType::None);
  // A missing ad ends the call without an event, whereas one that exists but cannot be shown is
  // reported as unavailable below.
  if (slot == nullptr || !slot->ad) return;
  if (slot->ad->IsLoaded() && initialized_ && !shown_.contains(slot->id)) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["available"] = true;
    Post("ShowInterstitialVideo", std::move(payload));
    StampIntrTime();
    if (AnalyticsReporter* reporter = Reporter()) reporter->AddSeenInterstitial();
    // Stored with empty callbacks, so Finish can end it like any other request without calling
    // anyone.
    shown_[slot->id] = Shown{RVType::None, {}, {}, engine().time().unscaled_time(), std::nullopt,
                             false};
    slot->ad->Show();
    return;
  }
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["available"] = false;
  Post("ShowInterstitialVideo", std::move(payload));
}

// The first open ad freezes the game; further ones just add their id. The recorded time starts the
// 60-second guard in Update.
void IronsourceController::OnOpening(std::uint64_t id) {
  if (open_.empty()) {
    engine().time().set_time_scale(0);
    engine().audio().PauseAll(true);
  }
  open_[id] = engine().time().unscaled_time();
  if (const auto found = shown_.find(id); found != shown_.end()) found->second.opened = true;
}

// Sets the time scale to 1 whatever it was before the ad, so a slower or faster scale is not
// restored. Callers make sure that no ad is left in open_, or that the controller is going away.
void IronsourceController::Resume() {
  engine().time().set_time_scale(1);
  engine().audio().PauseAll(false);
}

// Also called by Update for an ad whose close never came. The game resumes when the last open ad
// is gone, so closing one of two keeps it frozen.
void IronsourceController::OnClosed(std::uint64_t id, RVType role) {
  if (open_.erase(id) > 0 && open_.empty()) Resume();
  // Only the first close sets the time, so a repeated one cannot extend the wait for the reward. A
  // rewarded request stays in shown_ and is ended by OnEarnedReward or, after 2 seconds, by
  // Update.
  if (const auto found = shown_.find(id); found != shown_.end() && !found->second.closed_at) {
    found->second.closed_at = engine().time().unscaled_time();
    // An interstitial has nothing to wait for.
    if (role == RVType::None) shown_.erase(found);
  }
  const Slot* slot = SlotOf(role);
  // Reloads only if the closed ad is still the slot's current one; otherwise a replacement already
  // exists and would be thrown away.
  if (slot != nullptr && slot->id == id) {
    if (role == RVType::None) {
      LoadInterstitial();
    } else {
      LoadAdByType(role);
    }
  }
}

void IronsourceController::OnEarnedReward(std::uint64_t id) { Finish(id, true); }

// Ends a shown request with exactly one of its callbacks.
void IronsourceController::Finish(std::uint64_t id, bool rewarded) {
  const auto found = shown_.find(id);
  if (found == shown_.end()) return;
  // Taken out of the map before the callback runs, because the callback may request another ad and
  // change shown_. A later call with the same id finds nothing, so a reward after a failure, or a
  // second reward, has no effect.
  Shown request = std::move(found->second);
  shown_.erase(found);
  if (rewarded) {
    if (request.reward) request.reward();
  } else if (request.failure) {
    request.failure();
  }
}

void IronsourceController::OnPaid(const AdValue& value) {
  // Converts millionths to whole currency units: 12000 becomes 0.012. The amount is added to the
  // lifetime value as it stands, with no currency conversion.
  const double amount = static_cast<double>(value.value_micros) / 1'000'000.0;
  if (AnalyticsReporter* reporter = Reporter()) reporter->AddUserLtv(amount);
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["revenue_type"] = "Ad";
  payload["revenue_precision"] = value.precision;
  payload["revenue_amount"] = amount;
  payload["revenue_currency"] = value.currency_code;
  Post("RevenueEvent", std::move(payload));
}

namespace {

// An empty cause is sent as JSON null rather than an empty string.
nlohmann::ordered_json FailureCause(const AdError& error) {
  return error.cause.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(error.cause);
}

}  // namespace

// Only reports. The slot keeps its unloaded ad until MonitorAdLoad replaces it.
void IronsourceController::OnFailedToLoad(const AdError& error) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["fail_message"] = error.message;
  payload["fail_code"] = error.code;
  payload["fail_cause"] = FailureCause(error);
  payload["fail_str"] = error.full_text;
  payload["response_id"] = error.response_id;
  Post("RewardedVideoFailedToLoad", std::move(payload));
}

// Gives the game back if the ad had opened, then fails the request. No reload happens here;
// MonitorAdLoad replaces the ad once it finds it unloaded.
void IronsourceController::OnFailedToShow(std::uint64_t id, const AdError& error) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["fail_message"] = error.message;
  payload["fail_code"] = error.code;
  payload["fail_cause"] = FailureCause(error);
  payload["fail_str"] = error.full_text;
  Post("RewardedVideoFailedToShow", std::move(payload));
  if (open_.erase(id) > 0 && open_.empty()) Resume();
  Finish(id, false);
}

// Runs two timeouts in unscaled time. An ad opened at 100 with no close is treated as closed at
// 160; its request, if still unpaid, then fails at 162.
void IronsourceController::Update() {
  if (shown_.empty() && open_.empty()) return;
  const double now = engine().time().unscaled_time();
  for (auto it = open_.begin(); it != open_.end();) {
    if (now - it->second < kCloseGuardSeconds) {
      ++it;
      continue;
    }
    const std::uint64_t id = it->first;
    // Removed before OnClosed is called, so that call finds no entry to erase and the iterator
    // stays valid.
    it = open_.erase(it);
    engine::Log::Warning("Ads: an ad stayed open for " + std::to_string(kCloseGuardSeconds) +
                         " s without closing; giving the game back");
    if (open_.empty()) Resume();
    // A request that was already paid is no longer in shown_ and leaves the role at None. Its id
    // cannot match the interstitial's slot, so OnClosed reloads nothing and the monitor replaces
    // the ad later.
    RVType role = RVType::None;
    if (const auto found = shown_.find(id); found != shown_.end()) role = found->second.role;
    // Its late callbacks must find nothing to act on.
    OnClosed(id, role);
  }
  // Ids are collected first because Finish erases from shown_ and its callbacks may add to it,
  // which would upset the loop. The two conditions exclude each other, so an id is listed once.
  std::vector<std::uint64_t> expired;
  for (const auto& [id, request] : shown_) {
    if (request.closed_at && now - *request.closed_at >= kLateRewardSeconds) expired.push_back(id);
    // A show that never opened (its callbacks lost) is given up after the same bound.
    if (!request.opened && !request.closed_at && now - request.shown_at >= kCloseGuardSeconds) {
      expired.push_back(id);
    }
  }
  for (const std::uint64_t id : expired) Finish(id, false);
}

int IronsourceController::WholePlayTime() const {
  const ParvexAnalytics* analytics = Analytics();
  const MessageClientMeta* meta = analytics != nullptr ? analytics->GetClientMetaData() : nullptr;
  if (meta == nullptr) return 0;
  // Clamped before the cast, since converting a double outside the int range is undefined. 125.0
  // gives 125, and a negative total gives 0.
  return static_cast<int>(std::clamp(meta->total_playtime, 0.0,
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

void IronsourceController::StampIntrTime() const {
  IntrTimeStore(engine()).SaveInBackground(WholePlayTime());
}

ParvexAnalytics* IronsourceController::Analytics() const {
  return Find<ParvexAnalytics>(engine());
}

AnalyticsReporter* IronsourceController::Reporter() const {
  return Find<AnalyticsReporter>(engine());
}

// The name must be spelt exactly like a value of AnalyticsEventType, because the parsed result is
// dereferenced unchecked. Without an analytics component the event is dropped.
void IronsourceController::Post(const char* event, nlohmann::ordered_json payload) const {
  if (ParvexAnalytics* analytics = Analytics()) {
    analytics->PostEventMessage(*ParseAnalyticsEventType(event), std::move(payload));
  }
}

// The flags are set before the unlock check and the notification, so listeners such as
// HasNoAdsSprite already read the new state. An earlier grant is not checked for: each call posts
// the purchase event and notifies again.
void NoAdsEntitlement::ActivateNoAds(engine::Engine& engine) {
  PlayerGenericData::SetNoAds(engine);
  PlayerGenericData::SetGoldenWhistle(engine);
  if (StatTracker* stats = Find<StatTracker>(engine)) stats->AddAndSave(StatType::HasNoAds, 1);
  if (auto* unlocks = Find<UnlockTrackerInterface>(engine)) {
    unlocks->EvaluateAll();
  }
  if (auto* analytics = Find<ParvexAnalytics>(engine)) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["bundle_id"] = "noads";
    payload["purchase_type"] = 1;
    analytics->PostEventMessage(AnalyticsEventType::ShopBundlePurchase, std::move(payload));
  }
  no_ads_activated(engine).Invoke();
}

engine::Event<>& NoAdsEntitlement::no_ads_activated(engine::Engine& engine) {
  // A type local to this function, so the session entry it names cannot be reached by other code
  // except through this accessor.
  struct Activated {
    engine::Event<> event;
  };
  return engine.Session<Activated>().event;
}

// The explicit Refresh covers an entitlement owned before this point; the listener covers one
// granted later.
void HasNoAdsSprite::Start() {
  const engine::Ref<HasNoAdsSprite> self(this);
  listener_ = NoAdsEntitlement::no_ads_activated(engine()).Add([self] {
    if (HasNoAdsSprite* sprite = self.get()) sprite->Refresh();
  });
  Refresh();
}

void HasNoAdsSprite::OnEnable() { Refresh(); }

// The listener is empty if Start never ran. Removing it matters because the event lives in the
// engine's session and outlasts this component.
void HasNoAdsSprite::OnDestroy() {
  if (listener_) NoAdsEntitlement::no_ads_activated(engine()).Remove(*listener_);
  listener_.reset();
}

// Toggles the child and not its own object. An object without children is left alone.
void HasNoAdsSprite::Refresh() {
  const auto& children = game_object().children();
  if (!children.empty()) children.front()->SetActive(PlayerGenericData::HasNoAds(engine()));
}

}  // namespace corvane
