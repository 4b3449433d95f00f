#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/ui/custom_button.h"
#include "front/are_you_sure_controller.h"
#include "nlohmann/json.hpp"

namespace corvane {

class ShopScreenConroller;

// A shop card's identity; its lower-case name is the bundle id of remote keys and analytics.
enum class ShopBundleId : int { RVLoot = 0, NoAds = 1, BoosterBundle = 2, DailyClaim = 6 };

std::string ShopBundleIdString(ShopBundleId id);
std::string_view PurchaseButtonTypeName(PurchaseButtonType type);

// A card's purchase button; its picture tells what a press does.
class ShopPurchaseButton : public CustomButton {
 public:
  std::string claim_sprite = "shop_claim";
  std::string price_sprite = "shop_price";
  std::string gold_sprite = "shop_gold";
  std::string rv_sprite = "shop_rv";
  std::string thank_you_sprite = "shop_thank_you";
  std::string rv_timer_sprite = "shop_rv_timer";
  std::string daily_claim_sprite = "shop_daily_claim";
  std::string in_transition = "shop_in_transition";
  engine::Ref<engine::SpriteRenderer> render;
  engine::Ref<engine::GameObject> no_ads_sprite;

  void SetButtonSpriteByPurchaseType(PurchaseButtonType type);
  void OnClickError();
  void OnClick() override;
};

// A card of the shop's list. Each grant is made and saved first; only then is it presented.
class ShopBundle : public engine::Component {
 public:
  engine::Ref<ShopScreenConroller> shop_screen_controller;
  engine::Ref<engine::UIText> price;
  ShopBundleId bundle_id = ShopBundleId::BoosterBundle;
  std::string bundle_id_string;
  engine::Ref<ShopPurchaseButton> purchase_btn;
  PurchaseButtonType type = PurchaseButtonType::Gold;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  virtual void SetBundleData();
  // A null document changes nothing.
  virtual void LoadBundleConfig(const nlohmann::json& document) { (void)document; }
  virtual bool PerformTransactionIfAble() { return true; }
  virtual bool CanPurchase() const { return true; }
  virtual void GiveBundleToPlayer() {}
  virtual void OnPurchaseClickRoutine();

  // The rewarded video's reward: the grant, then the event the shop tab's dot follows.
  void ReceiveBundle();
  void OnReceiveBundleDone();
  void LoadShopBundleConfigFromRemote(const nlohmann::json* document);

 protected:
  // A remote count or price: never below 0; a missing or malformed value keeps `current`.
  int RemoteAmount(const nlohmann::json& document, const char* member, int current) const;
  void PlayShopSound();
  void PostEvent(const char* event, nlohmann::ordered_json payload);
  void SetClientData(const char* key);
  // The presentation of a grant, unless one is running.
  void Present(int gold, int quickshot, int fullclip, int blocknload);

 private:
  std::optional<int> remote_listener_;
  std::optional<CustomButtonClickEvent::Id> click_listener_;
};

// A fixed set of boosters for gold, after the are-you-sure popup.
class ShopBoosterBundle : public ShopBundle {
 public:
  engine::Ref<engine::UIText> quickshot_text;
  engine::Ref<engine::UIText> fullclip_text;
  engine::Ref<engine::UIText> blocknload_text;
  int quickshot_count = 0;
  int fullclip_count = 0;
  int blocknload_count = 0;
  int gold_price = 100;
  engine::Ref<AreYouSureController> arys_controller;
  std::string bundle_thumbail;

  void SetBundleData() override;
  void LoadBundleConfig(const nlohmann::json& document) override;
  bool PerformTransactionIfAble() override;
  bool CanPurchase() const override;
  void GiveBundleToPlayer() override;
  void OnPurchaseClickRoutine() override;

  void Accept();
  void Decline();
};

// A free bundle once per local day, its amounts from a seven-day table.
class ShopDailyClaim : public ShopBundle {
 public:
  static constexpr std::array<int, 7> kGold{1700, 1000, 1000, 200, 500, 1000, 500};
  static constexpr std::array<int, 7> kQuickDraw{1, 0, 0, 1, 0, 0, 1};
  static constexpr std::array<int, 7> kFullClip{1, 0, 0, 0, 1, 0, 1};
  static constexpr std::array<int, 7> kEmergencyReload{0, 1, 0, 0, 0, 1, 1};

  engine::Ref<engine::UIText> gold_text;
  engine::Ref<engine::UIText> quickshot_text;
  engine::Ref<engine::UIText> fullclip_text;
  engine::Ref<engine::UIText> blocknload_text;
  int gold_count = 0;
  int quickshot_count = 0;
  int fullclip_count = 0;
  int blocknload_count = 0;
  engine::Ref<engine::GameObject> daily_claim_obj;
  engine::Ref<engine::GameObject> claimed_display_obj;
  std::vector<engine::Ref<engine::SpriteRenderer>> day_counter_render_list;
  std::string day_claimed_sprite = "day_claimed";
  std::string last_day_claimed_sprite = "day_claimed_last";
  int days_claimed = 0;
  engine::Ref<engine::SpriteRenderer> good_day_message_render;
  std::vector<std::string> good_day_list;

  void Start() override;
  void SetBundleData() override;
  void LoadBundleConfig(const nlohmann::json& document) override;
  void GiveBundleToPlayer() override;
  void OnPurchaseClickRoutine() override;

  void SwitchPanel();
  void RenderDays();

 private:
  engine::Routine SwitchPanelLater();
};

// Random loot for a rewarded video, once per 15 minutes.
class ShopRVLootBundle : public ShopBundle {
 public:
  bool can_use = false;
  int gold_count = 0;  // read from the remote document; the grant draws its own
  PurchaseButtonType button_type_to_set = PurchaseButtonType::RV;

  void Awake() override;
  void Update() override;
  void SetBundleData() override;
  void LoadBundleConfig(const nlohmann::json& document) override;
  void GiveBundleToPlayer() override;
  void OnPurchaseClickRoutine() override;

 private:
  void ApplyChargeState();
};

// The skins card's button: it opens the skins screen as its tab would, once the skins are open.
class ShopSkinsCardButton : public CustomButton {
 public:
  void OnClick() override;
};

}  // namespace corvane
