#include "foundation/scene_names.h"
#include "duel/rules/run_records.h"
#include "duel/turn/encounter_controller.h"
#include "economy/economy_scenes.h"
#include "economy/merchant.h"
#include "engine/preferences.h"
#include "tests/duel/run_doubles.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

// The run at a merchant stop: it counts how often the stop is left.
class MerchantRunStandIn final : public FakeRun, public MerchantRun {
 public:
  explicit MerchantRunStandIn(Settings settings) : FakeRun(std::move(settings)) {}
  int exits = 0;
  void DoPlayerExitMerchant() override { ++exits; }
  void SavePlayerHealth(int health) override { FakeRun::SavePlayerHealth(health); }
};

class MerchantTest : public EconomyTest {
 protected:
  MerchantTest() {
    backend().set_frame_delta(0.05);
    ads = &AddKept<FakeAds>(engine(), IronsourceControllerInterface::kObjectName);
    analytics = &AddKept<RecordingAnalytics>(engine(), ParvexAnalyticsInterface::kObjectName);
    FakeRun::Settings run;
    run.merchant = true;
    run.stage = 2;
    engine::GameObject& object = engine().CreateObject(std::string(MerchantRun::kObjectName));
    run_ = &object.AddComponent<MerchantRunStandIn>(run);
    const auto duel =
        std::make_shared<const DuelContent>(LoadDuelContent(engine().platform().assets_folder()));
    // The scene is built only when a test opens it, after this constructor has returned, so the
    // lambda holds its own share of the duel content.
    engine().RegisterScene(kGameShopScene, [duel](engine::Engine& live) {
      GameSceneSettings stop;
      stop.extend = EconomyRunScenes(ShippedEconomy()).merchant_stop;
      BuildGameScene(live, *duel, stop);
    });
  }

  // The hearts and the carried booster go to storage first because the scene picks them up while
  // loading. Buttons found before a call belong to the old scene and must be looked up again.
  void Open(int hearts, std::optional<BoosterWantedSave> carried = std::nullopt) {
    engine().platform().preferences().SetInt(kPlayerHealthPref, hearts);
    if (carried) BoosterDataSerializer(engine()).Save(carried);
    engine().LoadSceneNow(kGameShopScene);
    RunFrames(40);
  }
  // The action completes the object's name, so "health" finds "Merchanthealth". The result is
  // dereferenced at once, so the action must be one the scene has.
  MerchantButton& Offer(const char* action) {
    return *engine().Find(std::string("Merchant") + action)->GetComponent<MerchantButton>();
  }
  EncounterPlayer& player() { return *Find<EncounterController>(engine())->player; }
  int Hearts() { return player().health->GetCount(); }
  const std::string& Price(const char* action) { return Offer(action).price_txt->text; }

  FakeAds* ads = nullptr;
  RecordingAnalytics* analytics = nullptr;
  MerchantRunStandIn* run_ = nullptr;
};

TEST_F(MerchantTest, TheOffersStateTable) {
  // Hearts at the maximum and a booster with three uses leave nothing to refill. Sleep costs 0 and
  // so stays available with an empty wallet.
  Open(3, BoosterWantedSave{BoosterType::QuickDraw, 3});
  const int full = player().health->GetMaxHealth();
  ASSERT_EQ(Hearts(), full);
  // No gold: what could be bought shows its price; what cannot shows "Full".
  EXPECT_EQ(Price("health"), "Full");
  EXPECT_EQ(Price("refreshbooster"), "Full");
  EXPECT_EQ(Price("sleep"), "0");
  EXPECT_TRUE(Offer("sleep").IsButtonActionable());
  EXPECT_FALSE(Offer("health").IsButtonActionable());

  gold().Add(1000);
  EXPECT_EQ(Price("health"), "Full");
  // A click on a full offer must take no gold, even though the wallet could pay.
  Offer("health").OnClickWrapper();
  EXPECT_EQ(gold().GetAmount(), 1000);
  EXPECT_EQ(Hearts(), full);
}

TEST_F(MerchantTest, AHeartForGoldOncePerVisit) {
  Open(1);
  ASSERT_LT(Hearts(), player().health->GetMaxHealth());
  // The price is shown before the player can afford it, so "Full" speaks of the offer and not of
  // the wallet.
  EXPECT_EQ(Price("health"), "40");
  gold().Add(100);
  EXPECT_EQ(Price("health"), "40");
  ASSERT_TRUE(Offer("health").IsButtonActionable());
  Offer("health").OnClickWrapper();
  EXPECT_EQ(gold().GetAmount(), 60);
  EXPECT_EQ(Hearts(), 2);
  // The heart is also written to the preference that Open fills before loading, so it outlasts
  // this scene.
  EXPECT_EQ(engine().platform().preferences().GetInt(kPlayerHealthPref), 2);
  EXPECT_EQ(stats().GetValue(StatType::RefillHpInMerchant), 1);
  ASSERT_NE(analytics->Last("MerchantPurchase"), nullptr);
  EXPECT_EQ(analytics->Last("MerchantPurchase")->payload,
            nlohmann::ordered_json({{"item_price", 40}, {"merchant_purchase_type", "health"}}));
  // The offer closes after one purchase, so the second click leaves the wallet at 100 - 40 = 60.
  EXPECT_EQ(Price("health"), "Full");
  Offer("health").OnClickWrapper();
  EXPECT_EQ(gold().GetAmount(), 60);
}

TEST_F(MerchantTest, ARefillBringsTheCarriedBoosterBackToThreeUses) {
  Open(3, BoosterWantedSave{BoosterType::FullClip, 1});
  gold().Add(100);
  EXPECT_EQ(Price("refreshbooster"), "60");
  Offer("refreshbooster").OnClickWrapper();
  EXPECT_EQ(gold().GetAmount(), 40);
  // The stored booster and the one on display are checked separately, since a refill has to update
  // both.
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), (BoosterWantedSave{BoosterType::FullClip, 3}));
  auto* carried = engine().Find("MerchantSelectedBooster")->GetComponent<MerchantSelectedBooster>();
  EXPECT_EQ(carried->booster_uses, 3);
  EXPECT_EQ(carried->icon_renderer->sprite, "booster_full_clip");
  EXPECT_EQ(stats().GetValue(StatType::RefillBoosterInMerchant), 1);
  EXPECT_FALSE(Offer("refreshbooster").IsButtonActionable());
  EXPECT_EQ(Price("refreshbooster"), "Full");
}

TEST_F(MerchantTest, RemotePricesAreTakenAndNeverBelowZero) {
  Open(1);
  // The price of -25 is raised to 0, so buying with an empty wallet gives the heart and adds no
  // gold. It still counts as a purchase in the statistics.
  const nlohmann::json document = {{"merchant", {{"health", {{"price", -25}}}, {"rv", {{"gold_amount", 250}}}}}};
  Offer("health").LoadPriceFromRemoteConfig(&document);
  EXPECT_EQ(Offer("health").item_price, 0);
  Offer("health").OnClickWrapper();
  EXPECT_EQ(gold().GetAmount(), 0);
  EXPECT_EQ(Hearts(), 2);
  EXPECT_EQ(stats().GetValue(StatType::RefillHpInMerchant), 1);
  auto* video = engine().Find("RVGoldButton")->GetComponent<RVGoldButton>();
  EXPECT_EQ(video->gold_text->text, "+100");
  // The label follows the document as soon as it is loaded, going from the built-in 100 to 250
  // without a new visit.
  video->LoadPriceFromRemoteConfig(&document);
  EXPECT_EQ(video->gold_text->text, "+250");
}

// Each visit presses both ways out, in opposite orders, and the run may be told only once. The
// second visit repeats the sleep click as well, yet the count rises just from 1 to 2.
TEST_F(MerchantTest, SleepAndThePopupShareOneWayOut) {
  Open(3);
  auto* popup = engine().Find("MechantPopUpController")->GetComponent<MechantPopUpController>();
  popup->exit_button->OnClickWrapper();
  Offer("sleep").OnClickWrapper();
  // The exit gets 60 frames of 0.05, three seconds, so that a second one would also have time to
  // show up.
  RunFrames(60);
  EXPECT_EQ(run_->exits, 1);

  Open(3);
  Offer("sleep").OnClickWrapper();
  engine().Find("MechantPopUpController")->GetComponent<MechantPopUpController>()->exit_button->OnClickWrapper();
  Offer("sleep").OnClickWrapper();
  RunFrames(60);
  EXPECT_EQ(run_->exits, 2);
}

TEST_F(MerchantTest, TheGoldVideoPaysOnceAndIsOffWhileAsked) {
  Open(3);
  auto* video = engine().Find("RVGoldButton")->GetComponent<RVGoldButton>();
  video->OnClickWrapper();
  EXPECT_TRUE(video->pending());
  EXPECT_FALSE(video->button_enabled);
  video->OnClickWrapper();
  EXPECT_EQ(ads->requests, 1);
  EXPECT_EQ(ads->last_role, "MerchantGold");
  // A failed video makes the button usable again without paying, so the next click is the second
  // request.
  ads->Fail();
  EXPECT_TRUE(video->button_enabled);
  video->OnClickWrapper();
  ads->Grant();
  // The repeated answer pays nothing: the wallet stays at 100 instead of 200. Once paid, the
  // button asks for no further video, which keeps the requests at 2.
  ads->Grant();
  EXPECT_EQ(gold().GetAmount(), 100);
  EXPECT_TRUE(video->paid());
  video->OnClickWrapper();
  EXPECT_EQ(ads->requests, 2);
}

}  // namespace
}  // namespace corvane::testing
