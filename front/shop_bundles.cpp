/*
 * Runs the shop's cards: each draws its amounts, takes remote values for them, and turns a press
 * into a settled deal and its presentation. ShopBundle holds the common path, in which the remote
 * listener loads the config and redraws, and the button's click event calls the card's own press
 * routine. The booster card settles gold against boosters after a popup, the daily card settles a
 * gift with its claim, and the video card settles random loot once the video's reward arrives.
 * Gold and boosters move only through LootGrantJournal::Settle, and Present comes after it, so a
 * presentation that is skipped loses nothing.
 */
#include "front/shop_bundles.h"

#include <algorithm>
#include <cctype>

#include "campaign/generic_unlocks.h"
#include "economy/gold_controller.h"
#include "economy/items.h"
#include "economy/loot_grant.h"
#include "engine/engine.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "front/menu_shell.h"
#include "front/shop_rv_charge.h"
#include "front/shop_screen.h"
#include "services/json_utils.h"
#include "services/parvex_analytics.h"
#include "services/parvex_remote_config.h"

namespace corvane {

std::string ShopBundleIdString(ShopBundleId id) {
  switch (id) {
    case ShopBundleId::RVLoot:
      return "rvloot";
    case ShopBundleId::NoAds:
      return "noads";
    case ShopBundleId::BoosterBundle:
      return "boosterbundle";
    case ShopBundleId::DailyClaim:
      return "dailyclaim";
  }
  // A value without a name becomes its number, so 3 gives "3".
  return std::to_string(static_cast<int>(id));
}

std::string_view PurchaseButtonTypeName(PurchaseButtonType type) {
  switch (type) {
    case PurchaseButtonType::Claim:
      return "Claim";
    case PurchaseButtonType::Gold:
      return "Gold";
    case PurchaseButtonType::ThankYou:
      return "ThankYou";
    case PurchaseButtonType::RV:
      return "RV";
    case PurchaseButtonType::RVTimer:
      return "RVTimer";
    case PurchaseButtonType::DailyClaim:
      return "DailyClaim";
    case PurchaseButtonType::InTransition:
      return "InTransition";
  }
  // Any type without a case reports as "Price", matching the picture that
  // SetButtonSpriteByPurchaseType falls back to.
  return "Price";
}

// ---- ShopPurchaseButton ----

void ShopPurchaseButton::SetButtonSpriteByPurchaseType(PurchaseButtonType type) {
  // Hidden first and shown again only for RV, so a button that changes from RV to RVTimer does not
  // keep the badge.
  if (no_ads_sprite) no_ads_sprite->SetActive(false);
  std::string sprite = price_sprite;
  switch (type) {
    case PurchaseButtonType::Claim:
      sprite = claim_sprite;
      break;
    case PurchaseButtonType::Gold:
      sprite = gold_sprite;
      break;
    case PurchaseButtonType::ThankYou:
      sprite = thank_you_sprite;
      break;
    case PurchaseButtonType::RV:
      sprite = rv_sprite;
      if (no_ads_sprite) no_ads_sprite->SetActive(true);
      break;
    case PurchaseButtonType::RVTimer:
      sprite = rv_timer_sprite;
      break;
    case PurchaseButtonType::DailyClaim:
      sprite = daily_claim_sprite;
      break;
    case PurchaseButtonType::InTransition:
      sprite = in_transition;
      break;
  }
  if (render) render->sprite = sprite;
}

void ShopPurchaseButton::OnClickError() {
  PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
  if (engine::Animator* look = GetCustomAnimator()) look->SetTrigger("ButtonPressedError");
}

void ShopPurchaseButton::OnClick() {
  CustomButton::OnClick();
  // The picture itself is the state here: while it is the in-transition one, the press animation
  // is left out.
  const bool in_transition_look = render && render->sprite == in_transition;
  if (!in_transition_look) {
    if (engine::Animator* look = GetCustomAnimator()) look->SetTrigger(kPressedParameter);
  }
}

// ---- ShopBundle ----

void ShopBundle::Awake() { bundle_id_string = ShopBundleIdString(bundle_id); }

// With a remote config the first drawing is left to the listener, which ends in SetBundleData even
// for a null document; without one the card draws its own values at once. Both callbacks hold a
// Ref and do nothing once the card is gone.
void ShopBundle::Start() {
  if (auto* remote = Find<ParvexRemoteConfig>(engine())) {
    const engine::Ref<ShopBundle> self(this);
    remote_listener_ = remote->AddConfigListener([self](const nlohmann::json* document) {
      if (ShopBundle* live = self.get()) live->LoadShopBundleConfigFromRemote(document);
    });
  } else {
    SetBundleData();
  }
  if (purchase_btn) {
    const engine::Ref<ShopBundle> self(this);
    click_listener_ = purchase_btn->click_event.Add([self](CustomButton&) {
      if (ShopBundle* live = self.get()) live->OnPurchaseClickRoutine();
    });
  }
}

void ShopBundle::OnDestroy() {
  // Both ids are empty until Start has run, so a card destroyed before that removes nothing.
  if (remote_listener_) {
    if (auto* remote = Find<ParvexRemoteConfig>(engine())) remote->RemoveConfigListener(*remote_listener_);
  }
  if (purchase_btn && click_listener_) purchase_btn->click_event.Remove(*click_listener_);
  remote_listener_.reset();
  click_listener_.reset();
}

void ShopBundle::SetBundleData() {
  if (purchase_btn) purchase_btn->SetButtonSpriteByPurchaseType(type);
}

void ShopBundle::OnPurchaseClickRoutine() { PlayShopSound(); }

void ShopBundle::LoadShopBundleConfigFromRemote(const nlohmann::json* document) {
  if (document != nullptr) LoadBundleConfig(*document);
  SetBundleData();
}

// Only the video card comes this way. The other two call OnReceiveBundleDone from their own
// routines, so calling ReceiveBundle for them would raise the event twice or out of turn.
void ShopBundle::ReceiveBundle() {
  GiveBundleToPlayer();
  OnReceiveBundleDone();
}

void ShopBundle::OnReceiveBundleDone() {
  if (ShopScreenConroller* shop = shop_screen_controller.get()) {
    shop->on_bundle_receive_done_event.Invoke();
  }
}

int ShopBundle::RemoteAmount(const nlohmann::json& document, const char* member,
                             int current) const {
  // For the booster card's price the key is "shop.bundle.boosterbundle.gold_price". With a current
  // price of 100, a document without that key leaves 100, while a stored -20 becomes 0.
  const std::string key = "shop.bundle." + bundle_id_string + "." + member;
  return std::max(0, JsonUtils::GetOrDefault<int>(document, key, current));
}

void ShopBundle::PlayShopSound() {
  PlayUiSound(Find<AudioController>(engine()), AudioSourceType::ShopUI);
}

void ShopBundle::PostEvent(const char* event, nlohmann::ordered_json payload) {
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage(event, payload, false);
  }
}

void ShopBundle::SetClientData(const char* key) {
  if (auto* analytics = Find<ParvexAnalytics>(engine())) analytics->AddCustomClientData(key, true);
}

void ShopBundle::Present(int gold, int quickshot, int fullclip, int blocknload) {
  ShopScreenConroller* shop = shop_screen_controller.get();
  // Checked before anything is handed over, so a grant made during a running transition leaves
  // that one alone. The grant is already settled; only its showing is dropped.
  if (shop == nullptr || shop->in_transition) return;
  UnlockReceiveSceneController::SetupForShopPurchaseReceive(engine(), static_cast<int>(bundle_id),
                                                            gold, quickshot, fullclip, blocknload);
  shop->StartPurchaseTransition(nullptr, true);
}

namespace {

BoosterEntries BundleBoosters(int quickshot, int fullclip, int blocknload) {
  const std::pair<BoosterType, int> grants[] = {{BoosterType::QuickDraw, quickshot},
                                                {BoosterType::FullClip, fullclip},
                                                {BoosterType::EmergencyReload, blocknload}};
  BoosterEntries entries;
  for (const auto& [booster, count] : grants) {
    // A count of 0 makes no entry: (1, 0, 2) gives one QuickDraw entry and one EmergencyReload
    // entry of 2.
    if (count > 0) entries.push_back(MakeBoosterEntry(booster, count));
  }
  return entries;
}

}  // namespace

// ---- ShopBoosterBundle ----

void ShopBoosterBundle::SetBundleData() {
  ShopBundle::SetBundleData();
  if (price) price->text = std::to_string(gold_price);
  if (quickshot_text) quickshot_text->text = std::to_string(quickshot_count);
  if (fullclip_text) fullclip_text->text = std::to_string(fullclip_count);
  if (blocknload_text) blocknload_text->text = std::to_string(blocknload_count);
}

void ShopBoosterBundle::LoadBundleConfig(const nlohmann::json& document) {
  quickshot_count = RemoteAmount(document, "quickshot_count", quickshot_count);
  fullclip_count = RemoteAmount(document, "fullclip_count", fullclip_count);
  blocknload_count = RemoteAmount(document, "blocknload_count", blocknload_count);
  gold_price = RemoteAmount(document, "gold_price", gold_price);
}

bool ShopBoosterBundle::CanPurchase() const {
  const auto* gold = Find<GoldController>(engine());
  // Without a gold controller nothing can be bought. This is only the early check for the press;
  // Settle decides when the player accepts.
  return gold != nullptr && gold->CanPurchase(gold_price);
}

// The price and the boosters in one deal, so a stop between them never takes the gold alone.
bool ShopBoosterBundle::PerformTransactionIfAble() {
  LootGrantJournal::ShopDeal deal;
  deal.price = gold_price;
  deal.boosters = BundleBoosters(quickshot_count, fullclip_count, blocknload_count);
  return LootGrantJournal::Settle(engine(), deal);
}

void ShopBoosterBundle::OnPurchaseClickRoutine() {
  PlayShopSound();
  // A player who is short of gold gets the error sound and animation and never sees the popup.
  if (!CanPurchase()) {
    if (purchase_btn) purchase_btn->OnClickError();
    return;
  }
  AreYouSureController* popup = arys_controller.get();
  if (popup == nullptr) return;
  // The popup can outlive the card, so its callbacks hold a Ref and do nothing when the card is
  // gone.
  const engine::Ref<ShopBoosterBundle> self(this);
  popup->ShowAreYouSurePopup(
      price ? price->text : std::to_string(gold_price),
      [self] {
        if (self) self->Accept();
      },
      [self] {
        if (self) self->Decline();
      },
      bundle_thumbail, type);
}

void ShopBoosterBundle::Accept() {
  // The half-second lock keeps further taps from reaching the shop while the popup closes.
  if (auto* input = Find<InputController>(engine())) input->LockInputFor(0.5f);
  if (arys_controller) arys_controller->Disable();
  // Gold that fell below the price while the popup was open buys nothing.
  if (!PerformTransactionIfAble()) return;
  GiveBundleToPlayer();
}

void ShopBoosterBundle::Decline() {
  if (auto* input = Find<InputController>(engine())) input->LockInputFor(0.5f);
  if (arys_controller) arys_controller->Disable();
}

// Grants nothing itself: Accept has already settled gold and boosters through
// PerformTransactionIfAble. What is left is the event, the analytics and the presentation, so it
// must not be called without a settled deal.
void ShopBoosterBundle::GiveBundleToPlayer() {
  OnReceiveBundleDone();
  PostEvent("ShopBundlePurchase", {{"bundle_id", bundle_id_string},
                                   {"price", gold_price},
                                   {"purchase_type", PurchaseButtonTypeName(type)}});
  SetClientData("purchased_using_gold");
  Present(0, quickshot_count, fullclip_count, blocknload_count);
}

// ---- ShopDailyClaim ----

void ShopDailyClaim::Start() {
  // The count of claims picks the table's day and wraps after seven. A count of 10 gives index 3,
  // so 200 gold and one QuickDraw; a count of 7 starts again at index 0 with 1700 gold.
  days_claimed = DailyClaimTracker::GetDayCount(engine()) % 7;
  const auto index = static_cast<std::size_t>(days_claimed);
  gold_count = kGold[index];
  quickshot_count = kQuickDraw[index];
  fullclip_count = kFullClip[index];
  blocknload_count = kEmergencyReload[index];
  // Must follow the table amounts: it draws them or adds the listener, and remote values then
  // replace them one by one, with the table's amount kept where the document has none.
  ShopBundle::Start();
  if (price) price->game_object().SetActive(false);
  RenderDays();
  // Any picture of the list, the last included; a one-picture list works, an empty one shows none.
  if (good_day_message_render && !good_day_list.empty()) {
    const int pick =
        engine().platform().random().Range(0, static_cast<int>(good_day_list.size()));
    good_day_message_render->sprite = good_day_list[static_cast<std::size_t>(pick)];
  }
  SwitchPanel();
}

void ShopDailyClaim::SetBundleData() {
  ShopBundle::SetBundleData();
  const std::pair<engine::Ref<engine::UIText>*, int> texts[] = {{&gold_text, gold_count},
                                                                {&quickshot_text, quickshot_count},
                                                                {&fullclip_text, fullclip_count},
                                                                {&blocknload_text, blocknload_count}};
  for (const auto& [text, amount] : texts) {
    // The pair holds a pointer to the Ref, so this tests whether the text is set. A set text is
    // hidden at amount 0; on a day with only gold, just the gold text shows.
    if (!*text) continue;
    (*text)->text = std::to_string(amount);
    (*text)->game_object().SetActive(amount > 0);
  }
}

void ShopDailyClaim::LoadBundleConfig(const nlohmann::json& document) {
  quickshot_count = RemoteAmount(document, "quickshot_count", quickshot_count);
  fullclip_count = RemoteAmount(document, "fullclip_count", fullclip_count);
  blocknload_count = RemoteAmount(document, "blocknload_count", blocknload_count);
  gold_count = RemoteAmount(document, "gold_count", gold_count);
}

void ShopDailyClaim::SwitchPanel() {
  const bool can_claim = DailyClaimTracker::CanClaim(engine());
  if (daily_claim_obj) daily_claim_obj->SetActive(can_claim);
  if (claimed_display_obj) claimed_display_obj->SetActive(!can_claim);
}

void ShopDailyClaim::RenderDays() {
  // Marks the days already claimed in this week: with a count of 10, days_claimed is 3 and the
  // first three pictures change. The list may be shorter than the week.
  for (int day = 0; day < days_claimed && day < static_cast<int>(day_counter_render_list.size());
       ++day) {
    if (auto& render = day_counter_render_list[static_cast<std::size_t>(day)]) {
      render->sprite = day_claimed_sprite;
    }
  }
  // After the seventh claim the count modulo 7 is 0, so the loop above marks nothing. For the rest
  // of that day the whole week is shown as claimed, with its own picture for the seventh day.
  if (DailyClaimTracker::ClaimedToday(engine()) && DailyClaimTracker::GetDayCount(engine()) % 7 == 0 &&
      DailyClaimTracker::GetDayCount(engine()) > 0) {
    for (std::size_t day = 0; day < day_counter_render_list.size(); ++day) {
      if (auto& render = day_counter_render_list[day]) {
        render->sprite = day == 6 ? last_day_claimed_sprite : day_claimed_sprite;
      }
    }
  }
}

void ShopDailyClaim::OnPurchaseClickRoutine() {
  // The claim panel stays visible for a moment after a claim, so a second press can still arrive
  // and is stopped here.
  if (!DailyClaimTracker::CanClaim(engine())) return;
  PlayShopSound();
  GiveBundleToPlayer();
  OnReceiveBundleDone();
  // Read again because the settled claim has moved the count. The amounts are not reloaded, so the
  // card keeps those of the day just claimed.
  days_claimed = DailyClaimTracker::GetDayCount(engine()) % 7;
  RenderDays();
}

// The gift and today's claim of it in one deal: a stop between them would give it twice, or take
// the claim without it.
void ShopDailyClaim::GiveBundleToPlayer() {
  LootGrantJournal::ShopDeal deal;
  deal.gold = gold_count;
  deal.boosters = BundleBoosters(quickshot_count, fullclip_count, blocknload_count);
  deal.daily_claim = true;
  // A refused deal ends here: no event, no presentation, and the panel stays on the claim side for
  // another try.
  if (!LootGrantJournal::Settle(engine(), deal)) return;
  PostEvent("ShopDailyClaim",
            {{"bundle_id", bundle_id_string}, {"purchase_type", PurchaseButtonTypeName(type)}});
  SetClientData("daily_claimed");
  Present(gold_count, quickshot_count, fullclip_count, blocknload_count);
  StartRoutine(SwitchPanelLater());
}

engine::Routine ShopDailyClaim::SwitchPanelLater() {
  // The delay leaves the claim panel in place while the presentation starts; SwitchPanel then asks
  // the tracker afresh.
  co_await engine::WaitForSeconds{0.6};
  SwitchPanel();
}

// ---- ShopRVLootBundle ----

void ShopRVLootBundle::Awake() {
  ShopBundle::Awake();
  // Settled in Awake so that button_type_to_set is right before Start can lead to SetBundleData.
  ShopRVCharge* charge = Find<ShopRVCharge>(engine());
  can_use = charge == nullptr || charge->CanUse();
  ApplyChargeState();
}

void ShopRVLootBundle::ApplyChargeState() {
  button_type_to_set = can_use ? PurchaseButtonType::RV : PurchaseButtonType::RVTimer;
  if (purchase_btn) purchase_btn->SetButtonSpriteByPurchaseType(button_type_to_set);
  // This card has no price, so the price text serves as the countdown and shows only while the
  // charge is being restored.
  if (price) price->game_object().SetActive(!can_use);
}

void ShopRVLootBundle::Update() {
  ShopRVCharge* charge = Find<ShopRVCharge>(engine());
  if (charge == nullptr) return;
  // The time left is rewritten on each update while the card is unusable, but the button and the
  // text's visibility change only when usability flips. A use that is consumed or given back
  // therefore shows at the next update.
  const bool usable = charge->CanUse();
  if (!usable && price) price->text = ShopRVCharge::FormatTimeLeft(charge->GetTimeLeftToRecharge());
  if (usable != can_use) {
    can_use = usable;
    ApplyChargeState();
  }
}

void ShopRVLootBundle::SetBundleData() {
  // Leaves out the base version, which would draw the picture of `type` and could replace the
  // timer picture when a remote config arrives.
  if (purchase_btn) purchase_btn->SetButtonSpriteByPurchaseType(button_type_to_set);
}

void ShopRVLootBundle::LoadBundleConfig(const nlohmann::json& document) {
  gold_count = RemoteAmount(document, "gold_count", gold_count);
}

void ShopRVLootBundle::OnPurchaseClickRoutine() {
  if (!can_use) return;
  PlayShopSound();
  auto* ads = Find<IronsourceControllerInterface>(engine());
  if (ads == nullptr) return;
  const engine::Ref<ShopRVLootBundle> self(this);
  // The loot is given only from the reward callback, so a video that brings no reward costs no use
  // of the charge.
  ads->ShowRewardedVideoIfAvailable(
      "ShopLoot",
      [self] {
        if (self) self->ReceiveBundle();
      },
      nullptr);
}

void ShopRVLootBundle::GiveBundleToPlayer() {
  ShopRVCharge* charge = Find<ShopRVCharge>(engine());
  if (charge == nullptr) return;
  // Kept before Consume, because GiveBack needs the time of the previous use to restore the charge
  // if the deal is refused.
  const engine::DateTime last_use = charge->start_datetime;
  // can_use was read before the video, so the charge itself decides again here, and a reward
  // without a use left gives nothing.
  if (!charge->Consume()) return;
  PostEvent("ShopBundlePurchase",
            {{"bundle_id", bundle_id_string}, {"purchase_type", PurchaseButtonTypeName(type)}});
  engine::Random& random = engine().platform().random();
  // The upper bound is not included: each booster is drawn on its own as 0 or 1, and gold falls
  // between 500 and 699. Draws of 1, 0, 1 and 640 give 640 gold, one QuickDraw and one FullClip;
  // three zeros give gold alone.
  const int quickshot = random.Range(0, 2);
  const int blocknload = random.Range(0, 2);
  const int fullclip = random.Range(0, 2);
  const int gold = random.Range(500, 700);
  BoosterEntries list;
  if (quickshot == 1) list.push_back(MakeBoosterEntry(BoosterType::QuickDraw, 1));
  if (fullclip == 1) list.push_back(MakeBoosterEntry(BoosterType::FullClip, 1));
  if (blocknload == 1) list.push_back(MakeBoosterEntry(BoosterType::EmergencyReload, 1));
  LootGrantJournal::ShopDeal deal;
  deal.gold = gold;
  deal.boosters = std::move(list);
  if (!LootGrantJournal::Settle(engine(), deal)) {
    // Nothing was granted: the use goes back, so the loot can be watched for again.
    charge->GiveBack(last_use);
    return;
  }
  Present(gold, quickshot, fullclip, blocknload);
}

// ---- ShopSkinsCardButton ----

void ShopSkinsCardButton::OnClick() {
  // Asked at each press, so the card works as soon as the skins open, without being redrawn.
  if (!GenericUnlocks::AreSkinsUnlocked(engine())) {
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
    return;
  }
  PlayUiSound(audio_controller, AudioSourceType::GenClick);
  if (auto* shell = Find<MenuNavigationController>(engine())) shell->SkinButtonClicked();
}

}  // namespace corvane
