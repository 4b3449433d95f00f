// The steps of the shop and the skins screen.

#include "tools/journey/journey.h"

#include "foundation/managers.h"
#include "services/ironsource_controller.h"
#include "tools/journey/journey_parts.h"

namespace corvane::journey {

using namespace internal;

// The shared tail of the daily claim and the bundle purchase: open the box, collect, then wait
// until the presentation object no longer exists, so that the next step doesn't press into it.
void JourneyPlayer::OpenThePurchase() {
  ClickWhenShown("OpenBoxButton");
  ClickWhenShown("CollectButton");
  Require(WaitFor([this] { return engine_.Find("ShopPurchasePresentation") == nullptr && InputFree(); }, 600),
          "the purchase's presentation stayed");
}


void JourneyPlayer::CloseThePopup() {
  // Having no popup is fine, so callers needn't know whether one came up.
  if (!Shown("LevelPopup")) return;
  Require(Click("LevelPopupExit"), "the popup has no way out");
  Require(WaitFor([this] { return !Shown("LevelPopup"); }, 100), "the popup stayed");
}

void JourneyPlayer::DailyClaim() {
  CloseThePopup();
  Require(Click("ShopTab"), "no shop tab");
  ClickWhenShown("DailyClaimPurchase", 200);
  OpenThePurchase();
}

// Paid with the daily gift: the runs alone leave a new player short of a bundle's price.
void JourneyPlayer::ShopPurchase() {
  // There is no press on ShopTab here: the step counts on the shop being open already, as
  // DailyClaim leaves it.
  ClickWhenShown("BoosterBundle0Purchase", 200);
  Require(Click("AreYouSureYes"), "the purchase asked nothing");
  OpenThePurchase();
}

void JourneyPlayer::SkinEquipped() {
  Require(Click("SkinsTab"), "no skins tab");
  ClickWhenShown("SkinTumblebullet", 200);
  // SkinEquipButton serves twice: this press buys the skin, and the one at the end equips it once
  // the reveal is gone.
  Require(Click("SkinEquipButton"), "no buy button");
  Require(WaitFor([this] { return DialogShown("RewardDialog") && InputFree(); }, 600), "no reveal of the bought skin");
  // The reveal waits for a press on the dialog itself before it goes away.
  Require(Click("RewardDialog"), "the reveal went before its press");
  Require(WaitFor([this] { return engine_.Find("SkinReveal") == nullptr && InputFree(); }, 600),
          "the bought skin's reveal stayed");
  Require(Click("SkinEquipButton"), "no equip button");
}

}  // namespace corvane::journey
