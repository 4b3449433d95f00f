/*
 * Tests the ad controller through its public calls and judges it by what a player and the
 * analytics server would notice: rewards and failures, the frozen game, the stored time of the
 * last ad and the events received. AdsTest builds the services around a desktop ad provider that
 * shows a card in the scene. ScriptedAdsTest swaps in an SDK whose callbacks the test fires from
 * another thread, for orders the desktop provider isn't asked to produce. Stored play time, ad
 * stamps and cached configuration have to be written before the step that reads them. Time
 * advances in fixed frames, so waits given as frame counts are exact amounts of game time.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "engine/presentation/camera.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/store/data_serializer.h"
#include "services/analytics_reporter.h"
#include "services/desktop_ad_card.h"
#include "services/desktop_ads_sdk.h"
#include "services/ironsource_controller.h"
#include "services/parvex_remote_config.h"
#include "tests/services/services_fixture.h"

namespace corvane::testing {
namespace {

// Holds the counters and helpers the tests share. StartServices() has to run before any helper
// that uses analytics or the server.
class AdsTest : public ServicesTest {
 protected:
  AdsTest() {
    // Ten frames make a second, so RunFrames(12) is 1.2 s and a limit of 2000 frames is 200 s.
    backend().set_frame_delta(0.1);
    engine().CreateObject(std::string(InputController::kObjectName)).AddComponent<InputController>();
    engine::GameObject& camera = engine().CreateObject("Main Camera");
    camera.set_tag("MainCamera");
    camera.AddComponent<engine::Camera>().orthographic_size = 11.1f;
    CreateManager<StatTracker>(engine());
  }

  // The services as the first scene has them, with the desktop provider (or `sdk`) behind the ads.
  IronsourceController& StartServices(DesktopAdsSettings ads, std::unique_ptr<AdsSdk> sdk = {}) {
    // The server comes first because analytics is given its address, and the ad controller is
    // added last, when the reporter and the configuration are already there.
    StartServer();
    analytics = &AddAnalytics(server->Url("/"));
    engine().CreateObject(std::string(AnalyticsReporter::kObjectName)).AddComponent<AnalyticsReporter>();
    engine().CreateObject(std::string(ParvexRemoteConfig::kObjectName)).AddComponent<ParvexRemoteConfig>("", https);
    // The desktop settings matter only when no SDK was passed in; a given one replaces the
    // provider altogether.
    if (!sdk) sdk = std::make_unique<DesktopAdsSdk>(engine(), ads);
    IronsourceController& controller = engine()
                                           .CreateObject(std::string(IronsourceController::kObjectName))
                                           .AddComponent<IronsourceController>(std::move(sdk));
    // Returns only after analytics is up, so a test can read its data straight away.
    EXPECT_TRUE(RunUntil([&] { return analytics->initialized(); }));
    return controller;
  }
  // Shortens the desktop provider's waits: ads load without delay and a card can be closed after 1
  // s.
  static DesktopAdsSettings Quick() {
    DesktopAdsSettings ads;
    ads.countdown_seconds = 1;
    ads.load_seconds = 0;
    return ads;
  }
  // Waits until each role in the load order, and then the None entry, reports a loaded ad. Tests
  // that show an ad call this first, so that a missing ad isn't mistaken for the behaviour they
  // check.
  bool LoadAll(IronsourceController& controller) {
    return RunUntil(
        [&] {
          for (const RVType role : kLoadOrder) {
            if (!controller.IsLoaded(role)) return false;
          }
          return controller.IsLoaded(RVType::None);
        },
        2000);
  }

  // Every analytics event the server got under `name`, oldest first (by sequence number).
  std::vector<nlohmann::ordered_json> Events(const std::string& name) {
    // Two frames let queued events go out and WaitIdle() lets the worker threads finish sending;
    // only then is the server's list complete.
    RunFrames(2);
    engine().platform().workers().WaitIdle();
    std::map<int, nlohmann::ordered_json> found;
    for (const ReceivedRequest& request : server->requests()) {
      // Other kinds of message reach the same server, and their bodies needn't have the fields
      // read below.
      if (request.Header("PVQ-Message-Type") != "Analytics") continue;
      auto body = nlohmann::ordered_json::parse(request.body);
      if (body["data"]["event_name"] == name) {
        // Keyed by sequence number, so the result is sorted even if requests arrived out of order,
        // and an event sent twice counts once.
        found[body["session_meta"]["seq_no"].get<int>()] = body["event_data"];
      }
    }
    std::vector<nlohmann::ordered_json> events;
    for (auto& [seq, data] : found) events.push_back(data);
    return events;
  }

  // Reads the stored stamp anew each time, so tests see what was saved and not a cached value.
  int IntrTime() {
    return DataSerializer<int>(engine(), IronsourceController::kIntrTimeKey).Load();
  }
  // Play time as whole seconds, the unit in which the stamp of the last ad is stored and compared.
  int PlayedSeconds() const {
    return static_cast<int>(analytics->GetClientMetaData()->total_playtime);
  }

  // Writes an install record with this much play behind it, before the client starts.
  void PlayedBefore(double seconds) {
    // Both play time fields get the same value, so that the record agrees with itself when the
    // client loads it.
    MessageClientMeta meta;
    meta.client_id = "00000000-0000-4000-8000-000000000001";
    meta.total_playtime_float = seconds;
    meta.total_playtime = seconds;
    DataSerializer<MessageClientMeta>(engine(), ParvexAnalytics::kClientDataKey).Save(meta);
  }

  // Not owned. StartServices() sets it again for each start, so after Restart() it has to be
  // called before this is used.
  ParvexAnalytics* analytics = nullptr;
  int rewards = 0;
  int failures = 0;
  // The callbacks count into this fixture, so a callback that comes twice is noticed as well as
  // one that never comes.
  std::function<void()> Reward() { return [this] { ++rewards; }; }
  std::function<void()> Failure() { return [this] { ++failures; }; }
};

// The purchase is recorded before the services start. The reward is checked without running a
// frame, which pins that it comes within the call itself.
TEST_F(AdsTest, NoAdsGivesTheRewardAtOnceAndShowsNothing) {
  PlayerGenericData::SetNoAds(engine());
  IronsourceController& ads = StartServices(Quick());
  ASSERT_TRUE(LoadAll(ads));
  ads.ShowRewardedVideoIfAvailable(RVType::Revive, Reward(), Failure());
  EXPECT_EQ(rewards, 1);
  ads.ShowIntersitialIfAvailable();
  RunFrames(5);
  EXPECT_EQ(Find<DesktopAdCard>(engine()), nullptr);
  EXPECT_TRUE(Events("ShowRewardedVideo").empty());
  EXPECT_TRUE(Events("ShowInterstitialVideo").empty());
  // No ad was shown, so no stamp may be written either.
  EXPECT_FALSE(engine::FileExists(data_folder() + "/" + IronsourceController::kIntrTimeKey));
}

TEST_F(AdsTest, ARewardedVideoFreezesTheGameUntilItsCardIsClosedThenPays) {
  PlayedBefore(1000);
  IronsourceController& ads = StartServices(Quick());
  ASSERT_TRUE(LoadAll(ads));
  // Kept to prove below that showing the ad used it up and that exactly one new load followed.
  const int revive_loads = ads.LoadCount(RVType::Revive);
  // Read before the show, because the stamp has to hold the play time at the moment the ad was
  // shown, not when it was closed.
  const int played = PlayedSeconds();
  ads.ShowRewardedVideoIfAvailable("Revive", Reward(), Failure());
  ASSERT_TRUE(RunUntil([&] { return Find<DesktopAdCard>(engine()) != nullptr; }));
  // Game time and sound both have to stop while the card is up. The card's own countdown must go
  // on regardless, or it could never be closed.
  EXPECT_EQ(engine().time().time_scale(), 0);
  EXPECT_TRUE(backend().recorder().all_paused());
  DesktopAdCard& card = *Find<DesktopAdCard>(engine());
  EXPECT_FALSE(card.closable());
  card.Close();  // too early: ignored
  RunFrames(12);  // 1.2 s of unscaled time
  ASSERT_TRUE(card.closable());
  // The countdown's end alone pays nothing; the reward needs the card to be closed.
  EXPECT_EQ(rewards, 0);

  // The player clicks the close button.
  const engine::Vec2 at = engine::Camera::main(engine())->WorldToScreen(
      engine().Find(DesktopAdCard::kCloseButtonName)->world_position().xy());
  // Press and release are scripted for the next two frames, one each, so the input code sees both
  // as separate changes.
  script().MouseDown(engine().time().frame_count() + 1, at);
  script().MouseUp(engine().time().frame_count() + 2, at);
  ASSERT_TRUE(RunUntil([&] { return rewards == 1; }));
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(engine().time().time_scale(), 1);
  EXPECT_FALSE(backend().recorder().all_paused());
  EXPECT_GE(played, 1000);
  EXPECT_EQ(IntrTime(), played);
  // The reload isn't immediate, so it is waited for.
  EXPECT_TRUE(RunUntil([&] { return ads.LoadCount(RVType::Revive) == revive_loads + 1; }));

  const auto shown = Events("ShowRewardedVideo");
  ASSERT_EQ(shown.size(), 1u);
  // Compares the whole text. The JSON type keeps the order of its keys, so a renamed, added or
  // reordered field fails here.
  EXPECT_EQ(shown[0].dump(), R"({"available":true,"rv_type":"Revive"})");
  const auto revenue = Events("RevenueEvent");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["revenue_type"], "Ad");
  EXPECT_DOUBLE_EQ(revenue[0]["revenue_amount"].get<double>(), 0.012);
  // The count has to reach both the client's lasting data and the session's own copy.
  EXPECT_EQ(analytics->GetCustomClientData()["seen_rv_count"], 1);
  EXPECT_EQ(analytics->GetSessionMetaData().custom_data["seen_rv_count"], 1);
}

// The stamp of the last ad against the play time: 250 s after it nothing happens; 300 s after it
// the interstitial shows.
TEST_F(AdsTest, InterstitialsWaitThreeHundredSecondsOfPlayAfterTheLastAd) {
  PlayedBefore(1000);
  IronsourceController& ads = StartServices(Quick());
  ASSERT_TRUE(LoadAll(ads));
  // With 1000 s played this stores 750. The difference of 250 s is below the spacing of 300 s, so
  // the request is dropped.
  DataSerializer<int>(engine(), IronsourceController::kIntrTimeKey).Save(PlayedSeconds() - 250);
  ads.ShowIntersitialIfAvailable();
  // Gives a card time to appear before its absence is checked.
  RunFrames(3);
  EXPECT_EQ(Find<DesktopAdCard>(engine()), nullptr);
  EXPECT_TRUE(Events("ShowInterstitialVideo").empty());

  const int played = PlayedSeconds();
  // With 1000 s played this stores 700, a difference of exactly 300 s, which is already enough:
  // the bound is inclusive.
  DataSerializer<int>(engine(), IronsourceController::kIntrTimeKey).Save(played - 300);
  ads.ShowIntersitialIfAvailable();
  ASSERT_TRUE(RunUntil([&] { return Find<DesktopAdCard>(engine()) != nullptr; }));
  // Showing the interstitial restarts the spacing by storing the current play time.
  EXPECT_EQ(IntrTime(), played);
  // Passes the 1 s countdown first, since a Close() before it ends is ignored.
  RunFrames(12);
  Find<DesktopAdCard>(engine())->Close();
  ASSERT_TRUE(RunUntil([&] { return engine().time().time_scale() == 1; }));
  EXPECT_EQ(Events("ShowInterstitialVideo").size(), 1u);
  EXPECT_EQ(analytics->GetCustomClientData()["seen_intr_count"], 1);
  // Interstitials and rewarded videos are counted apart.
  EXPECT_EQ(analytics->GetCustomClientData()["seen_rv_count"], 0);
}

// Play time never runs below 0: a stored negative one is damaged (the spacing check would
// overflow on it), set aside, and counts as no ad shown yet.
TEST_F(AdsTest, ANegativeStoredAdTimeIsSetAside) {
  PlayedBefore(1000);
  IronsourceController& ads = StartServices(Quick());
  ASSERT_TRUE(LoadAll(ads));
  // The lowest int, written as a difference because 2147483648 itself doesn't fit an int.
  DataSerializer<int>(engine(), IronsourceController::kIntrTimeKey).Save(-2147483647 - 1);
  LogCapture log;
  ads.ShowIntersitialIfAvailable();
  ASSERT_TRUE(RunUntil([&] { return Find<DesktopAdCard>(engine()) != nullptr; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"intr_time\" is damaged"));
  // The bad value is moved to a file of its own with its text unchanged, so it isn't lost when the
  // new stamp is written.
  EXPECT_EQ(engine::ReadFile(data_folder() + "/" + IronsourceController::kIntrTimeKey + ".damaged"),
            "-2147483648");
  EXPECT_EQ(IntrTime(), PlayedSeconds());
}

TEST_F(AdsTest, NoFillAnswersAtOnceAndRewardsOnlyWhenTheConfigurationSaysSo) {
  for (const bool reward_on_no_fill : {false, true}) {
    SCOPED_TRACE(reward_on_no_fill);
    // Written before the services start, so the configuration finds the setting in its cache.
    DataSerializer<nlohmann::json>(engine(), ParvexRemoteConfig::kCacheKey)
        .Save({{"ad_reward_on_no_fill", reward_on_no_fill}});
    DesktopAdsSettings no_fill = Quick();
    no_fill.simulate_no_fill = true;
    IronsourceController& ads = StartServices(no_fill);
    // Asked right after the start, before the role has an ad object. The event logged for this
    // carries the reason "ad is null", while the later request meets an ad that exists but has no
    // fill and reports no reason.
    ads.ShowRewardedVideoIfAvailable(RVType::Skin, Reward(), Failure());  // no ad object yet
    ASSERT_TRUE(RunUntil([&] { return !Events("RewardedVideoFailedToLoad").empty(); }, 100));
    RunFrames(40);  // the Skin role has been asked for by now
    ads.ShowRewardedVideoIfAvailable(RVType::Skin, Reward(), Failure());
    // Both requests have to be answered the same way: two rewards when the setting is on, two
    // failures when it is off, and never a mix.
    EXPECT_EQ(rewards, reward_on_no_fill ? 2 : 0);
    EXPECT_EQ(failures, reward_on_no_fill ? 0 : 2);
    const auto shown = Events("ShowRewardedVideo");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].dump(), R"({"available":false,"rv_type":"Skin","rv_fail_reason":"ad is null"})");
    EXPECT_EQ(shown[1].dump(), R"({"available":false,"rv_type":"Skin"})");
    const auto failed = Events("RewardedVideoFailedToLoad");
    EXPECT_EQ(failed[0]["fail_code"], DesktopAdsSdk::kNoFillCode);
    EXPECT_TRUE(failed[0]["fail_cause"].is_null());
    EXPECT_EQ(Find<DesktopAdCard>(engine()), nullptr);
    // The counters belong to the fixture and not to the engine, so Restart() doesn't reset them
    // for the second round.
    rewards = failures = 0;
    Restart();
    AddDataProvider();
  }
}

TEST_F(AdsTest, AFailedShowReportsItAndFreezesNothing) {
  DesktopAdsSettings failing = Quick();
  failing.simulate_show_failure = true;
  IronsourceController& ads = StartServices(failing);
  ASSERT_TRUE(LoadAll(ads));
  ads.ShowRewardedVideoIfAvailable(RVType::MerchantGold, Reward(), Failure());
  // The failure is waited for, as the provider reports it only after the show was tried.
  ASSERT_TRUE(RunUntil([&] { return failures == 1; }));
  EXPECT_EQ(rewards, 0);
  // An ad that never opened must leave the game running.
  EXPECT_EQ(engine().time().time_scale(), 1);
  ASSERT_EQ(Events("RewardedVideoFailedToShow").size(), 1u);
  EXPECT_EQ(Events("RewardedVideoFailedToShow")[0]["fail_code"], DesktopAdsSdk::kShowFailedCode);
}

TEST_F(AdsTest, TheMonitorReloadsOnlyTheRolesThatAreNotLoaded) {
  for (const bool no_fill : {false, true}) {
    SCOPED_TRACE(no_fill);
    // Longer frames keep the run short: the 86 s waited for below take 344 frames, well within the
    // limit of 2000.
    backend().set_frame_delta(0.25);
    DesktopAdsSettings ads_settings = Quick();
    ads_settings.simulate_no_fill = no_fill;
    IronsourceController& ads = StartServices(ads_settings);
    // The first pass (21 s), then the monitor's first round: the Test entry waits 30 s, then
    // the Revive entry is looked at.
    RunUntil([&] { return engine().time().time() > 21 + 30 + 30 + 5; }, 2000);
    // Without fill Revive is loaded twice, in the first pass and by the monitor; with fill the
    // monitor leaves it alone. ShopLoot stays at 1 in both rounds, because the monitor goes entry
    // by entry and hasn't reached it yet.
    EXPECT_EQ(ads.LoadCount(RVType::Revive), no_fill ? 2 : 1);
    EXPECT_EQ(ads.LoadCount(RVType::ShopLoot), 1);
    EXPECT_EQ(ads.LoadCount(RVType::None), 1);
    Restart();
    AddDataProvider();
    CreateManager<StatTracker>(engine());
  }
}

TEST_F(AdsTest, ARequestWithoutARoleShowsNothing) {
  IronsourceController& ads = StartServices(Quick());
  ASSERT_TRUE(LoadAll(ads));
  ads.ShowRewardedVideoIfAvailable(RVType::None, Reward(), Failure());
  // A name that matches no role is treated like None: the request fails within the call and logs
  // no event.
  ads.ShowRewardedVideoIfAvailable("Fortune", Reward(), Failure());
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(Events("ShowRewardedVideo").empty());
}

// An SDK whose callbacks the test fires itself, from another thread, in any order.
class ScriptedAds final : public AdsSdk {
 public:
  // Shared by the SDK, its ads and the test, so the test can still fire callbacks of an ad the
  // controller has dropped.
  struct Script {
    std::map<std::string, AdCallbacks> callbacks;  // by unit, of the newest ad
    std::map<std::string, int> shows;
    std::function<void()> init_done;
  };
  explicit ScriptedAds(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  // Only keeps the callback. The controller stays uninitialized until the test calls it.
  void Initialize(std::function<void()> done) override { script_->init_done = std::move(done); }
  std::shared_ptr<Ad> Create(AdKind, const std::string& unit) override {
    return std::make_shared<ScriptedAd>(script_, unit);
  }
  std::string TestUnit(AdKind) const override { return "test"; }

 private:
  class ScriptedAd final : public Ad {
   public:
    ScriptedAd(std::shared_ptr<Script> script, std::string unit)
        : script_(std::move(script)), unit_(std::move(unit)) {}
    // A reloaded ad of the same unit overwrites the entry, so a test that needs the older ad's
    // callbacks has to copy them first.
    void SetCallbacks(AdCallbacks callbacks) override { script_->callbacks[unit_] = callbacks; }
    void Load() override {}
    // Always loaded, so a show is never refused for want of an ad and the tests control only the
    // callbacks after it.
    bool IsLoaded() const override { return true; }
    // Counts the call and reports nothing: opening, reward and closing come from the test, in the
    // order it chooses.
    void Show() override { ++script_->shows[unit_]; }
    void Destroy() override {}

   private:
    std::shared_ptr<Script> script_;
    std::string unit_;
  };
  std::shared_ptr<Script> script_;
};

class ScriptedAdsTest : public AdsTest {
 protected:
  // Finishes the initialization from the SDK's thread, then waits until the interstitial has its
  // callbacks. The tests read the units of the rewarded roles right afterwards, with at(), which
  // throws if one is missing.
  IronsourceController& Start() {
    IronsourceController& ads =
        StartServices(Quick(), std::make_unique<ScriptedAds>(script));
    FromSdkThread([this] { script->init_done(); });
    RunUntil([&] { return ads.initialized(); });
    RunUntil([&] { return script->callbacks.count("corvane-interstitial") > 0; }, 400);
    return ads;
  }
  // Joins the thread before returning, so the callback has run to its end and the test may go on
  // without a race. What it causes in the game shows after the next frames.
  void FromSdkThread(const std::function<void()>& call) { std::thread(call).join(); }
  // Refers to the entry of the newest ad. The tests copy it, because a reload replaces what is
  // stored there.
  AdCallbacks& Revive() { return script->callbacks.at("corvane-revive"); }

  std::shared_ptr<ScriptedAds::Script> script = std::make_shared<ScriptedAds::Script>();
};

// The reward may come after the closing, even when another request is already on show. It has to
// be tied to the ad it came from, not to the latest request.
TEST_F(ScriptedAdsTest, ALateRewardPaysTheRequestThatWasShownAndNoOther) {
  IronsourceController& ads = Start();
  int first = 0;
  int second = 0;
  int second_failed = 0;
  ads.ShowRewardedVideoIfAvailable(RVType::Revive, [&] { ++first; }, Failure());
  AdCallbacks shown = Revive();
  FromSdkThread([&] { shown.opening(); });
  RunFrames(2);
  FromSdkThread([&] { shown.closed(); });  // the reward has not come yet
  RunFrames(2);
  // The game goes on as soon as the ad is closed and doesn't wait for the reward.
  EXPECT_EQ(engine().time().time_scale(), 1);
  // The role reloaded; a second request shows the new ad.
  ads.ShowRewardedVideoIfAvailable(RVType::Revive, [&] { ++second; }, [&] { ++second_failed; });
  // Fired through the first ad's copied callbacks: it raises first to 1 and leaves second at 0.
  FromSdkThread([&] { shown.earned_reward(); });
  RunFrames(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // The reward arrived within the grace that follows a closing, so the first request wasn't failed
  // in the meantime.
  EXPECT_EQ(failures, 0);

  // The second ad closes without a reward: after the grace, its request hears the failure.
  AdCallbacks again = Revive();
  FromSdkThread([&] { again.opening(); });
  RunFrames(1);
  FromSdkThread([&] { again.closed(); });
  // Long enough for the grace to run out, after which the missing reward counts as a failure.
  RunFrames(30);  // 3 s
  EXPECT_EQ(second, 0);
  EXPECT_EQ(second_failed, 1);
}

TEST_F(ScriptedAdsTest, AnAdThatNeverClosesGivesTheGameBackAfterABound) {
  IronsourceController& ads = Start();
  ads.ShowRewardedVideoIfAvailable(RVType::ShopLoot, Reward(), Failure());
  AdCallbacks shown = script->callbacks.at("corvane-shop-loot");
  FromSdkThread([&] { shown.opening(); });
  RunFrames(2);
  ASSERT_EQ(engine().time().time_scale(), 0);
  LogCapture log;
  backend().set_frame_delta(0.25);
  // 244 frames of a quarter second are 61 s. Game time stands still while the ad is open, so the
  // bound has to be measured in unscaled time.
  RunFrames(4 * 61);
  EXPECT_EQ(engine().time().time_scale(), 1);
  EXPECT_FALSE(backend().recorder().all_paused());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "giving the game back"));
  RunFrames(10);
  // Another 2.5 s pass before this check: the game is given back first, and the request may hear
  // its failure a little later.
  EXPECT_EQ(failures, 1);
  // Its late callbacks find nothing to act on.
  FromSdkThread([&] {
    // The request has been answered already, so a late reward must not pay it and a late closing
    // must not fail it again.
    shown.earned_reward();
    shown.closed();
  });
  RunFrames(4);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace corvane::testing
