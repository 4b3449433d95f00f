/*
 * Drives the menu's tab bar and the four screens behind it. A tab click reaches
 * MenuNavigationController, which at once updates the tabs and the music theme, then starts a
 * coroutine on MenuScreenController that plays the slice transition and activates the chosen
 * screen. Each NavigationTabs draws its own selected look, lock icon and notification dot, and
 * refreshes the dot when events from the shop, the skins or the PvP screen arrive. The same
 * controller also plays the animation that unlocks a tab and the short hints for tabs still
 * locked.
 */
#include "front/menu_shell.h"

#include <exception>

#include "campaign/generic_unlocks.h"
#include "campaign/onboarding_controller.h"
#include "duel/indication/action_indication_icon.h"
#include "engine/log.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "economy/skins/action_skin_data_provider.h"
#include "front/shop_rv_charge.h"
#include "front/shop_screen.h"

namespace corvane {
namespace {

constexpr const char* kSelectedParameter = "Selected";
constexpr const char* kEnterTrigger = "Enter";
constexpr const char* kExitTrigger = "Exit";

// A flag that cannot be read is logged and counts as false, so a damaged value does not stop the
// menu from starting.
bool ReadFlag(DataSerializer<bool> store) {
  try {
    return store.LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("A menu flag could not be read: ") + error.what());
    return false;
  }
}

void ChangeTheme(const engine::Ref<AudioController>& audio, const char* theme) {
  if (audio) audio->ChangeTheme(audio->GetSceneThemeByName(theme), 0);
}

// An empty reference is skipped, so callers need not check whether a screen, shade or hint was
// assigned.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// ---- MenuScreenController ----

void MenuScreenController::Awake() {
  // The screen the scene left active becomes the current one. If several are active, the last in
  // this table wins; if none is, active_screen keeps its previous value.
  const std::pair<const engine::Ref<engine::GameObject>*, ScreenType> screens[] = {
      {&wanted_levels_screen, ScreenType::WantedList},
      {&shop_screen_controller, ScreenType::Shop},
      {&multiplayer_screen, ScreenType::MultiPlayer},
      {&skin_selection, ScreenType::Skins}};
  for (const auto& [object, type] : screens) {
    if (*object && (*object)->active_self()) active_screen = type;
  }
}

// Sets all four screens on each call, so at most one stays active whatever was showing before.
void MenuScreenController::Show(ScreenType screen) {
  SetActive(wanted_levels_screen, screen == ScreenType::WantedList);
  SetActive(shop_screen_controller, screen == ScreenType::Shop);
  SetActive(multiplayer_screen, screen == ScreenType::MultiPlayer);
  SetActive(skin_selection, screen == ScreenType::Skins);
  active_screen = screen;
}

// Plays only the visual part of a change; the caller calls Show afterwards, also when this returns
// early. Going to the screen already active therefore skips the wait and shows it again at once,
// unless play_transition_on_same_screen is set. Without the intro the wait still takes place.
engine::Routine MenuScreenController::NavigationTransition(ScreenType screen, bool lock_input,
                                                           bool should_play_intro,
                                                           bool play_transition_on_same_screen) {
  if (screen == active_screen && !play_transition_on_same_screen) co_return;
  SliceTransitionController* transition = slice_transition.get();
  if (should_play_intro && transition != nullptr) transition->PlayIntoTransition(lock_input);
  co_await engine::WaitForSeconds{kTransitionSeconds};
  // Fetched again because the transition object may have been destroyed during the wait.
  if ((transition = slice_transition.get()) != nullptr) transition->PlayTransition(lock_input);
}

engine::Routine MenuScreenController::GoToWantedLevelsScreen(bool play_transition_on_same_screen) {
  co_await NavigationTransition(ScreenType::WantedList, true, true,
                                play_transition_on_same_screen);
  Show(ScreenType::WantedList);
}

engine::Routine MenuScreenController::GoToSkinScreen() {
  co_await NavigationTransition(ScreenType::Skins, true, true, false);
  Show(ScreenType::Skins);
}

engine::Routine MenuScreenController::GoToShopScreen() {
  co_await NavigationTransition(ScreenType::Shop, true, true, false);
  Show(ScreenType::Shop);
}

engine::Routine MenuScreenController::GoToMultiPlayerScreen(bool should_play_intro) {
  co_await NavigationTransition(ScreenType::MultiPlayer, true, should_play_intro, false);
  SetPvpActiveScreen();
}

// Switches without any transition. The event tells the Barn tab that the PvP screen has been
// visited, so its dot goes out.
void MenuScreenController::SetPvpActiveScreen() {
  Show(ScreenType::MultiPlayer);
  switch_to_pvp_screen_event.Invoke();
}

// ---- NavigationTabs ----

void NavigationTabs::Start() {
  CustomButton::Start();
  has_been_to_pvp = ReadFlag(GetHasBeenToPvpScreen(engine()));
  if (screen == ScreenNavigation::Barn && menu_screen_controller) {
    // The listener holds a checked reference instead of the raw pointer, so an event raised after
    // the tab is destroyed does nothing.
    const engine::Ref<NavigationTabs> self(this);
    pvp_listener_ = menu_screen_controller->switch_to_pvp_screen_event.Add([self] {
      if (NavigationTabs* live = self.get()) live->OnGoToBarn();
    });
  }
  ListenForDots();
  if (const OnboardingController* onboarding = Find<OnboardingController>(engine())) {
    const OnboardingStage stage = onboarding->GetCurrentStage();
    // Until onboarding reaches ShowTrait or Done, tabs other than Map start hidden. The shell may
    // bring some of them back in its own start.
    if (stage != OnboardingStage::ShowTrait && stage != OnboardingStage::Done &&
        screen != ScreenNavigation::Map) {
      HideAndLock();
    }
  }
  EvaluateState();
  PlayUiSound(audio_controller, AudioSourceType::MenuBoosterIn);
}

void NavigationTabs::OnDestroy() {
  if (pvp_listener_ && menu_screen_controller) {
    menu_screen_controller->switch_to_pvp_screen_event.Remove(*pvp_listener_);
  }
  pvp_listener_.reset();
  // The event lives on its owner; an owner already gone took its listeners with it.
  if (dot_listener_ && dot_owner_ && dot_event_ != nullptr) dot_event_->Remove(*dot_listener_);
  dot_listener_.reset();
}

// Picks the one event that can change this tab's dot. The owner is kept beside the raw event
// pointer, because OnDestroy may use that pointer only while the owner still exists. Other tabs,
// or a missing owner, get no listener.
void NavigationTabs::ListenForDots() {
  engine::Event<>* event = nullptr;
  if (screen == ScreenNavigation::Shop && menu_screen_controller &&
      menu_screen_controller->shop_screen_controller) {
    if (auto* shop = menu_screen_controller->shop_screen_controller->GetComponent<ShopScreenConroller>()) {
      event = &shop->on_bundle_receive_done_event;
      dot_owner_ = shop;
    }
  } else if (screen == ScreenNavigation::Skins) {
    if (auto* skins = Find<ActionSkinDataProvider>(engine())) {
      event = &skins->skin_claim_event;
      dot_owner_ = skins;
    }
  }
  if (event == nullptr) return;
  const engine::Ref<NavigationTabs> self(this);
  dot_event_ = event;
  dot_listener_ = event->Add([self] {
    if (NavigationTabs* live = self.get()) live->EvaluateState();
  });
}

// The cached value is set before the background save, so the dot disappears at once without
// waiting for storage.
void NavigationTabs::OnGoToBarn() {
  has_been_to_pvp = true;
  GetHasBeenToPvpScreen(engine()).SaveInBackground(true);
  EvaluatePvpNotification();
}

// Only plays the sound and, for a tab with a lock icon, shows a hint. Changing the screen is the
// work of the listeners the shell adds to the click event.
void NavigationTabs::OnClick() {
  PlayUiSound(audio_controller, AudioSourceType::GenClick);
  if (!has_locked_icon || ignore_unlock_description) return;
  MenuNavigationController* shell = menu_navigation_controller.get();
  if (shell == nullptr) return;
  if (unlock_description_banjo) {
    shell->ShowUnlockDescriptionBanjo();
  } else {
    shell->ShowUnlockDescriptionTutorial();
  }
}

// Locked here means not clickable and drawn as selected, which is how the open screen's tab looks.
// A feature not yet available is marked separately by has_locked_icon.
void NavigationTabs::Lock() {
  SetEnabled(false);
  is_locked = true;
  EvaluateState();
}

void NavigationTabs::Unlock() {
  SetEnabled(true);
  is_locked = false;
  EvaluateState();
}

void NavigationTabs::HideAndLock() {
  Lock();
  HideButton();
}

void NavigationTabs::ShowAndUnlock() {
  Unlock();
  ShowButton();
}

// The hidden flag lets the Exit trigger fire only on a real change; ShowButton mirrors this with
// Enter, so repeated calls do not restart the animation.
void NavigationTabs::HideButton() {
  if (hidden) return;
  hidden = true;
  if (button_animator) button_animator->SetTrigger(kExitTrigger);
}

void NavigationTabs::ShowButton() {
  if (!hidden) return;
  hidden = false;
  if (button_animator) button_animator->SetTrigger(kEnterTrigger);
}

// Recomputes the dot and the look from current state, so it can be called at any time and any
// number of times.
void NavigationTabs::EvaluateState() {
  switch (screen) {
    case ScreenNavigation::Barn:
      EvaluatePvpNotification();
      break;
    case ScreenNavigation::Shop:
      EvaluateShopNotification();
      break;
    case ScreenNavigation::Skins:
      EvaluateSkinsNotification();
      break;
    default:
      break;
  }
  if (is_locked) {
    SelectedEffect();
  } else {
    UnselectedEffect();
  }
}

void NavigationTabs::Tint(engine::Color color) {
  for (const auto* renderer : {&back_renderer, &icon_renderer, &text_renderer}) {
    if (*renderer) (*renderer)->color = color;
  }
}

void NavigationTabs::SelectedEffect() {
  if (button_animator) button_animator->SetBool(kSelectedParameter, true);
  Tint({1, 1, 1, 1});
}

void NavigationTabs::UnselectedEffect() {
  if (button_animator) button_animator->SetBool(kSelectedParameter, false);
  Tint(locked_color);
}

void NavigationTabs::ShowDot(bool on) { SetActive(notification_obj, on); }

// The dot needs something to collect and an unlocked shop. With a video ready but the shop still
// locked, (true || claim) && false gives no dot.
void NavigationTabs::EvaluateShopNotification() {
  ShopRVCharge* charge = Find<ShopRVCharge>(engine());
  const bool video_ready = charge != nullptr && charge->CanUse();
  ShowDot((video_ready || DailyClaimTracker::CanClaim(engine())) && GenericUnlocks::IsShopUnlocked(engine()));
}

void NavigationTabs::EvaluateSkinsNotification() {
  const ActionSkinDataProvider* skins = Find<ActionSkinDataProvider>(engine());
  ShowDot(skins != nullptr && skins->HasUnclaimedSkins());
}

void NavigationTabs::EvaluatePvpNotification() { ShowDot(!has_been_to_pvp); }

// Without a lock sprite nothing changes, has_locked_icon included, so such a tab shows no unlock
// hint when clicked.
void NavigationTabs::SetLockIcon() {
  if (locked_icon.empty()) return;
  if (icon_renderer) icon_renderer->sprite = locked_icon;
  has_locked_icon = true;
}

void NavigationTabs::SetOriginalIcon() {
  if (icon_renderer) icon_renderer->sprite = original_icon;
  has_locked_icon = false;
}

// Also clears the lock mark, so after a new icon is set OnClick no longer offers the hint.
void NavigationTabs::SetIconSprite(const std::string& sprite) {
  if (icon_renderer) icon_renderer->sprite = sprite;
  has_locked_icon = false;
}

// ---- MenuNavigationController ----

void MenuNavigationController::SetStartScreen(engine::Engine& engine, ScreenType screen) {
  engine.Session<MenuStartScreen>().start_screen = screen;
}

void MenuNavigationController::Awake() {
  if (!audio_controller) audio_controller = Find<AudioController>(engine());
}

// Records the button and listener id together so that OnDestroy can detach everything added here.
// The handler is called without the button argument.
void MenuNavigationController::Listen(const engine::Ref<CustomButton>& button,
                                      std::function<void()> handler) {
  if (!button) return;
  const auto id = button->click_event.Add([handler = std::move(handler)](CustomButton&) {
    handler();
  });
  listeners_.push_back({button, id});
}

// Runs after every tab's own start: the scene creates the tabs before the shell, and the engine
// starts components in creation order, so what the shell sets here is what the tabs end with.
void MenuNavigationController::Start() {
  const engine::Ref<MenuNavigationController> self(this);
  // disabled_init skips only the choice of a start screen; the click listeners below are attached
  // either way.
  if (!disabled_init) {
    MenuStartScreen& hand_over = engine().Session<MenuStartScreen>();
    ScreenType start = hand_over.start_screen;
    // Reset on reading, so the request applies to one opening of the map. With no request, the
    // screen found active by MenuScreenController is used.
    hand_over.start_screen = ScreenType::None;
    if (start == ScreenType::None && menu_screen_controller) {
      start = menu_screen_controller->GetActiveScreen();
    }
    if (start == ScreenType::MultiPlayer) {
      SetButtonsInPvp();
      if (menu_screen_controller) menu_screen_controller->SetPvpActiveScreen();
    } else if (start == ScreenType::WantedList) {
      // When the wanted list is already active this sets the tabs and theme without a transition,
      // since the target equals active_screen.
      MapButtonClicked(false);
    }
  }
  Listen(engine::Ref<CustomButton>(map_button.get()), [self] {
    if (self) self->MapButtonClicked(false);
  });
  Listen(settings_button, [self] {
    if (self) self->SettingsButtonClicked();
  });
  if (NavigationTabs* skins = skins_button.get()) {
    // A skins tab unlocked a moment ago keeps its lock icon and has no listener yet, so its unlock
    // animation can start from the locked look. UnlockTabRoutine attaches the listener then.
    if (!GenericUnlocks::AreSkinsUnlocked(engine()) ||
        ReadFlag(GetJustUnlockedSkinsSerializer(engine()))) {
      skins->SetLockIcon();
    } else {
      skins_listener_attached_ = true;
      Listen(engine::Ref<CustomButton>(skins), [self] {
        if (self) self->SkinButtonClicked();
      });
    }
  }
  const OnboardingController* onboarding = Find<OnboardingController>(engine());
  // During the onboarding chapter the PvP and skins tabs are visible with a lock icon, and the
  // shop tab is switched off. Returning here leaves PvP and shop clicks without a listener.
  if (onboarding != nullptr && !onboarding->IsOnboardingChapterDone()) {
    for (NavigationTabs* tab : {multiplayer_button.get(), skins_button.get()}) {
      if (tab == nullptr) continue;
      tab->ShowButton();
      tab->SetLockIcon();
    }
    if (shop_button) shop_button->game_object().SetActive(false);
    return;
  }
  Listen(engine::Ref<CustomButton>(multiplayer_button.get()), [self] {
    if (self) self->PvpButtonClicked(true);
  });
  Listen(engine::Ref<CustomButton>(shop_button.get()), [self] {
    if (self) self->ShopButtonClicked();
  });
}

void MenuNavigationController::OnDestroy() {
  for (const Listener& listener : listeners_) {
    // A button may be destroyed before the shell, so its reference is checked before the listener
    // is removed.
    if (listener.button) listener.button->click_event.Remove(listener.id);
  }
  listeners_.clear();
}

// Puts the whole bar in the state for one screen: the tab passed as locked is shown selected and
// cannot be clicked, and the others are unlocked. Null selects none of them. shop_hidden also
// hides the settings button.
void MenuNavigationController::SetTabs(NavigationTabs* locked, bool shop_hidden,
                                       const char* theme) {
  if (NavigationTabs* shop = shop_button.get()) {
    if (shop_hidden) {
      shop->HideAndLock();
    } else {
      shop->ShowAndUnlock();
      shop->Unlock();
    }
  }
  for (NavigationTabs* tab : {map_button.get(), multiplayer_button.get(), skins_button.get()}) {
    if (tab == nullptr) continue;
    if (tab == locked) {
      tab->Lock();
    } else {
      tab->Unlock();
    }
  }
  if (settings_button) settings_button->game_object().SetActive(!shop_hidden);
  ChangeTheme(audio_controller, theme);
}

// The tabs and theme change immediately, the screen only after the transition. The returned handle
// lets a caller wait for the switch; it is empty when there is no screen controller.
engine::RoutineHandle MenuNavigationController::MapButtonClicked(
    bool play_transition_on_same_screen) {
  SetTabs(map_button.get(), false, kMapTheme);
  if (!menu_screen_controller) return {};
  return StartRoutine(menu_screen_controller->GoToWantedLevelsScreen(play_transition_on_same_screen));
}

engine::RoutineHandle MenuNavigationController::SkinButtonClicked() {
  SetTabs(skins_button.get(), false, kShopTheme);
  if (!menu_screen_controller) return {};
  return StartRoutine(menu_screen_controller->GoToSkinScreen());
}

engine::RoutineHandle MenuNavigationController::ShopButtonClicked() {
  // The shop has no selected tab: its own button is hidden while it is open, and the other three
  // stay clickable as ways out.
  SetTabs(nullptr, true, kShopTheme);
  if (!menu_screen_controller) return {};
  return StartRoutine(menu_screen_controller->GoToShopScreen());
}

void MenuNavigationController::SetButtonsInPvp() {
  SetTabs(multiplayer_button.get(), false, kPvpTheme);
}

engine::RoutineHandle MenuNavigationController::PvpButtonClicked(bool should_play_intro) {
  SetButtonsInPvp();
  if (!menu_screen_controller) return {};
  return StartRoutine(menu_screen_controller->GoToMultiPlayerScreen(should_play_intro));
}

void MenuNavigationController::SettingsButtonClicked() { SetActive(settings_controller, true); }

// The start-up sequence awaits this handle, so the chapter unlock does not begin until the tab
// animation is over.
engine::RoutineHandle MenuNavigationController::PlayButtonsUnlockedIfNeeded() {
  return StartRoutine(JustUnlockedSkins());
}

engine::Routine MenuNavigationController::JustUnlockedSkins() {
  DataSerializer<bool> store = GetJustUnlockedSkinsSerializer(engine());
  if (!ReadFlag(store)) co_return;
  // Removed before the animation, so it plays once. Start reads the same flag to decide on the
  // lock icon.
  store.Remove();
  if (skins_button) co_await UnlockTabRoutine(skins_button, true, true);
}

// Uses neither shade nor lock icon; the routine gives the map tab its unlocked_with_icon sprite
// near the end.
engine::RoutineHandle MenuNavigationController::UnlockMapIcon() {
  return StartRoutine(UnlockTabRoutine(map_button, false, false));
}

engine::RoutineHandle MenuNavigationController::UnlockTab(NavigationTabs& tab, bool use_shade,
                                                          bool lockicon) {
  return StartRoutine(UnlockTabRoutine(tab, use_shade, lockicon));
}

// Plays the unlock in timed steps: the icon appears at 0.5 s, flies to the tab at 1.8 s, the tab
// unlocks at 1.95 s, and the routine ends at 2.1 s. The tab is held by reference and checked again
// after the waits, because it may be destroyed while the coroutine is suspended.
engine::Routine MenuNavigationController::UnlockTabRoutine(engine::Ref<NavigationTabs> tab,
                                                           bool use_shade, bool lockicon) {
  if (!tab) co_return;
  if (tab.get() == skins_button.get()) {
    tab->game_object().SetActive(true);
    // The guard keeps a second unlock, or one after Start already attached the listener, from
    // making each click switch screens twice.
    if (!skins_listener_attached_) {
      skins_listener_attached_ = true;
      const engine::Ref<MenuNavigationController> self(this);
      Listen(engine::Ref<CustomButton>(tab.get()), [self] {
        if (self) self->SkinButtonClicked();
      });
    }
  }
  if (use_shade) SetActive(shade_obj, true);
  if (lockicon) {
    // Shows the lock first, so that the later return to the original icon is visible as an unlock.
    tab->SetLockIcon();
    tab->Unlock();
  }
  co_await engine::WaitForSeconds{0.5};
  if (!tab) co_return;
  engine::Ref<ActionIndicationIcon> icon;
  if (animated_icon) {
    engine::GameObject& copy = engine().Instantiate(animated_icon, engine::Vec3{0, 0, 0}, "UnlockIcon");
    icon = copy.GetComponent<ActionIndicationIcon>();
    if (icon) {
      icon->SetActionSprite(tab->unlocked_with_icon);
      icon->TriggerStart();
    }
  }
  PlayUiSound(audio_controller, AudioSourceType::LootCollect);
  co_await engine::WaitForSeconds{1.3};
  if (!tab) co_return;
  // The icon reference is empty when no template was set, when the copy lacks the component, or
  // when it is already gone; the tab unlocks in any case.
  if (icon) {
    icon->GoTo(tab->game_object().world_position(), 250, 0);
    icon->TriggerExit();
  }
  co_await engine::WaitForSeconds{0.15};
  if (!tab) co_return;
  if (lockicon) tab->SetOriginalIcon();
  // Comes after the icon swap above, so the map tab ends with this sprite even when lockicon is
  // set.
  if (tab.get() == map_button.get()) tab->SetIconSprite(tab->unlocked_with_icon);
  PlayUiSound(audio_controller, AudioSourceType::LootBagShoot);
  if (unlock_explotion) engine().Instantiate(unlock_explotion, tab->game_object());
  if (use_shade) SetActive(shade_obj, false);
  tab->Unlock();
  co_await engine::WaitForSeconds{0.15};
}

void MenuNavigationController::ShowUnlockDescriptionBanjo() {
  // Taps are ignored while this hint's flag is set, so repeated clicks do not stack timers.
  if (is_locked_tab_description_showing_banjo) return;
  StartRoutine(ShowDescription(true));
}

void MenuNavigationController::ShowUnlockDescriptionTutorial() {
  if (is_locked_tab_description_showing_tutorial) return;
  StartRoutine(ShowDescription(false));
}

// Serves both hints and keeps them from showing together by hiding the other first. A hint shown
// alone is visible for 2.0 seconds, and its flag clears 0.2 seconds later, so a new tap counts
// after 2.2 seconds.
engine::Routine MenuNavigationController::ShowDescription(bool banjo) {
  const engine::Ref<engine::GameObject> hint =
      banjo ? locked_tab_description_banjo : locked_tab_description_tutorial;
  const bool other_showing =
      banjo ? is_locked_tab_description_showing_tutorial : is_locked_tab_description_showing_banjo;
  if (other_showing) {
    SetActive(banjo ? locked_tab_description_tutorial : locked_tab_description_banjo, false);
  }
  (banjo ? is_locked_tab_description_showing_banjo : is_locked_tab_description_showing_tutorial) =
      true;
  SetActive(hint, true);
  co_await engine::WaitForSeconds{2.0};
  SetActive(hint, false);
  co_await engine::WaitForSeconds{0.2};
  is_locked_tab_description_showing_banjo = false;
  is_locked_tab_description_showing_tutorial = false;
}

}  // namespace corvane
