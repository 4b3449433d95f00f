/*
 * Shows the skins and lets the player unlock, claim, equip and try them. Each tile draws its state
 * from ActionSkinDataProvider and reacts to claim and gold events. The screen keeps one selected
 * tile, which decides what the equip button shows and does. A press runs OnEquip, which unlocks a
 * locked skin in that skin's own way, and ClaimOrEquip then claims it with a reveal or, if already
 * claimed, equips it. Practice mode is a side state whose two test buttons are hooked up on
 * entering and unhooked on leaving.
 */
#include "front/skins_screen.h"

#include <exception>

#include "economy/gold_controller.h"
#include "economy/loot_grant.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/unlock_receive.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "front/menu_shell.h"
#include "front/settings_menu.h"
#include "front/shop_screen.h"

namespace corvane {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
// Where the practice shots land: the dummy.
constexpr engine::Vec3 kPracticeTarget{0, 2.5f, 0};
// Milliseconds, as GoTo takes them; the waits and cooldowns below are in seconds.
constexpr double kPracticeShotMs = 250;

// Null when the scene has no provider, so callers check the result.
ActionSkinDataProvider* Skins(const engine::Engine& engine) {
  return Find<ActionSkinDataProvider>(engine);
}

}  // namespace

// ---- SkinPrefabDisplay ----

void SkinPrefabDisplay::Awake() {
  if (!tile_animator) tile_animator = GetComponent<engine::Animator>();
  // The static part comes first: it copies the two icons that the dynamic part then puts on the
  // tile.
  SetStaticSkinData();
  SetDynamicSkinData(true);
  // The listeners hold a Ref and test it, because the provider and the gold controller may still
  // raise events once the tile is gone.
  const engine::Ref<SkinPrefabDisplay> self(this);
  if (ActionSkinDataProvider* skins = Skins(engine())) {
    claim_listener_ = skins->skin_claim_event.Add([self] {
      if (self) self->OnClaimSkinEvent();
    });
  }
  if (auto* gold = Find<GoldController>(engine())) {
    gold_listener_ = gold->gold_changed_event.Add([self] {
      if (self) self->EvaluateSkinBuyable();
    });
  }
  // Runs last, so on a gold skin the glow ends up meaning "affordable and not yet claimed".
  EvaluateSkinBuyable();
}

// Looks the event owners up again instead of keeping pointers, since either may have been
// destroyed before the tile.
void SkinPrefabDisplay::OnDestroy() {
  if (claim_listener_) {
    if (ActionSkinDataProvider* skins = Skins(engine())) skins->skin_claim_event.Remove(*claim_listener_);
  }
  if (gold_listener_) {
    if (auto* gold = Find<GoldController>(engine())) gold->gold_changed_event.Remove(*gold_listener_);
  }
  claim_listener_.reset();
  gold_listener_.reset();
}

// Null when the provider or the type is missing. The data belongs to the provider and is fetched
// anew on each call, so a tile sees the current state.
const ActionSkinData* SkinPrefabDisplay::GetSkinData() const {
  const ActionSkinDataProvider* skins = Skins(engine());
  return skins != nullptr ? skins->GetActionSkinData(action_skin_type) : nullptr;
}

void SkinPrefabDisplay::SetStaticSkinData() {
  const ActionSkinData* skin = GetSkinData();
  if (skin == nullptr) return;
  icon_original = skin->original;
  icon_locked = skin->lockedframe;
  if (!back_icon) return;
  // Reset first, because only Load mirrors the back picture and this method runs again on claim
  // events.
  back_icon->flip_x = false;
  switch (skin->action_type) {
    case EncounterAction::Shoot:
      back_icon->sprite = back_shoot;
      break;
    case EncounterAction::Load:
      back_icon->sprite = back_load;
      back_icon->flip_x = true;
      break;
    default:
      back_icon->sprite = back_shield;
      break;
  }
}

// Draws one of three states: locked, claimed, or unlocked and waiting for its claim. With
// first_time false the waiting state is left as it is, so its "ReadyToClaim" trigger does not fire
// again; locked and claimed tiles are redrawn either way.
void SkinPrefabDisplay::SetDynamicSkinData(bool first_time) {
  const ActionSkinData* skin = GetSkinData();
  if (skin == nullptr) return;
  is_unlocked = skin->IsUnlocked();
  is_claimed = skin->IsClaimed();
  if (!is_unlocked) {
    DisplayLockedState();
  } else if (is_claimed) {
    DisplayUnlockedState();
    if (unlock_particle) unlock_particle->SetActive(false);
    if (tile_animator) tile_animator->SetTrigger("Claimed");
  } else if (first_time) {
    // A skin that is unlocked but not claimed keeps the locked look, and the glow is what tells it
    // apart.
    DisplayLockedState();
    if (tile_animator) tile_animator->SetTrigger("ReadyToClaim");
    if (unlock_particle) unlock_particle->SetActive(true);
  }
}

void SkinPrefabDisplay::DisplayUnlockedState() {
  if (icon_render) {
    icon_render->sprite = icon_original;
    icon_render->color = kWhite;
  }
  if (back_icon) back_icon->color = kWhite;
  if (lock_obj) lock_obj->SetActive(false);
  // The badge says how to get the skin, so it is emptied once the skin is owned.
  if (unlock_type_obj) unlock_type_obj->sprite.clear();
}

// Greys the tile, blackens the locked icon and sets the badge for the skin's way of unlocking.
// Without skin data the badge is left alone.
void SkinPrefabDisplay::DisplayLockedState() {
  if (back_icon) back_icon->color = kGrey;
  if (icon_render) {
    icon_render->sprite = icon_locked;
    icon_render->color = kBlack;
  }
  const ActionSkinData* skin = GetSkinData();
  if (!unlock_type_obj || skin == nullptr) return;
  switch (skin->skin_unlock_type) {
    case SkinUnlockType::Rv:
      unlock_type_obj->sprite = unlock_type_rv;
      break;
    case SkinUnlockType::Gold:
      unlock_type_obj->sprite = unlock_type_gold;
      break;
    case SkinUnlockType::LootDrop:
      unlock_type_obj->sprite = unlock_loot_drop;
      break;
    case SkinUnlockType::Twitter:
      unlock_type_obj->sprite = unlock_type_twitter;
      break;
    case SkinUnlockType::Discord:
      unlock_type_obj->sprite = unlock_type_discord;
      break;
    default:
      // Pondwick and NoAds end here too: they have pictures for the equip button but no badge.
      unlock_type_obj->sprite.clear();
      break;
  }
}

// Touches only gold skins; the glow of the others is left to SetDynamicSkinData. Without a gold
// controller nothing counts as affordable and the glow goes off.
void SkinPrefabDisplay::EvaluateSkinBuyable() {
  const ActionSkinData* skin = GetSkinData();
  if (skin == nullptr || skin->skin_unlock_type != SkinUnlockType::Gold || !unlock_particle) return;
  const auto* gold = Find<GoldController>(engine());
  unlock_particle->SetActive(gold != nullptr && gold->CanPurchase(skin->gold_cost) && !skin->IsClaimed());
}

void SkinPrefabDisplay::OnClaimSkinEvent() {
  const ActionSkinDataProvider* skins = Skins(engine());
  // With nothing left to claim, no tile is redrawn here; SkinUnlockTransition refreshes the
  // selected tile itself.
  if (skins == nullptr || !skins->HasUnclaimedSkins()) return;
  SetStaticSkinData();
  SetDynamicSkinData(true);
}

void SkinPrefabDisplay::DisplaySelectedOutline(bool on) {
  if (selected_outline) selected_outline->SetActive(on);
  if (tile_animator) tile_animator->SetBool("Selected", on);
}

void SkinPrefabDisplay::SetEquippedIndication(bool on) {
  if (equiped_obj) equiped_obj->SetActive(on);
}

void SkinPrefabDisplay::PlayEquipedAnimation() {
  if (tile_animator) tile_animator->SetTrigger("Equiped");
  if (equipe_particle) engine().Instantiate(equipe_particle, game_object());
}

// ---- SkinSelectScreen ----

void SkinSelectScreen::Listen(const engine::Ref<CustomButton>& button, CustomButtonClickEvent& event,
                              std::function<void()> handler) {
  // Wraps a handler without arguments to fit the event and records how to remove it. The stored
  // event pointer points into the button, so it may be followed only while the button's Ref is
  // alive.
  const auto id = event.Add([handler = std::move(handler)](CustomButton&) { handler(); });
  listeners_.push_back({button, &event, id});
}

// Drops the screen's entries for one event. The predicate also does the removal, and std::erase_if
// asks it once per entry. An entry whose button is gone is erased without touching its event.
void SkinSelectScreen::Unlisten(CustomButtonClickEvent& event) {
  std::erase_if(listeners_, [&event](const Listener& listener) {
    if (listener.event != &event) return false;
    if (listener.button) event.Remove(listener.id);
    return true;
  });
}

// Hooks up the tiles and buttons, marks the equipped tiles and selects the starting one. The
// scene's references have to be set by then, since a button that is missing here is not hooked up
// later.
void SkinSelectScreen::Awake() {
  bool seen_swipe = false;
  // A failed read counts as not seen, so the hint is shown rather than lost.
  try {
    seen_swipe = GetHasSeenSwipeDataSerializer(engine()).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The swipe hint's flag could not be read: ") + error.what());
  }
  if (seen_swipe && swipe_indication) swipe_indication->SetActive(false);
  should_display_swipe = !seen_swipe;
  ActionSkinDataProvider* skins = Skins(engine());
  const std::vector<ActionSkinType> equipped =
      skins != nullptr ? skins->GetSelectedActionSkinList() : std::vector<ActionSkinType>{};
  const engine::Ref<SkinSelectScreen> self(this);
  const engine::GameObject& tiles = tiles_root ? *tiles_root : game_object();
  for (SkinPrefabDisplay* tile : tiles.GetComponentsInChildren<SkinPrefabDisplay>(true)) {
    const engine::Ref<SkinPrefabDisplay> held(tile);
    Listen(engine::Ref<CustomButton>(tile), tile->click_event, [self, held] {
      if (self && held) self->OnSkinSelect(*held);
    });
    Listen(engine::Ref<CustomButton>(tile), tile->double_click_event, [self, held] {
      // The scroll test comes first because a drag over the tiles can end in clicks.
      if (!self || !held || (self->scroll && self->scroll->scrolling)) return;
      self->OnSkinSelect(*held);
      const ActionSkinData* skin = held->GetSkinData();
      // OnSkinSelect may have refused the tile, so the selection is compared again. With the
      // claimed test, a double click can only equip: it does not buy, open a link or claim.
      if (self->selected_skin.get() == held.get() && skin != nullptr && skin->IsUnlocked() &&
          skin->IsClaimed()) {
        self->OnEquip();
      }
    });
    const bool is_equipped =
        std::find(equipped.begin(), equipped.end(), tile->action_skin_type) != equipped.end();
    tile->SetEquippedIndication(is_equipped);
    if (const ActionSkinData* skin = tile->GetSkinData(); is_equipped && skin != nullptr) {
      // Remembers which tile carries the equipped mark for each action, so the next equip can
      // clear it. If two tiles match one action, the first is kept.
      selected_action_to_skin_display.try_emplace(skin->action_type, held);
    }
  }
  // Accepts Refs to different button types, skips those not set and routes the click to a member
  // function if the screen still lives.
  const auto listen = [&](const auto& button, void (SkinSelectScreen::*handler)()) {
    if (!button) return;
    Listen(engine::Ref<CustomButton>(button.get()), button->click_event, [self, handler] {
      if (SkinSelectScreen* live = self.get()) (live->*handler)();
    });
  };
  listen(exit_btn, &SkinSelectScreen::OnClickExitBtn);
  listen(equip_btn, &SkinSelectScreen::OnEquip);
  listen(info_panel_button, &SkinSelectScreen::OnClickInfoPanel);
  listen(info_button, &SkinSelectScreen::OnClickInfoPanel);
  listen(target_button, &SkinSelectScreen::TargetPractice);
  SetEquippedSkinsDisplay();
  // Goes through the normal selection so that outline, texts and button are all filled in. As no
  // tile is selected before it, no selection sound plays.
  if (selected_skin) {
    const engine::Ref<SkinPrefabDisplay> first = selected_skin;
    selected_skin.reset();
    OnSkinSelect(*first);
  }
  if (skins != nullptr) {
    // The selected skin can change state without being tapped, and the equip button then needs a
    // new picture.
    claim_listener_ = skins->skin_claim_event.Add([self] {
      SkinSelectScreen* live = self.get();
      if (live == nullptr || !live->selected_skin) return;
      if (const ActionSkinData* skin = live->selected_skin->GetSkinData()) live->EvaluateEquipButton(*skin);
    });
  }
}

void SkinSelectScreen::OnDestroy() {
  // The buttons may have been destroyed before the screen, so an event is reached only through a
  // live button.
  for (const Listener& listener : listeners_) {
    if (listener.button) listener.event->Remove(listener.id);
  }
  listeners_.clear();
  if (claim_listener_) {
    if (ActionSkinDataProvider* skins = Skins(engine())) skins->skin_claim_event.Remove(*claim_listener_);
  }
  claim_listener_.reset();
}

void SkinSelectScreen::Update() {
  // The hint goes once the list has moved by more than 2.0, a little less than one column of 2.4.
  if (should_display_swipe && scroll && scroll->GetScrolledDistance().x > 2.0f) {
    // Cleared before the routine starts, so the next frame does not start it again.
    should_display_swipe = false;
    GetHasSeenSwipeDataSerializer(engine()).SaveInBackground(true);
    StartRoutine(TurnOffSwipeIndication());
  }
}

// Waits as long as the clip lasts, then switches the hint off. The Ref is tested again because the
// hint may disappear during the wait.
engine::Routine SkinSelectScreen::TurnOffSwipeIndication() {
  if (swipe_indication) {
    if (auto* clips = swipe_indication->GetComponent<engine::ClipPlayer>()) clips->Play("Swipe_Dissapear");
  }
  co_await engine::WaitForSeconds{0.3};
  if (swipe_indication) swipe_indication->SetActive(false);
}

// Shows the unlock hint while display_quest is set, otherwise the description. The description
// also stands in when there is no provider.
void SkinSelectScreen::RefreshInfoText() {
  const ActionSkinData* skin = selected_skin ? selected_skin->GetSkinData() : nullptr;
  if (skin == nullptr || !info_text) return;
  const ActionSkinDataProvider* skins = Skins(engine());
  info_text->text = display_quest && skins != nullptr ? skins->GetQuestText(*skin) : skin->description_text;
  info_text->font_size = 0.23f;
}

// Makes a tile the selected one and fills the panels from its skin. Calling it for the tile
// already selected plays no sound and just refreshes, which SkinUnlockTransition uses to reveal
// the name after a claim. It does nothing while the list scrolls.
void SkinSelectScreen::OnSkinSelect(SkinPrefabDisplay& tile) {
  if (scroll && scroll->scrolling) return;
  tile.DisplaySelectedOutline(true);
  if (selected_skin && selected_skin.get() != &tile) {
    selected_skin->DisplaySelectedOutline(false);
    PlayUiSound(Find<AudioController>(engine()), AudioSourceType::ShopUI);
  }
  selected_skin = &tile;
  const ActionSkinData* skin = tile.GetSkinData();
  if (skin == nullptr) return;
  // Comes before the text, because for an unclaimed skin it switches display_quest on.
  EvaluateEquipButton(*skin);
  const engine::Color tint = skin->action_type == EncounterAction::Shoot  ? shoot_color
                             : skin->action_type == EncounterAction::Load ? load_color
                                                                           : shield_color;
  if (info_panel) info_panel->color = tint;
  if (name_panel) name_panel->color = tint;
  RefreshInfoText();
  if (!name_text) return;
  if (skin->IsClaimed()) {
    name_text->text = skin->name;
    name_text->font_size = 0.3f;
  } else {
    name_text->text = "???";
    name_text->font_size = 0.5f;
    // Overrides the action's tint set above, so an unclaimed skin shows grey panels along with its
    // hidden name.
    if (info_panel) info_panel->color = kGrey;
    if (name_panel) name_panel->color = kGrey;
  }
}

// Picks the equip button's picture from the skin's state. A gold skin, for example, shows the gold
// picture while locked, the claim picture once bought and the equip picture once claimed.
void SkinSelectScreen::EvaluateEquipButton(const ActionSkinData& skin) {
  // Hidden first, or the badge of a video skin selected earlier would stay.
  if (no_ads_icon) no_ads_icon->SetActive(false);
  // An unclaimed skin always shows its hint. The flag is not set back for a claimed one, so the
  // choice carries over to the next tile.
  if (!skin.IsClaimed()) {
    display_quest = true;
    RefreshInfoText();
  }
  if (info_button) info_button->SetOn(display_quest);
  std::string picture = btn_quest_sprite;
  if (skin.IsUnlocked()) {
    picture = skin.IsClaimed() ? btn_equip_sprite : btn_claim_sprite;
  } else {
    switch (skin.skin_unlock_type) {
      case SkinUnlockType::Rv:
        picture = btn_rv_sprite;
        if (no_ads_icon) no_ads_icon->SetActive(true);
        break;
      case SkinUnlockType::Gold:
        picture = btn_gold_sprite;
        break;
      case SkinUnlockType::Twitter:
        picture = btn_twitter_sprite;
        break;
      case SkinUnlockType::Discord:
        picture = btn_discord_sprite;
        break;
      case SkinUnlockType::Pondwick:
        picture = btn_pondwick_sprite;
        break;
      case SkinUnlockType::NoAds:
        picture = btn_shop_sprite;
        break;
      // Ways without a picture of their own, such as LootDrop, keep the quest picture set above.
      default:
        break;
    }
  }
  if (equip_btn_render) equip_btn_render->sprite = picture;
}

// Takes a type and looks the skin up anew, because callers have often just unlocked it and the
// copy they hold still says locked.
void SkinSelectScreen::ClaimOrEquip(ActionSkinType type) {
  const ActionSkinDataProvider* skins = Skins(engine());
  const ActionSkinData* skin = skins != nullptr ? skins->GetActionSkinData(type) : nullptr;
  if (skin == nullptr) return;
  if (skin->IsClaimed()) {
    EquipSkinFromDisplay(*skin);
  } else {
    ClaimSkin(*skin);
  }
}

// Unlocks a skin for following a link. The link opens only if the stat was below 1 beforehand: at
// 0 the page opens and the skin is claimed, at 1 the skin is claimed without opening it again.
// Without a tracker the value counts as 0.
void SkinSelectScreen::UnlockByLink(const ActionSkinData& skin, StatType stat, const std::string& url) {
  ActionSkinDataProvider* skins = Skins(engine());
  float before = 0;
  // Has to be read before RaiseLinkStat, which would otherwise hide that this is the first time.
  if (const auto* stats = Find<StatTracker>(engine())) before = stats->GetValue(stat);
  const ActionSkinType type = skin.action_skin_type;
  // The stat rule may unlock the skin first; the unlock below then leaves it be, so SkinUnlock is
  // posted once.
  RaiseLinkStat(engine(), stat);
  if (skins != nullptr) skins->UnlockActionSkin(type);
  if (before < 1) OpenMenuLink(engine(), url);
  ClaimOrEquip(type);
}

void SkinSelectScreen::OnEquip() {
  const ActionSkinData* found = selected_skin ? selected_skin->GetSkinData() : nullptr;
  ActionSkinDataProvider* skins = Skins(engine());
  if (found == nullptr || skins == nullptr) return;
  // A copy, since the branches below change the provider's data while still reading the skin. It
  // keeps the old state, which is why they end in ClaimOrEquip with just the type.
  const ActionSkinData skin = *found;
  if (skin.IsUnlocked()) {
    ClaimOrEquip(skin.action_skin_type);
    return;
  }
  switch (skin.skin_unlock_type) {
    case SkinUnlockType::Gold: {
      // The price and the skin in one deal, so a stop between them never takes the gold alone.
      LootGrantJournal::ShopDeal deal;
      deal.price = skin.gold_cost;
      deal.skin = skin.action_skin_type;
      // On failure nothing is unlocked or claimed. On success no UnlockActionSkin follows, unlike
      // in the other branches, because the deal carries the skin.
      if (!LootGrantJournal::Settle(engine(), deal)) return;
      ClaimOrEquip(skin.action_skin_type);
      return;
    }
    case SkinUnlockType::NoAds:
      // Only leads to the shop; the skin stays locked here.
      if (auto* shell = Find<MenuNavigationController>(engine())) shell->ShopButtonClicked();
      return;
    case SkinUnlockType::Rv: {
      auto* ads = Find<IronsourceControllerInterface>(engine());
      if (ads == nullptr) return;
      // The reward arrives later, when the screen may be gone or another tile selected. The
      // callback therefore holds a Ref and the type asked for, and does not read the selection.
      const engine::Ref<SkinSelectScreen> self(this);
      const ActionSkinType type = skin.action_skin_type;
      ads->ShowRewardedVideoIfAvailable(
          "Skin",
          [self, type] {
            if (self) self->RvSkinUnlockRoutine(type);
          },
          nullptr);
      return;
    }
    case SkinUnlockType::Pondwick:
      OpenMenuLink(engine(), links.other_store_page);
      skins->UnlockActionSkin(skin.action_skin_type);
      ClaimOrEquip(skin.action_skin_type);
      return;
    case SkinUnlockType::Discord:
      UnlockByLink(skin, StatType::JoinDiscord, links.chat_invite);
      return;
    case SkinUnlockType::Twitter:
      UnlockByLink(skin, StatType::FollowOnTwitter, links.follow_page);
      return;
    // The remaining ways, LootDrop among them, are met elsewhere in the game, so the press does
    // nothing until the skin is unlocked.
    default:
      return;
  }
}

// Ends a watched video: it unlocks the skin, then reads it anew and claims it. If the skin was
// already claimed by then, it stops there and does not equip it.
void SkinSelectScreen::RvSkinUnlockRoutine(ActionSkinType type) {
  ActionSkinDataProvider* skins = Skins(engine());
  if (skins == nullptr) return;
  skins->UnlockActionSkin(type);
  const ActionSkinData* skin = skins->GetActionSkinData(type);
  if (skin != nullptr && !skin->IsClaimed()) ClaimSkin(*skin);
}

// The claim is made before the reveal, so the presentation only shows what is already granted.
// SetupForSkinClaim has to precede the routine, which creates the presentation that shows this
// skin.
void SkinSelectScreen::ClaimSkin(const ActionSkinData& skin) {
  ActionSkinDataProvider* skins = Skins(engine());
  if (skins == nullptr) return;
  skins->ClaimActionSkin(skin.action_skin_type);
  UnlockReceiveSceneController::SetupForSkinClaim(engine(), skin.action_skin_type);
  StartRoutine(SkinUnlockTransition());
}

engine::Routine SkinSelectScreen::SkinUnlockTransition() {
  // As long as the cover takes to close, so taps cannot change the selection in between.
  if (auto* input = Find<InputController>(engine())) input->LockInputFor(1.0f);
  if (slice_transition) {
    slice_transition->PlayIntoTransition(true);
    co_await engine::WaitForSeconds{1.0};
  }
  // Raised once the screen is covered, so the tiles' redraw happens out of sight.
  if (ActionSkinDataProvider* skins = Skins(engine())) skins->EvaluateHasUnclaimedSkinsAndInvoke();
  if (SkinPrefabDisplay* tile = selected_skin.get()) {
    OnSkinSelect(*tile);
    tile->SetDynamicSkinData(false);
  }
  if (unlock_screen_prefab) {
    // Resumes only when the presentation has played and been removed; the theme is chosen anew
    // after that and the screen uncovered last.
    co_await PlayRewardPresentation(engine(), unlock_screen_prefab, "SkinReveal", true);
    if (auto* audio = Find<AudioController>(engine())) audio->ChangeThemeByScene();
  }
  if (slice_transition) slice_transition->PlayTransition(true);
}

// Equips the selected tile's skin. The action comes from the argument and the type from the tile,
// so the caller has to pass the selected tile's own skin.
void SkinSelectScreen::EquipSkinFromDisplay(const ActionSkinData& skin) {
  ActionSkinDataProvider* skins = Skins(engine());
  SkinPrefabDisplay* tile = selected_skin.get();
  if (skins == nullptr || tile == nullptr) return;
  PlayUiSound(Find<AudioController>(engine()), AudioSourceType::EquipSkin);
  skins->SetSelectedActionSkin(skin.action_type, tile->action_skin_type);
  // The old mark is cleared here and the new one set at the end, so equipping the tile that
  // already has the mark leaves it marked.
  if (auto found = selected_action_to_skin_display.find(skin.action_type);
      found != selected_action_to_skin_display.end() && found->second) {
    found->second->SetEquippedIndication(false);
  }
  selected_action_to_skin_display[skin.action_type] = tile;
  // Reads the choice back from the provider, so it has to follow SetSelectedActionSkin.
  SetEquippedSkinsDisplay();
  tile->PlayEquipedAnimation();
  tile->SetDynamicSkinData(false);
  tile->SetEquippedIndication(true);
}

void SkinSelectScreen::SetEquippedSkinsDisplay() {
  const ActionSkinDataProvider* skins = Skins(engine());
  if (skins == nullptr) return;
  const std::pair<engine::Ref<engine::SpriteRenderer>*, EncounterAction> displays[] = {
      {&shoot_action_display, EncounterAction::Shoot},
      {&load_action_display, EncounterAction::Load},
      {&shield_action_display, EncounterAction::Shield}};
  for (const auto& [display, action] : displays) {
    const ActionSkinData* skin = skins->GetSelectedActionSkinData(action);
    if (*display && skin != nullptr) (*display)->sprite = skin->original;
  }
}

// Switches a claimed skin between description and hint. For an unclaimed one the text does not
// change, as EvaluateEquipButton keeps it on the hint.
void SkinSelectScreen::OnClickInfoPanel() {
  const ActionSkinData* skin = selected_skin ? selected_skin->GetSkinData() : nullptr;
  if (skin == nullptr || !skin->IsClaimed()) {
    if (info_button) info_button->SetOn(!display_quest);
    return;
  }
  PlayUiSound(Find<AudioController>(engine()), AudioSourceType::SwitchDescription);
  if (info_panel_button) {
    if (engine::Animator* look = info_panel_button->GetCustomAnimator()) look->SetTrigger("Swap");
  }
  display_quest = !display_quest;
  StartRoutine(DelayPanelTextToAnimation());
}

// The flag has flipped already; the text follows 0.25 seconds later, during the panel's swap.
// Input is locked for the same time, so a second tap cannot flip the flag before the text has
// caught up.
engine::Routine SkinSelectScreen::DelayPanelTextToAnimation() {
  if (auto* input = Find<InputController>(engine())) input->LockInputFor(0.25f);
  co_await engine::WaitForSeconds{0.25};
  RefreshInfoText();
}

// In practice mode the first press only ends practice; the next one leaves for the map.
void SkinSelectScreen::OnClickExitBtn() {
  if (testing_particles) {
    LeavePracticeMode();
    return;
  }
  if (auto* audio = Find<AudioController>(engine())) audio->ChangeTheme(audio->GetSceneThemeByName(kMapTheme), 0);
  if (auto* shell = Find<MenuNavigationController>(engine())) shell->MapButtonClicked(false);
}

void SkinSelectScreen::TargetPractice() {
  if (testing_particles) {
    LeavePracticeMode();
    return;
  }
  // Set before the routine runs, so another press on the target button is taken as leaving and not
  // as a second entry.
  testing_particles = true;
  if (auto* audio = Find<AudioController>(engine())) audio->MuteTheme();
  PlayUiSound(Find<AudioController>(engine()), AudioSourceType::PiniataIn);
  StartRoutine(StartTestingGround());
}

engine::Routine SkinSelectScreen::StartTestingGround() {
  if (screen_animation) screen_animation->Play("enter_practice_mode");
  if (dummy) dummy->SetActive(true);
  // The test buttons are hooked up only after the entry clip's 0.3 seconds, so a tap during it
  // fires nothing.
  co_await engine::WaitForSeconds{0.3};
  const engine::Ref<SkinSelectScreen> self(this);
  if (test_shoot_btn) {
    Listen(test_shoot_btn, test_shoot_btn->click_event, [self] {
      if (self) self->TestshootBtn();
    });
  }
  if (test_sheild_btn) {
    Listen(test_sheild_btn, test_sheild_btn->click_event, [self] {
      if (self) self->TestShieldBtn();
    });
  }
}

// Leaving also sets the target toggle back, so the next press enters practice mode again.
void SkinSelectScreen::LeavePracticeMode() {
  if (auto* audio = Find<AudioController>(engine())) audio->ChangeTheme(audio->GetSceneThemeByName(kShopTheme), 0);
  if (screen_animation) screen_animation->Play("enter_idle");
  if (dummy) dummy->SetActive(false);
  // Entering hooks the test buttons up again, so without this each visit would add one more
  // listener to them.
  if (test_shoot_btn) Unlisten(test_shoot_btn->click_event);
  if (test_sheild_btn) Unlisten(test_sheild_btn->click_event);
  testing_particles = false;
  if (target_button) target_button->SetOn(false);
}

// Holds a flag down for a time. The pointer leads to a member of the screen, so the routine has to
// run on that same screen and not outlive it.
engine::Routine SkinSelectScreen::Cooldown(bool* flag, double seconds) {
  *flag = false;
  co_await engine::WaitForSeconds{seconds};
  *flag = true;
}

// Copies the template next to the original, under the same parent, and gives the copy a sprite.
// Returns null without a template or when the copy has no icon component, so a caller that uses
// the result has to test it.
ActionIndicationIcon* SkinSelectScreen::SpawnSkinParticle(const std::string& picture,
                                                          engine::Vec3 position) {
  const ActionIndicationIcon* original = skin_particle.get();
  if (original == nullptr) return nullptr;
  engine::GameObject& copy =
      engine().Instantiate(original->game_object(), original->game_object().parent());
  // In world coordinates, like the button positions and the target that callers pass.
  copy.set_world_position(position);
  auto* icon = copy.GetComponent<ActionIndicationIcon>();
  if (icon != nullptr) icon->SetActionSprite(picture);
  return icon;
}

void SkinSelectScreen::TestshootBtn() {
  if (!clickable_shoot_test) return;
  // Blocked here and not just in Cooldown, which starts only at the impact: the flight has to
  // count as well.
  clickable_shoot_test = false;
  const ActionSkinDataProvider* skins = Skins(engine());
  const ActionSkinData* shot = skins != nullptr ? skins->GetSelectedActionSkinData(EncounterAction::Shoot) : nullptr;
  // Stays 0 when no shot can be shown, and the impact then follows at once. That also brings the
  // button back, since TestShotImpact starts the cooldown.
  double impact_delay = 0;
  if (shot != nullptr) {
    PlayUiSound(Find<AudioController>(engine()), shot->skin_audio);
    const engine::Vec3 from =
        test_shoot_btn ? test_shoot_btn->game_object().world_position() : engine::Vec3{};
    if (ActionIndicationIcon* flying = SpawnSkinParticle(shot->particle, from)) {
      flying->GoTo(kPracticeTarget, kPracticeShotMs, 0);
      impact_delay = flying->GetParticleEndDelay();
    }
  }
  StartRoutine(TestShotImpact(impact_delay));
}

// The second half of a test shot: the Load skin supplies the picture and sound of the impact, the
// dummy reacts and the shoot button's cooldown begins.
engine::Routine SkinSelectScreen::TestShotImpact(double delay_seconds) {
  co_await engine::WaitForSeconds{delay_seconds};
  const ActionSkinDataProvider* skins = Skins(engine());
  if (const ActionSkinData* ammo =
          skins != nullptr ? skins->GetSelectedActionSkinData(EncounterAction::Load) : nullptr) {
    SpawnSkinParticle(ammo->particle, kPracticeTarget);
    PlayUiSound(Find<AudioController>(engine()), ammo->skin_audio);
  }
  // Counting from 0, six hits raise the counter to 6 and the seventh knocks the dummy out. That
  // hit blocks the button for 2.1 seconds instead of 0.3 and starts the count over.
  if (shoot_counter > 5) {
    if (dummy_animator) {
      dummy_animator->SetTrigger("HitDummy");
      dummy_animator->SetTrigger("Dead");
    }
    StartRoutine(Cooldown(&clickable_shoot_test, 2.1));
    PlayUiSound(Find<AudioController>(engine()), AudioSourceType::PiniataOut);
    shoot_counter = 0;
  } else {
    StartRoutine(Cooldown(&clickable_shoot_test, 0.3));
    if (dummy_animator) dummy_animator->SetTrigger("HitDummy");
    shoot_counter += 1;
  }
}

void SkinSelectScreen::TestShieldBtn() {
  if (!clickable_shield_test) return;
  // Nothing flies here, so the cooldown starts with the press, and it runs even when no shield
  // skin is found.
  StartRoutine(Cooldown(&clickable_shield_test, 0.5));
  const ActionSkinDataProvider* skins = Skins(engine());
  const ActionSkinData* shield = skins != nullptr ? skins->GetSelectedActionSkinData(EncounterAction::Shield) : nullptr;
  if (shield == nullptr) return;
  PlayUiSound(Find<AudioController>(engine()), shield->skin_audio);
  // The shield appears at its own button and not at the dummy.
  const engine::Vec3 at =
      test_sheild_btn ? test_sheild_btn->game_object().world_position() : engine::Vec3{};
  SpawnSkinParticle(shield->particle, at);
}

}  // namespace corvane
