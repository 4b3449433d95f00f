/*
 * Builds the shop screen and the reward presentation object by object, wiring references between
 * their components. BuildShopScreen creates the screen, its controller and the popup first,
 * because cards store references to them, then lays the cards down a running y and adds the tabs
 * that point at the finished list. The presentation is not built with the screen:
 * PresentationTemplate returns a function that the shop controller keeps and that builds a fresh
 * tree when run on a root. Child positions are relative to the parent, and sorting offsets decide
 * what covers what.
 */
#include <string>

#include "economy/economy_displays.h"
#include "economy/loot_mode.h"
#include "economy/scene_parts.h"
#include "economy/unlock_receive.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/sorting_group.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/ui/custom_vertical_scroll.h"
#include "foundation/ui/text_box_controller.h"
#include "front/map_parts.h"
#include "front/map_screens.h"
#include "front/shop_bundles.h"
#include "front/shop_screen.h"
#include "front/shop_tabs.h"

namespace corvane {
namespace {

using namespace map_parts;

constexpr float kCardWidth = 12.0f;
// With a centre of 8.4 and a height of 1.6 the row ends at 8.4 - 0.8 = 7.6. The list area's size
// is written out by hand to meet that edge, so it has to change along with these two values.
constexpr float kTabRowY = 8.4f;
constexpr float kTabRowHeight = 1.6f;
// The lower edge of the tab row: a section is in place when its anchor stands here.
constexpr float kTabRowLowest = kTabRowY - kTabRowHeight / 2;

// Makes the backing picture and title of a card. The title is placed from the top edge: a 3.4 high
// card puts it at 1.7 - 0.6 = 1.1, a 5.4 high one at 2.1. The backing sorts at offset 2, which
// leaves 3 for pictures, 4 for buttons and 5 for the badge, below the header's 7.
engine::GameObject& Card(engine::Engine& engine, engine::GameObject& list, const std::string& name,
                         float y, float height, const std::string& title) {
  engine::GameObject& card =
      Picture(engine, &list, name, {0, y, 0}, {kCardWidth, height}, "shop_card", kMapOrder + 2);
  Label(engine, card, name + "Title", {0, height / 2 - 0.6f, 0}, {kCardWidth - 1, 0.9f}, title,
        0.6f)
      .color = kInkColor;
  return card;
}

// The button starts without text; callers add a label as its child. The render field points at the
// button's own renderer, so a later change of sprite shows on the button itself.
ShopPurchaseButton& PurchaseButton(engine::Engine& engine, engine::GameObject& parent,
                                   const std::string& name, engine::Vec3 position,
                                   const std::string& sprite) {
  auto& button = Button<ShopPurchaseButton>(engine, &parent, name, position,
                                            {3.6f, 1.4f}, sprite, "", kMapLayer, kMapOrder + 4);
  button.render = button.GetComponent<engine::SpriteRenderer>();
  button.game_object().AddComponent<engine::Animator>();
  return button;
}

// Returns the count label rather than the holder, so that the caller can store it and the card can
// rewrite the number. The caption under it is not handed out and stays fixed.
engine::UIText& Amount(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                       engine::Vec3 position, const std::string& caption) {
  engine::GameObject& holder = engine.CreateObject(name, &parent);
  holder.transform().position = position;
  Label(engine, holder, name + "Caption", {0, -0.45f, 0}, {2.6f, 0.5f}, caption, 0.32f).color =
      kInkColor;
  auto& count = Label(engine, holder, name + "Count", {0, 0.15f, 0}, {2.6f, 0.7f}, "0", 0.5f);
  count.color = kInkColor;
  return count;
}

// Copies one offer into a card. The cards differ in amounts and price but share one bundle id and
// one popup, so the index keeps their object names apart, as in BoosterBundle0 and BoosterBundle1.
void BuildBoosterBundle(engine::Engine& engine, engine::GameObject& list, ShopScreenConroller& shop,
                        AreYouSureController& popup, const ShopContent::BoosterBundle& offer,
                        int index, float y) {
  engine::GameObject& card =
      Card(engine, list, "BoosterBundle" + std::to_string(index), y, 3.4f, offer.name);
  Picture(engine, &card, card.name() + "Thumbnail", {-4.6f, -0.2f, 0}, {2.2f, 2.2f},
          offer.thumbnail, kMapOrder + 3);
  auto& bundle = card.AddComponent<ShopBoosterBundle>();
  bundle.bundle_id = ShopBundleId::BoosterBundle;
  bundle.type = PurchaseButtonType::Gold;
  bundle.shop_screen_controller = &shop;
  bundle.arys_controller = &popup;
  bundle.bundle_thumbail = offer.thumbnail;
  bundle.quickshot_count = offer.quickshot_count;
  bundle.fullclip_count = offer.fullclip_count;
  bundle.blocknload_count = offer.blocknload_count;
  bundle.gold_price = offer.gold_price;
  // The captions differ from the field names: quickshot is shown as "Quick draw" and blocknload as
  // "Reload". The daily card uses the same pairs, so keep the two in step.
  bundle.quickshot_text = &Amount(engine, card, card.name() + "QuickDraw", {-2.4f, -0.4f, 0}, "Quick draw");
  bundle.fullclip_text = &Amount(engine, card, card.name() + "FullClip", {-0.4f, -0.4f, 0}, "Full clip");
  bundle.blocknload_text = &Amount(engine, card, card.name() + "Reload", {1.6f, -0.4f, 0}, "Reload");
  ShopPurchaseButton& button = PurchaseButton(engine, card, card.name() + "Purchase", {4.2f, -0.4f, 0}, "shop_gold");
  bundle.purchase_btn = &button;
  // The label is a child of the button and so moves and hides with it; its text is empty until the
  // card's price is written.
  bundle.price = &Label(engine, button.game_object(), card.name() + "Price", {0.3f, 0, 0},
                        {3.0f, 1.2f}, "", 0.55f);
}

// Builds the free daily card. It leaves price unset, unlike the booster and video cards, and its
// button carries a fixed "CLAIM" label instead.
void BuildDailyClaim(engine::Engine& engine, engine::GameObject& list, ShopScreenConroller& shop,
                     const ShopContent& content, float y) {
  engine::GameObject& card = Card(engine, list, "DailyClaim", y, 5.4f, "Daily gift");
  auto& claim = card.AddComponent<ShopDailyClaim>();
  claim.bundle_id = ShopBundleId::DailyClaim;
  claim.type = PurchaseButtonType::DailyClaim;
  claim.shop_screen_controller = &shop;
  claim.good_day_list = content.greetings;
  // Starts with no sprite name. The pictures it can take are in good_day_list, which may be empty,
  // since the content parser accepts an empty list.
  claim.good_day_message_render = Picture(engine, &card, "DailyGreeting", {-4.6f, 1.4f, 0},
                                          {1.6f, 1.6f}, "", kMapOrder + 3)
                                      .GetComponent<engine::SpriteRenderer>();
  // The pictures run from x = -4.8 for day 0 to -4.8 + 1.6 * 6 = 4.8 for day 6, centred on the
  // card. They are added in day order, so index 0 is Day1, and the count of 7 has to match the
  // tables in ShopDailyClaim.
  for (int day = 0; day < 7; ++day) {
    engine::GameObject& picture =
        Picture(engine, &card, "Day" + std::to_string(day + 1),
                {-4.8f + 1.6f * static_cast<float>(day), 0.5f, 0}, {1.2f, 1.2f}, "day_unclaimed",
                kMapOrder + 3);
    Label(engine, picture, "DayNumber", {0, 0, 0}, {1.2f, 1.2f}, std::to_string(day + 1), 0.45f)
        .color = kInkColor;
    claim.day_counter_render_list.emplace_back(picture.GetComponent<engine::SpriteRenderer>());
  }
  claim.gold_text = &Amount(engine, card, "DailyGold", {-4.6f, -1.4f, 0}, "Gold");
  claim.quickshot_text = &Amount(engine, card, "DailyQuickDraw", {-2.6f, -1.4f, 0}, "Quick draw");
  claim.fullclip_text = &Amount(engine, card, "DailyFullClip", {-0.6f, -1.4f, 0}, "Full clip");
  claim.blocknload_text = &Amount(engine, card, "DailyReload", {1.4f, -1.4f, 0}, "Reload");
  // The claim button and the claimed text hang under separate parents at the same spot, so that
  // either can be shown or hidden as a whole. Both are left active here, and the choice between
  // them is left to the card.
  engine::GameObject& claim_panel = engine.CreateObject("DailyClaimPanel", &card);
  ShopPurchaseButton& button = PurchaseButton(engine, claim_panel, "DailyClaimPurchase", {4.2f, -1.4f, 0}, "shop_daily_claim");
  Label(engine, button.game_object(), "DailyClaimLabel", {0, 0, 0}, {3.4f, 1.2f}, "CLAIM", 0.55f);
  claim.purchase_btn = &button;
  claim.daily_claim_obj = &claim_panel;
  engine::GameObject& claimed_panel = engine.CreateObject("DailyClaimedPanel", &card);
  Label(engine, claimed_panel, "DailyClaimedText", {4.2f, -1.4f, 0}, {3.6f, 1.4f},
        "Come back\ntomorrow", 0.4f)
      .color = kInkColor;
  claim.claimed_display_obj = &claimed_panel;
}

void BuildVideoLoot(engine::Engine& engine, engine::GameObject& list, ShopScreenConroller& shop,
                    float y) {
  engine::GameObject& card = Card(engine, list, "VideoLoot", y, 3.4f, "Loot for a video");
  Picture(engine, &card, "VideoLootSack", {-4.6f, -0.2f, 0}, {2.2f, 2.2f}, "loot_sack", kMapOrder + 3);
  Label(engine, card, "VideoLootText", {-0.8f, -0.3f, 0}, {5.4f, 1.6f},
        "Gold and maybe boosters,\nonce every 15 minutes", 0.38f)
      .color = kInkColor;
  auto& loot = card.AddComponent<ShopRVLootBundle>();
  loot.bundle_id = ShopBundleId::RVLoot;
  loot.type = PurchaseButtonType::RV;
  loot.shop_screen_controller = &shop;
  ShopPurchaseButton& button = PurchaseButton(engine, card, "VideoLootPurchase", {4.2f, -0.4f, 0}, "shop_rv");
  button.no_ads_sprite = &Picture(engine, &button.game_object(), "VideoLootBadge", {1.4f, 0.6f, 0},
                                  {0.6f, 0.6f}, "shop_no_ads_badge", kMapOrder + 5);
  loot.purchase_btn = &button;
  // On this card the price field holds the countdown label, so whatever writes to price writes
  // over the countdown.
  loot.price = &Label(engine, button.game_object(), "VideoLootCountdown", {0, 0, 0},
                      {3.4f, 1.2f}, "", 0.55f);
}

// This card has no ShopBundle component, so it has no bundle id, price or grant; its button class
// alone handles the press.
void BuildSkinsCard(engine::Engine& engine, engine::GameObject& list, float y) {
  engine::GameObject& card = Card(engine, list, "SkinsCard", y, 3.4f, "Skins");
  Label(engine, card, "SkinsCardText", {-1.2f, -0.3f, 0}, {6.8f, 1.6f},
        "Guns, bullets and shields:\nsome for gold, some for deeds", 0.38f)
      .color = kInkColor;
  Button<ShopSkinsCardButton>(engine, &card, "SkinsCardButton", {4.2f, -0.4f, 0}, {3.6f, 1.4f},
                              "shop_claim", "OPEN", kMapLayer, kMapOrder + 4);
}

// The popup has a single picture and a single price label, so it can show one offer at a time.
AreYouSureController& BuildAreYouSure(engine::Engine& engine, engine::GameObject& screen) {
  engine::GameObject& popup = engine.CreateObject("AreYouSurePopup", &screen);
  engine::GameObject& ui = Picture(engine, &popup, "AreYouSureUi", {0, 0, 0}, {10, 8},
                                   "popup_panel", kShopPopupOrder);
  ui.AddComponent<engine::BoxCollider2D>().size = {10, 8};
  // The panel is itself a button on the popup layer with a 10 by 8 collider, so a touch between
  // the two answers lands on the panel and not on a card behind it.
  ui.AddComponent<CustomButton>().ui_layer = kShopPopupLayer;
  Label(engine, ui, "AreYouSureTitle", {0, 2.8f, 0}, {9, 1.2f}, "Buy this bundle?", 0.7f);
  auto& controller = popup.AddComponent<AreYouSureController>();
  controller.ui_gameObject = &ui;
  controller.bundle_sprite_renderer =
      Picture(engine, &ui, "AreYouSureBundle", {0, 0.6f, 0}, {2.6f, 2.6f}, "", kShopPopupOrder + 1)
          .GetComponent<engine::SpriteRenderer>();
  auto& yes = Button<CustomButton>(engine, &ui, "AreYouSureYes", {1.8f, -2.4f, 0}, {3.2f, 1.5f},
                                   "shop_price", "", kShopPopupLayer, kShopPopupOrder + 1);
  controller.yes_btn = &yes;
  controller.yes_button_sprite = yes.GetComponent<engine::SpriteRenderer>();
  controller.accept_price =
      &Label(engine, yes.game_object(), "AreYouSurePrice", {0.3f, 0, 0}, {2.8f, 1.3f}, "", 0.55f);
  controller.no_btn = &Button<CustomButton>(engine, &ui, "AreYouSureNo", {-1.8f, -2.4f, 0},
                                            {3.2f, 1.5f}, "exit_button", "NO", kShopPopupLayer,
                                            kShopPopupOrder + 1);
  // Hidden only once its parts are wired; the caller receives the controller of an inactive
  // object.
  popup.SetActive(false);
  return controller;
}

// The presentation's dialog, answering taps above the rest of the map.
void BuildPresentationDialog(engine::GameObject& object) {
  BuildRewardDialog(object);
  if (auto* box = object.GetComponent<TextBoxController>(); box != nullptr && box->all_screen_button) {
    // The button woke on a live object and listens on its first layer until moved.
    box->all_screen_button->ui_layer = kPresentationLayer;
    box->all_screen_button->UpdateIdLayer(kPresentationLayer);
  }
}

// Returns a recipe, not an object: a run adds the sprite to the object it is given and schedules
// that object's destruction after the given life. The values are captured by copy because the
// recipe runs after this call has returned. Offset 8 draws the effect over the box at 4 and the
// buttons at 6.
engine::Template Effect(const std::string& sprite, float size, double life) {
  return [sprite, size, life](engine::GameObject& object) {
    AddSprite(object, {.sprite = sprite, .size = {size, size}, .sorting_order = kPresentationOrder + 8});
    object.engine().Destroy(object, life);
  };
}

// Builds the box opening as an inactive child of the presentation root and finally hands its
// controller to the presentation, which has no other reference to it.
void BuildBoxOpening(engine::GameObject& root, UnlockReceiveSceneController& presentation,
                     const LootLooks& looks) {
  engine::Engine& engine = root.engine();
  engine::GameObject& object = engine.CreateObject("ShopOpenPurchaseMode", &root);
  auto& mode = object.AddComponent<ShopOpenPurchaseMode>();
  mode.anim = &object.AddComponent<engine::Animator>();
  mode.purchase_render = Picture(engine, &object, "PurchaseBox", {0, 2.0f, 0}, {4.0f, 4.0f},
                                 "shop_box", kPresentationOrder + 4)
                             .GetComponent<engine::SpriteRenderer>();
  mode.dust_explosion = Effect("loot_shine", 3.0f, 0.6);
  mode.explosion_pr = Effect("explosion_small", 4.0f, 0.8);
  mode.explosion_pr_small = Effect("explosion_small", 1.4f, 0.4);
  // Both buttons made here share one position, so they start inactive and should be shown one at a
  // time.
  const auto loot_button = [&](const char* name, const std::string& sprite, const char* text) {
    auto& button = Button<LootModeButton>(engine, &object, name, {0, -6.6f, 0}, {3.6f, 2.0f},
                                          sprite, text, kPresentationLayer, kPresentationOrder + 6);
    button.game_object().AddComponent<engine::Animator>();
    button.sprite_renderer = button.GetComponent<engine::SpriteRenderer>();
    button.game_object().SetActive(false);
    return engine::Ref<LootModeButton>(button);
  };
  mode.open_loot_button = loot_button("OpenBoxButton", "button_shoot", "OPEN");
  mode.button_exit = loot_button("CollectButton", looks.collect, "");
  mode.loot_indication_controller = &AddLootIndication(engine, object, {0, 2.0f, 0}, looks);
  engine::GameObject& boosters = engine.CreateObject("BoosterCounters", &object);
  boosters.transform().position = {0, 7.6f, 0};
  mode.quickshot_count_text = &Label(engine, boosters, "QuickDrawCounter", {-3.0f, 0, 0}, {2.4f, 1}, "0", 0.6f);
  mode.fullclip_count_text = &Label(engine, boosters, "FullClipCounter", {0, 0, 0}, {2.4f, 1}, "0", 0.6f);
  mode.blocknload_count_text = &Label(engine, boosters, "ReloadCounter", {3.0f, 0, 0}, {2.4f, 1}, "0", 0.6f);
  mode.booster_counter_obj = &boosters;
  engine::GameObject& gold = Picture(engine, &object, "GoldCounterPanel", {0, 9.0f, 0}, {1, 1},
                                     "gold_coin", kPresentationOrder + 5);
  mode.gold_counter = &Label(engine, gold, "GoldCounter", {1.8f, 0, 0}, {3, 1}, "0", 0.7f);
  mode.gold_counter_obj = &gold;
  // The box mode and the loot indication refer to the same gold panel, so hiding or moving it
  // through one affects the other.
  mode.loot_indication_controller->gold_counter = &gold;
  object.SetActive(false);
  presentation.shop_purchase_mode_controller = &mode;
}

}  // namespace

// The looks are copied into the returned function, which outlives this call. Each run builds a
// separate tree under the root it is given.
engine::Template PresentationTemplate(const LootLooks& looks) {
  return [looks](engine::GameObject& root) {
    engine::Engine& engine = root.engine();
    auto& group = root.AddComponent<engine::SortingGroup>();
    // The group places the tree on the highlight layer. Inside it the offsets rise from the
    // background at 0 through the booster back at 2 and the item at 3 to the box at 4 and its
    // buttons at 6.
    group.sorting_layer = kHighlightLayer;
    group.sorting_order = kPresentationOrder;
    // Nothing under the presentation takes a touch while it plays.
    root.AddComponent<engine::BoxCollider2D>().size = {kScreenWidth * 3, kScreenHeight * 3};
    root.AddComponent<CustomButton>().ui_layer = kPresentationLayer;
    root.AddComponent<engine::Animator>();
    engine::GameObject& background = Picture(engine, &root, "PresentationBackground", {0, 0, 0},
                                             {kScreenWidth, kScreenHeight}, looks.background,
                                             kPresentationOrder);
    engine::GameObject& item = Picture(engine, &root, "UnlockedItem", {0, 2.0f, 0}, {3.0f, 3.0f},
                                       "", kPresentationOrder + 3);
    engine::GameObject& back = Picture(engine, &root, "BoosterBack", {0, 2.0f, 0}, {3.4f, 3.4f},
                                       looks.skin_back, kPresentationOrder + 2);
    auto& presentation = root.AddComponent<UnlockReceiveSceneController>();
    presentation.unlocked_item = item.GetComponent<engine::SpriteRenderer>();
    presentation.booster_back = &back;
    presentation.name_skin = &Label(engine, root, "SkinName", {0, 5.2f, 0}, {11, 1.2f}, "", 0.8f);
    presentation.background_obj = &background;
    // Passes the function itself, not its result, so no dialog exists until this template is run.
    // The three effects below are templates too.
    presentation.tutorial_text_box = BuildPresentationDialog;
    presentation.burst_pr = Effect("loot_shine", 2.0f, 0.6);
    presentation.explotion_pr = Effect("explosion_small", 3.0f, 0.8);
    presentation.loop_pr = Effect("loot_glow", 3.4f, 3.0);
    // Needs the presentation component made above, because it stores the box controller in it.
    BuildBoxOpening(root, presentation, looks);
  };
}

// The controller keeps a reference to the transition, whereas the cards copy their amounts from
// the content and the template copies the looks.
ShopScreenConroller& BuildShopScreen(engine::Engine& engine, SliceTransitionController& transition,
                                     const ShopContent& content, const LootLooks& looks) {
  engine::GameObject& screen = engine.CreateObject("ShopScreen");
  Picture(engine, &screen, "ShopBackground", {0, 0, 0}, {kScreenWidth, kScreenHeight},
          "menu_background", kMapOrder - 10);
  // Covers the cards that scroll up under the tab row.
  engine::GameObject& header = Picture(engine, &screen, "ShopHeader", {0, 9.9f, 0},
                                       {kScreenWidth, 3.2f}, "menu_background", kMapOrder + 7);
  Label(engine, header, "ShopTitle", {0, 0.4f, 0}, {6, 1.2f}, "Shop", 0.9f);
  engine::GameObject& coin = Picture(engine, &header, "GoldCountDisplay", {-5.2f, 0.4f, 0},
                                     {0.9f, 0.9f}, "gold_coin", kMapOrder + 8);
  auto& gold = coin.AddComponent<GoldCountDisplay>();
  gold.sprite = &coin;
  gold.gold_count_text = &Label(engine, coin, "GoldCount", {1.5f, 0, 0}, {2.4f, 0.9f}, "0", 0.6f);

  auto& shop = screen.AddComponent<ShopScreenConroller>();
  shop.slice_transition = &transition;
  shop.unlock_screen_prefab = PresentationTemplate(looks);
  AreYouSureController& popup = BuildAreYouSure(engine, screen);

  // The list of cards, dragged up and down under the tab row.
  engine::GameObject& area = engine.CreateObject("ShopListArea", &screen);
  // The area spans -0.5 - 8.1 = -8.6 to -0.5 + 8.1 = 7.6, the lower edge of the tab row. It is a
  // separate object from the list it scrolls, so the touch zone stays put while the cards travel.
  area.transform().position = {0, -0.5f, 0};
  area.AddComponent<engine::BoxCollider2D>().size = {kScreenWidth, 16.2f};
  auto& scroll = area.AddComponent<CustomVerticalScroll>();
  scroll.ui_layer = kMapLayer;
  engine::GameObject& list = engine.CreateObject("ShopList", &screen);
  scroll.scrolled_object = &list;
  // Places a marker in the list, so it scrolls with the cards. With the marker at 7.6, its 0.9
  // high title reaches from 7.55 down to 6.65, just under the tab row.
  const auto anchor = [&](const char* name, const char* title, float y) {
    engine::GameObject& object = engine.CreateObject(name, &list);
    object.transform().position = {0, y, 0};
    Label(engine, object, std::string(name) + "Title", {0, -0.5f, 0}, {10, 0.9f}, title, 0.6f);
    return engine::Ref<engine::GameObject>(object);
  };
  auto& scroll_list = list.AddComponent<ShopScrollList>();
  scroll_list.bundle_list_container = &list;
  scroll_list.shop_tab_buttons_y_lowest = kTabRowLowest;
  // The first marker starts at the tab row's edge, so the bundles section is in place before the
  // list has moved.
  float y = kTabRowLowest;
  scroll_list.bundles_scroll_to = anchor("BundlesSection", "Booster bundles", y);
  // A 3.4 high card centred 2.9 below a marker has its top 2.9 - 1.7 = 1.2 below it, clear of the
  // title, which ends at 0.95.
  y -= 2.9f;
  int index = 0;
  for (const ShopContent::BoosterBundle& offer : content.booster_bundles) {
    BuildBoosterBundle(engine, list, shop, popup, offer, index++, y);
    // The step is the 3.4 card height plus a gap of 0.4.
    y -= 3.8f;
  }
  // The loop has already stepped past the last card, so part of that step is taken back. With two
  // offers the cards stand at 4.7 and 0.9, y leaves the loop at -2.9 and this marker lands at
  // -1.9; the list must rise by 9.5 to bring it to 7.6.
  y += 1.0f;
  scroll_list.gold_scroll_to = anchor("GoldSection", "Free gold", y);
  // The daily card is 5.4 high, so 3.9 gives the same clearance as above: 3.9 - 2.7 = 1.2. These
  // steps are not computed from the card heights and must be changed with them.
  y -= 3.9f;
  BuildDailyClaim(engine, list, shop, content, y);
  // Half of each card, 2.7 + 1.7 = 4.4, plus a gap of 0.2.
  y -= 4.6f;
  BuildVideoLoot(engine, list, shop, y);
  y -= 2.9f;
  scroll_list.skin_scroll_to = anchor("SkinsSection", "Skins", y);
  y -= 2.9f;
  BuildSkinsCard(engine, list, y);

  // The row spans 7.6 to 9.2 and the header begins at 8.3, so they overlap and leave no gap where
  // scrolled cards could show. Offset 8 puts the row over the header's 7.
  engine::GameObject& row = Picture(engine, &screen, "ShopTabRow", {0, kTabRowY, 0},
                                    {kScreenWidth, kTabRowHeight}, "shop_tab_row", kMapOrder + 8);
  auto& row_bounds = row.AddComponent<engine::BoxCollider2D>();
  row_bounds.size = {kScreenWidth, kTabRowHeight + 3.2f};
  // Draws nothing and only lends its box to the list. It spans -11.2 to -8.6, so it begins where
  // the list area ends.
  engine::GameObject& bar_overlay = engine.CreateObject("ShopTabBarOverlay", &screen);
  bar_overlay.transform().position = {0, -9.9f, 0};
  auto& bar_bounds = bar_overlay.AddComponent<engine::BoxCollider2D>();
  bar_bounds.size = {kScreenWidth, 2.6f};
  scroll_list.unclickable_bounds = {&row_bounds, &bar_bounds};
  // The tabs are 4.0 wide and stand 4.25 apart, which leaves 0.25 between neighbours.
  const auto tab = [&](const char* name, const char* text, float x) {
    auto& button = Button<ShopTabButton>(engine, &row, name, {x, 0, 0}, {4.0f, 1.3f}, "shop_tab",
                                         text, kMapLayer, kMapOrder + 9);
    button.sprite_renderer = button.GetComponent<engine::SpriteRenderer>();
    button.button_animator = &button.game_object().AddComponent<engine::Animator>();
    return engine::Ref<ShopTabButton>(button);
  };
  auto& tabs = row.AddComponent<ShopTabController>();
  tabs.skins_button = tab("ShopSkinsTab", "SKINS", -4.25f);
  tabs.gold_button = tab("ShopGoldTab", "GOLD", 0);
  tabs.bundles_button = tab("ShopBundlesTab", "BUNDLES", 4.25f);
  // Copies the reference set just above, so it has to come after the bundles tab is made. That
  // tab's section is also the one in place at the start.
  tabs.default_selected = tabs.bundles_button;
  tabs.shop_scroll_list = &scroll_list;
  tabs.scroll_list = &list;
  // Comes last, so the whole tree is built under an active screen and then hidden until something
  // activates it.
  screen.SetActive(false);
  return shop;
}

}  // namespace corvane
