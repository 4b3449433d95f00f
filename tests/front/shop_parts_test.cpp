// The video loot's recharge on a stopped clock, and the are-you-sure popup's actions.

#include <chrono>

#include "front/are_you_sure_controller.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "front/shop_rv_charge.h"
#include "front/shop_tabs.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

// Checks three parts of the shop without loading the real map. The recharge tests move an
// overridden wall clock around one stored use and read the time left, its text and whether the
// loot is usable. The popup test calls the button wrappers directly and counts which callback ran.
// The scroll tests step a routine in 10 ms frames and watch the list's position together with the
// input lock.
class ShopRVChargeTest : public HeadlessTest {
 protected:
  // Midday in UTC on a fixed day, so results depend neither on the machine's clock nor on its time
  // zone. At adds a signed offset to it.
  static constexpr std::chrono::sys_seconds kNoon{std::chrono::sys_days{std::chrono::year{2024} /
                                                                         5 / 1}
                                                       .time_since_epoch() +
                                                   12h};
  // Creates the data provider before the charge. Call it again after Restart and use the new
  // reference, not the earlier one.
  ShopRVCharge& MakeCharge() {
    engine().CreateObject("KilnApplicationDataProvider").AddComponent<KilnApplicationDataProvider>();
    return engine().CreateObject(std::string(ShopRVCharge::kObjectName)).AddComponent<ShopRVCharge>();
  }
  void At(std::chrono::system_clock::duration after_noon) {
    engine().platform().wall_clock().SetOverride(kNoon + after_noon);
  }
};

TEST_F(ShopRVChargeTest, UsableAgainStrictlyAfterFifteenMinutes) {
  ShopRVCharge& charge = MakeCharge();
  At(0s);
  EXPECT_TRUE(charge.CanUse()) << "never used";
  EXPECT_EQ(charge.GetTimeLeftToRecharge(), 0s);
  ASSERT_TRUE(charge.Consume());
  EXPECT_FALSE(charge.Consume()) << "a second use at once changes nothing";

  const struct {
    std::chrono::milliseconds after;
    const char* shown;
    // The shown time drops fractions: after 352.5 s, 547.5 s are left, shown as 547 s, which is
    // 9:07. At exactly 900 s the text already reads 0:00 but the loot is not usable until a moment
    // later.
    bool usable;
  } table[] = {{500ms, "14:59", false},  {352s + 500ms, "9:07", false}, {899s, "0:01", false},
               {900s, "0:00", false},    {900s + 1ms, "0:00", true},    {3600s, "0:00", true}};
  for (const auto& row : table) {
    At(row.after);
    EXPECT_EQ(ShopRVCharge::FormatTimeLeft(charge.GetTimeLeftToRecharge()), row.shown)
        << row.after.count() << " ms";
    EXPECT_EQ(charge.CanUse(), row.usable) << row.after.count() << " ms";
  }

  // The use is kept across a restart.
  At(60s);
  // The charge is built anew afterwards, so the use can only be known from storage: 900 s less 60
  // s leaves 14:00.
  Restart();
  At(60s);
  ShopRVCharge& again = MakeCharge();
  EXPECT_FALSE(again.CanUse());
  EXPECT_EQ(ShopRVCharge::FormatTimeLeft(again.GetTimeLeftToRecharge()), "14:00");
}

TEST_F(ShopRVChargeTest, AClockSetBackNeverWaitsLongerThanTheRecharge) {
  ShopRVCharge& charge = MakeCharge();
  At(0s);
  ASSERT_TRUE(charge.Consume());
  // Now the stored use lies three hours ahead of the clock. Plain subtraction would give 11700 s
  // left, so the result has to be capped at 900 s.
  At(-3h);
  EXPECT_EQ(charge.GetTimeLeftToRecharge(), 900s) << "never more than 15 minutes, never negative";
  // The wait runs from the set-back time: 901 s later the loot is usable, though the clock still
  // stands well before the recorded use.
  At(-3h + 900s + 1s);
  EXPECT_TRUE(charge.CanUse());
}

TEST(ShopRVChargeFormat, MinutesWithoutALeadingZeroAndSecondsWithTwoDigits) {
  EXPECT_EQ(ShopRVCharge::FormatTimeLeft(845s), "14:05");
  // Negative time left is shown as zero, not with a minus sign.
  EXPECT_EQ(ShopRVCharge::FormatTimeLeft(-5s), "0:00");
}

TEST_F(HeadlessTest, ShowingTheAreYouSurePopupAgainDropsTheEarlierQuestion) {
  engine::GameObject& popup = engine().CreateObject("AreYouSure");
  auto& controller = popup.AddComponent<AreYouSureController>();
  controller.yes_btn = &engine().CreateObject("Yes", &popup).AddComponent<CustomButton>();
  controller.no_btn = &engine().CreateObject("No", &popup).AddComponent<CustomButton>();
  RunFrames(1);
  int first = 0;
  int second = 0;
  controller.ShowAreYouSurePopup("100", [&] { ++first; }, nullptr, "bundle", PurchaseButtonType::Gold);
  // Asked without closing the first question. The new callbacks must replace the old ones; if they
  // were added to them, one press would run both.
  controller.ShowAreYouSurePopup("300", [&] { ++second; }, nullptr, "bundle", PurchaseButtonType::Gold);
  controller.yes_btn->OnClickWrapper();
  EXPECT_EQ(first, 0) << "the earlier question's accept is gone";
  EXPECT_EQ(second, 1);
  controller.Disable();
  EXPECT_FALSE(popup.active_self());
  // Calls the wrapper directly, so the inactive popup alone can't stop it; the stored callback
  // must no longer run.
  controller.yes_btn->OnClickWrapper();
  EXPECT_EQ(second, 1) << "a closed popup charges nothing";
}

// Sets up a shop whose list must move up by 10: the anchor sits at -10 inside the list and has to
// reach the line at 0. The engine owns the objects, and the pointers here only refer to them.
class ShopScrollTest : public HeadlessTest {
 protected:
  ShopScrollTest() {
    backend().set_frame_delta(0.01);
    input = &CreateManager<InputController>(engine());
    engine::GameObject& shop = engine().CreateObject("Shop");
    list = &engine().CreateObject("List", &shop);
    anchor = &engine().CreateObject("BundlesAnchor", list);
    anchor->transform().position.y = -10;
    auto& scroll_list = shop.AddComponent<ShopScrollList>();
    scroll_list.bundles_scroll_to = anchor;
    scroll_list.shop_tab_buttons_y_lowest = 0;
    tabs = &shop.AddComponent<ShopTabController>();
    tabs->shop_scroll_list = &scroll_list;
    tabs->scroll_list = list;
  }
  InputController* input = nullptr;
  engine::GameObject* list = nullptr;
  engine::GameObject* anchor = nullptr;
  ShopTabController* tabs = nullptr;
};

TEST_F(ShopScrollTest, TenUnitsTakeThreeHundredMillisecondsAndEndExactly) {
  RunFrames(1);
  tabs->StartRoutine(tabs->ScrollTo(anchor));
  // Checked before another frame runs: the lock has to be taken as soon as the routine starts, so
  // no press slips in ahead of the scroll.
  EXPECT_TRUE(input->input_lock);
  RunFrames(15);
  EXPECT_GT(list->transform().position.y, 0.0f);
  EXPECT_LT(list->transform().position.y, 10.0f) << "still moving at 150 ms";
  // 15 and 20 frames make 350 ms, past the 300 ms the scroll takes, so the list must rest on the
  // exact target without overshooting.
  RunFrames(20);
  EXPECT_FLOAT_EQ(list->transform().position.y, 10.0f);
  EXPECT_FALSE(input->input_lock) << "input is free again after the scroll";

  // Already on the line: nothing moves.
  tabs->StartRoutine(tabs->ScrollTo(anchor));
  RunFrames(2);
  EXPECT_FLOAT_EQ(list->transform().position.y, 10.0f);
  EXPECT_FALSE(input->input_lock);
}

TEST_F(ShopScrollTest, AScrollStoppedByLeavingTheShopFreesTheInput) {
  RunFrames(1);
  tabs->StartRoutine(tabs->ScrollTo(anchor));
  RunFrames(5);
  ASSERT_TRUE(input->input_lock);
  // Deactivating the object 50 ms into the scroll keeps the routine from reaching its normal end,
  // yet the lock must still be released or input would stay blocked outside the shop.
  tabs->game_object().SetActive(false);
  RunFrames(2);
  EXPECT_FALSE(input->input_lock);
}

}  // namespace
}  // namespace corvane::testing
