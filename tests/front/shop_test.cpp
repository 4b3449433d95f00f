// The shop in the real map: the daily claim's table, the booster bundle's question, the video
// loot, remote amounts, and the purchase presentation with its box opening.

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "economy/loot_visuals.h"
#include "engine/files.h"
#include "front/are_you_sure_controller.h"
#include "front/shop_bundles.h"
#include "front/shop_screen.h"
#include "tests/front/front_fixture.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

class ShopTest : public FrontTest {
 protected:
  // Noon of a fixed day. OnDay adds whole days to it, so each tested day is also at noon, well
  // away from midnight.
  static constexpr std::chrono::sys_seconds kFirstDay{
      std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}.time_since_epoch() + 12h};

  void OpenShop() {
    OpenMap();
    shell().ShopButtonClicked();
    // Covers the half second until the screen changes and the input lock that follows while it is
    // revealed.
    Seconds(1.0);
  }
  void OnDay(int day) {
    // Days count from 1, so OnDay(1) is kFirstDay itself. The clock stands still until it is set
    // again.
    engine().platform().wall_clock().SetOverride(kFirstDay + std::chrono::days{day - 1});
  }
  ShopScreenConroller& shop() { return Get<ShopScreenConroller>("ShopScreen"); }
  int Count(BoosterType type) { return boosters->GetBoosterCount(type); }
  // Lets a presentation started by a grant play to its end, pressing its two buttons.
  void FinishPresentation() {
    // A failed assertion in a helper leaves only the helper, and the calling test goes on. The
    // waits are bounded, so a button that never appears fails here instead of hanging.
    ASSERT_TRUE(engine().RunUntil([this] { return Shown("OpenBoxButton"); }, 200));
    Get<CustomButton>("OpenBoxButton").OnClickWrapper();
    ASSERT_TRUE(engine().RunUntil([this] { return Shown("CollectButton"); }, 400));
    Get<CustomButton>("CollectButton").OnClickWrapper();
    ASSERT_TRUE(engine().RunUntil([this] { return !shop().in_transition; }, 400));
  }
};

// The table has seven entries and then starts over, so the eighth claim gives the first one's 1700
// gold and two boosters. Claims are made on days 2, 4, 6 and so on: the entry follows the number
// of claims, not the calendar.
TEST_F(ShopTest, TheDailyClaimFollowsItsTableAndASecondPressTheSameDayDoesNothing) {
  StartFront();
  const struct {
    int day;
    int gold, quick_draw, full_clip, reload;
  } table[] = {{1, 1700, 1, 1, 0}, {2, 1000, 0, 0, 1}, {3, 1000, 0, 0, 0}, {4, 200, 1, 0, 0},
               {5, 500, 0, 1, 0},  {6, 1000, 0, 0, 1}, {7, 500, 1, 1, 1},  {8, 1700, 1, 1, 0}};
  for (const auto& row : table) {
    SCOPED_TRACE("claim " + std::to_string(row.day));
    // A day missed between claims does not skip an entry.
    OnDay(row.day * 2);
    OpenShop();
    auto& claim = Get<ShopDailyClaim>("DailyClaim");
    ASSERT_TRUE(Shown("DailyClaimPanel"));
    // Stocks grow over the eight rounds, so each round compares the difference and not the total.
    const int gold_before = gold->GetAmount();
    const int quick = Count(BoosterType::QuickDraw), full = Count(BoosterType::FullClip),
              reload = Count(BoosterType::EmergencyReload);
    claim.OnPurchaseClickRoutine();
    EXPECT_EQ(gold->GetAmount() - gold_before, row.gold);
    EXPECT_EQ(Count(BoosterType::QuickDraw) - quick, row.quick_draw);
    EXPECT_EQ(Count(BoosterType::FullClip) - full, row.full_clip);
    EXPECT_EQ(Count(BoosterType::EmergencyReload) - reload, row.reload);
    // After the seventh claim every day is marked, and the last one has a sprite of its own.
    if (row.day == 7) {
      for (std::size_t day = 0; day < 7; ++day) {
        EXPECT_EQ(claim.day_counter_render_list[day]->sprite,
                  day == 6 ? claim.last_day_claimed_sprite : claim.day_claimed_sprite);
      }
    }
    // The presentation has to end before the second press, or in_transition would still be true
    // from the first claim and the last check of the round would fail.
    FinishPresentation();
    EXPECT_TRUE(Shown("DailyClaimedPanel")) << "the panel switches after the claim";

    const int gold_after = gold->GetAmount();
    claim.OnPurchaseClickRoutine();
    EXPECT_EQ(gold->GetAmount(), gold_after) << "the same day again";
    EXPECT_FALSE(shop().in_transition);
  }
}

TEST_F(ShopTest, TheGreetingIsAnyPictureOfItsListAndAnEmptyListShowsNone) {
  StartFront();
  OpenShop();
  // Makes a claim object with the given pictures and returns the one it shows. The fields are set
  // before the first frame, in which the picture is chosen, and the sprite is copied before the
  // object is destroyed.
  const auto greet = [this](std::vector<std::string> pictures) {
    engine::GameObject& object = engine().CreateObject("Greeting");
    auto& render = object.AddComponent<engine::SpriteRenderer>();
    auto& claim = object.AddComponent<ShopDailyClaim>();
    claim.good_day_message_render = &render;
    claim.good_day_list = std::move(pictures);
    RunFrames(1);
    const std::string shown = render.sprite;
    engine().Destroy(object);
    RunFrames(1);
    return shown;
  };
  EXPECT_EQ(greet({"only"}), "only");
  EXPECT_EQ(greet({}), "");
  std::set<std::string> seen;
  // If the three pictures are equally likely, 60 draws miss one of them with a chance of about 3 *
  // (2/3)^60, far below one in a billion.
  for (int i = 0; i < 60; ++i) seen.insert(greet({"first", "second", "last"}));
  EXPECT_EQ(seen, (std::set<std::string>{"first", "second", "last"})) << "the last one is drawn too";
}

TEST_F(ShopTest, AnAcceptAfterTheGoldFellBelowThePriceGrantsNothing) {
  StartFront();
  OpenShop();
  gold->Add(500);
  auto& bundle = Get<ShopBoosterBundle>("BoosterBundle0");
  // The amounts below depend on this price, so another one stops the test here.
  ASSERT_EQ(bundle.gold_price, 300);
  bundle.OnPurchaseClickRoutine();
  ASSERT_TRUE(Shown("AreYouSurePopup"));
  // Gold falls from 500 to 100 while the question is open. The price of 300 must be checked again
  // on accept, because the check made before the question no longer holds.
  ASSERT_TRUE(gold->Remove(400));
  Get<CustomButton>("AreYouSureYes").OnClickWrapper();
  RunFrames(2);
  EXPECT_EQ(gold->GetAmount(), 100);
  EXPECT_EQ(Count(BoosterType::QuickDraw), 0);
  EXPECT_FALSE(Shown("AreYouSurePopup"));
  EXPECT_FALSE(shop().in_transition) << "nothing to present";

  // Too little gold from the start: the error look and no question.
  bundle.OnPurchaseClickRoutine();
  EXPECT_FALSE(Shown("AreYouSurePopup"));
  EXPECT_TRUE(bundle.purchase_btn->GetCustomAnimator()->GetTrigger("ButtonPressedError"));
}

TEST_F(ShopTest, RemoteAmountsAreReadButNeverBelowZero) {
  StartFront();
  OpenShop();
  auto& bundle = Get<ShopBoosterBundle>("BoosterBundle0");
  // The amounts sit under shop, bundle and the bundle's own key. Two are negative and become 0,
  // the 7 is taken as it is, and the text "x" is ignored, which leaves the count at 1.
  const nlohmann::json document = {
      {"shop", {{"bundle", {{"boosterbundle", {{"gold_price", -50}, {"quickshot_count", -3},
                                                {"fullclip_count", 7}, {"blocknload_count", "x"}}}}}}}};
  bundle.LoadShopBundleConfigFromRemote(&document);
  EXPECT_EQ(bundle.gold_price, 0);
  EXPECT_EQ(bundle.quickshot_count, 0);
  EXPECT_EQ(bundle.fullclip_count, 7);
  EXPECT_EQ(bundle.blocknload_count, 1) << "a value of the wrong type keeps the current one";
  // The price label is refreshed together with the amounts, so the player sees the price that will
  // be taken.
  EXPECT_EQ(bundle.price->text, "0");
  bundle.LoadShopBundleConfigFromRemote(nullptr);
  EXPECT_EQ(bundle.fullclip_count, 7) << "no document changes nothing";
}

TEST_F(ShopTest, TheVideoLootGrantsItsDrawOnceAPerRechargeAndAlwaysRaisesTheDoneEvent) {
  StartFront();
  OnDay(1);
  OpenShop();
  int done = 0;
  shop().on_bundle_receive_done_event.Add([&done] { ++done; });
  auto& loot = Get<ShopRVLootBundle>("VideoLoot");
  EXPECT_EQ(loot.purchase_btn->render->sprite, loot.purchase_btn->rv_sprite);
  loot.OnPurchaseClickRoutine();  // the test's ads reward at once
  const int first = gold->GetAmount();
  // The gold is drawn at random from 500 up to but not including 700, so the test checks the
  // range. Each booster comes at most once.
  EXPECT_GE(first, 500);
  EXPECT_LT(first, 700);
  for (BoosterType type : {BoosterType::QuickDraw, BoosterType::FullClip, BoosterType::EmergencyReload}) {
    EXPECT_LE(Count(type), 1);
  }
  EXPECT_EQ(done, 1);
  // Half a second into a fifteen-minute recharge 14:59.5 is left, and the label drops the half
  // second. The button changes to its timer look in the frames after the use.
  engine().platform().wall_clock().SetOverride(kFirstDay + 500ms);
  RunFrames(2);
  EXPECT_EQ(loot.purchase_btn->render->sprite, loot.purchase_btn->rv_timer_sprite);
  EXPECT_EQ(loot.price->text, "14:59");

  // A reward that arrives before the recharge grants nothing, but the event still goes.
  loot.ReceiveBundle();
  EXPECT_EQ(gold->GetAmount(), first);
  EXPECT_EQ(done, 2);
  FinishPresentation();
}

// A video loot whose grant could not be written grants and shows nothing, and the use goes back:
// the loot can be watched for again at once.
TEST_F(ShopTest, AVideoLootThatCouldNotBeGrantedCanBeWatchedForAgain) {
  StartFront();
  OnDay(1);
  OpenShop();
  auto& loot = Get<ShopRVLootBundle>("VideoLoot");
  const std::string journal = StorePath(engine(), "loot_grant");
  // Makes just the next write of the grant's journal fail, so it must be set before the press.
  engine::FailNextWrites(journal, 1);
  // The failure is expected, so its messages are kept off the console for this one press and
  // switched back on right after.
  engine::Log::SetConsoleEnabled(false);
  loot.OnPurchaseClickRoutine();  // the test's ads reward at once
  engine::Log::SetConsoleEnabled(true);
  // Shows that the failure was really used up by the grant. Otherwise the empty gold below could
  // have another cause.
  EXPECT_EQ(engine::WriteFailuresLeft(journal), 0);
  EXPECT_EQ(gold->GetAmount(), 0);
  EXPECT_FALSE(shop().in_transition) << "nothing to present";
  // The use was taken for the video and given back when the grant failed, so the button returns to
  // its ready look with no recharge to wait for.
  EXPECT_TRUE(Get<ShopRVCharge>(std::string(ShopRVCharge::kObjectName)).CanUse());
  RunFrames(2);
  EXPECT_EQ(loot.purchase_btn->render->sprite, loot.purchase_btn->rv_sprite);

  loot.OnPurchaseClickRoutine();
  EXPECT_GE(gold->GetAmount(), 500);
  EXPECT_TRUE(shop().in_transition);
  FinishPresentation();
}

TEST_F(ShopTest, ThePresentationShowsAtMostTenIconsABoosterAndTheWholeCount) {
  StartFront();
  OpenShop();
  gold->Add(1000);
  auto& bundle = Get<ShopBoosterBundle>("BoosterBundle0");
  // Only QuickDraw is left in the bundle, with more than the ten icons one booster may have. The
  // icons counted later therefore belong to it alone.
  bundle.quickshot_count = 25;
  bundle.fullclip_count = 0;
  bundle.blocknload_count = 0;
  bundle.OnPurchaseClickRoutine();
  Get<CustomButton>("AreYouSureYes").OnClickWrapper();
  // The stock is raised on accept, before the box is opened, so a presentation that is cut short
  // costs the player nothing.
  EXPECT_EQ(Count(BoosterType::QuickDraw), 25) << "granted before anything is shown";
  EXPECT_TRUE(shop().in_transition);
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("OpenBoxButton"); }, 200))
      << "the presentation started before it was checked";
  EXPECT_FALSE(Shown("GoldCounterPanel")) << "a bundle without gold";
  EXPECT_TRUE(Shown("BoosterCounters"));
  Get<CustomButton>("OpenBoxButton").OnClickWrapper();
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("CollectButton"); }, 400));
  Seconds(1.5);  // each icon shows after its own delay
  auto& icons = *engine().Find("ShopOpenPurchaseMode")->GetComponentInChildren<LootIndicationController>();
  EXPECT_EQ(icons.GetAllLoot().size(), 10u);
  Seconds(1.5);
  EXPECT_TRUE(shop().in_transition) << "it waits for the collect button";
  Get<CustomButton>("CollectButton").OnClickWrapper();
  RunFrames(2);
  // The counter gives the full 25, though only 10 icons were shown.
  EXPECT_EQ(Get<engine::UIText>("QuickDrawCounter").text, "25");
  ASSERT_TRUE(engine().RunUntil([this] { return !shop().in_transition; }, 400));
  EXPECT_EQ(engine().Find("ShopPurchasePresentation"), nullptr);
  EXPECT_EQ(Theme(), "shop_music");
}

TEST_F(ShopTest, ASecondGrantDuringAPresentationIsGrantedButNotShown) {
  StartFront();
  OpenShop();
  gold->Add(1000);
  auto& bundle = Get<ShopBoosterBundle>("BoosterBundle0");
  bundle.OnPurchaseClickRoutine();
  Get<CustomButton>("AreYouSureYes").OnClickWrapper();
  ASSERT_TRUE(shop().in_transition);
  Get<ShopDailyClaim>("DailyClaim").OnPurchaseClickRoutine();
  // The bundle's price is taken and the first claim's gold is added, 2400 in all, although the
  // claim came while the bundle was being shown.
  EXPECT_EQ(gold->GetAmount(), 1000 - 300 + 1700);
  Seconds(1.5);
  // The second grant must not start a presentation over the first, so there is still one after a
  // while.
  EXPECT_EQ(engine().FindObjectsOfType<ShopOpenPurchaseMode>(true).size(), 1u);
  FinishPresentation();
}

TEST_F(ShopTest, TheShopTabsDotFollowsTheGrants) {
  StartFront();
  wanteds().GetWantedConfig(WantedType::TutorialThree)->SetCompleteState(engine(), true);
  OnDay(1);
  OpenMap();
  EXPECT_TRUE(Shown("ShopTabDot")) << "a claim and a video are waiting";
  shell().ShopButtonClicked();
  Seconds(1.0);
  Get<ShopDailyClaim>("DailyClaim").OnPurchaseClickRoutine();
  // The dot stands for either of two things waiting. The claim removes one, the video's grant the
  // other, and only then does it go. Both checks follow their grant at once, so the dot does not
  // wait for the presentation.
  EXPECT_TRUE(Shown("ShopTabDot")) << "the video is still there";
  Get<ShopRVLootBundle>("VideoLoot").ReceiveBundle();
  EXPECT_FALSE(Shown("ShopTabDot"));
  FinishPresentation();
}

}  // namespace
}  // namespace corvane::testing
