/*
 * The menu shell is split into a tab bar, the tab buttons it holds and a screen controller that
 * owns the screens and the slice transition between them. The bar and its tabs hold Refs to each
 * other and both hold one to the screen controller, which knows neither of them, so requests run
 * from tab to bar to screen and only an event runs back. Screen changes are coroutines that can
 * span many frames. What must outlast the scene is kept elsewhere: the start screen is set through
 * the engine, and the PvP visit flag is a serialized value.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/store_keys.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/slice_transition_controller.h"
#include "front/menu_types.h"

namespace corvane {

// NavigationTabs holds a Ref to this class before its definition further down, so the name has to
// be declared first.
class MenuNavigationController;
class SettingsMenuController;

// Which of the four screens of "map" is shown, and the slice transition between them.
class MenuScreenController : public engine::Component {
 public:
  static constexpr double kTransitionSeconds = 0.4;

  engine::Ref<engine::GameObject> wanted_levels_screen;
  engine::Ref<engine::GameObject> shop_screen_controller;
  engine::Ref<engine::GameObject> multiplayer_screen;
  engine::Ref<engine::GameObject> skin_selection;
  engine::Ref<SliceTransitionController> slice_transition;
  ScreenType active_screen = ScreenType::None;

  // Raised each time the PvP screen is shown.
  engine::Event<> switch_to_pvp_screen_event;

  // The active screen object decides; a later one in the order wanted list, shop, PvP, skins wins.
  void Awake() override;

  ScreenType GetActiveScreen() const { return active_screen; }
  // The screen changes come back as a Routine, which the caller hands to StartRoutine; the bar's
  // click methods return a RoutineHandle instead, for a routine that is already in hand.
  engine::Routine GoToWantedLevelsScreen(bool play_transition_on_same_screen);
  engine::Routine GoToSkinScreen();
  engine::Routine GoToShopScreen();
  engine::Routine GoToMultiPlayerScreen(bool should_play_intro);
  // Shows the PvP screen at once.
  void SetPvpActiveScreen();
  engine::Routine NavigationTransition(ScreenType screen, bool lock_input, bool should_play_intro,
                                       bool play_transition_on_same_screen);

 private:
  void Show(ScreenType screen);
};

// One navigation tab. "Locked" means selected: the tab of the shown screen takes no clicks.
class NavigationTabs : public CustomButton {
 public:
  static constexpr const char* kHasBeenToPvpKey = "been_to_pvp";

  // The numbers of ScreenNavigation and ScreenType do not match, so map between them by name and
  // never by cast: ScreenNavigation::Shop is 3, which as a ScreenType would be Skins.
  ScreenNavigation screen = ScreenNavigation::Map;
  engine::Ref<engine::Animator> button_animator;
  engine::Ref<engine::SpriteRenderer> back_renderer;
  engine::Ref<engine::SpriteRenderer> icon_renderer;
  engine::Ref<engine::SpriteRenderer> text_renderer;
  engine::Color locked_color{0.6f, 0.6f, 0.6f, 1};
  bool is_locked = false;
  engine::Ref<engine::GameObject> notification_obj;
  std::string locked_icon;
  std::string original_icon;
  std::string unlocked_with_icon;
  bool has_locked_icon = false;
  bool ignore_unlock_description = false;
  bool unlock_description_banjo = false;
  bool hidden = false;
  bool has_been_to_pvp = false;
  engine::Ref<MenuNavigationController> menu_navigation_controller;
  engine::Ref<MenuScreenController> menu_screen_controller;

  void Start() override;
  void OnDestroy() override;
  void OnClick() override;

  // Only is_locked counts here. A tab that is merely hidden still reads as actionable, so the two
  // flags have to be changed together where both matter.
  bool IsButtonActionable() const { return !is_locked; }
  void Lock();
  void Unlock();
  void HideAndLock();
  void ShowAndUnlock();
  void HideButton();
  void ShowButton();
  void EvaluateState();
  void SelectedEffect();
  void UnselectedEffect();
  void SetLockIcon();
  void SetOriginalIcon();
  void SetIconSprite(const std::string& sprite);
  const std::string& GetUnlockWithIconSprite() const { return unlocked_with_icon; }
  void EvaluateShopNotification();
  void EvaluateSkinsNotification();
  void EvaluatePvpNotification();

  // Static, so code without a tab at hand can reach the same stored flag; each call builds a new
  // serializer over the one key.
  static DataSerializer<bool> GetHasBeenToPvpScreen(engine::Engine& engine) {
    return DataSerializer<bool>(engine, kHasBeenToPvpKey);
  }

 private:
  void OnGoToBarn();
  void Tint(engine::Color color);
  void ShowDot(bool on);
  // The shop tab follows the shop's grants, the skins tab the skins' claims.
  void ListenForDots();
  // An empty optional stands for no listener, so teardown can tell whether there is an id to
  // remove.
  std::optional<engine::Event<>::Id> pvp_listener_;
  engine::Ref<engine::Component> dot_owner_;
  engine::Event<>* dot_event_ = nullptr;
  std::optional<engine::Event<>::Id> dot_listener_;
};

// The tab bar of "map": what each tab does, the start screen, tab unlocks and locked-tab hints.
class MenuNavigationController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "MenuNavigationController";

  engine::Ref<NavigationTabs> map_button;
  engine::Ref<NavigationTabs> skins_button;
  engine::Ref<NavigationTabs> shop_button;
  engine::Ref<NavigationTabs> multiplayer_button;
  engine::Ref<CustomButton> settings_button;
  engine::Ref<engine::GameObject> settings_controller;
  engine::Ref<MenuScreenController> menu_screen_controller;
  engine::Template animated_icon;
  engine::Template unlock_explotion;
  engine::Ref<engine::GameObject> shade_obj;
  engine::Ref<engine::GameObject> locked_tab_description_banjo;
  engine::Ref<engine::GameObject> locked_tab_description_tutorial;
  engine::Ref<AudioController> audio_controller;
  bool disabled_init = false;
  bool is_locked_tab_description_showing_banjo = false;
  bool is_locked_tab_description_showing_tutorial = false;

  // The screen the next start of the shell opens on.
  static void SetStartScreen(engine::Engine& engine, ScreenType screen);
  // Forwards to the shared menu serializers, so both ways of asking reach the same stored flag.
  static DataSerializer<bool> GetJustUnlockedSkinsSerializer(engine::Engine& engine) {
    return MenuDataSerializers::GetJustUnlockedSkinsSerializer(engine);
  }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Sets the flag and nothing more, so it affects only code that reads disabled_init after this
  // call.
  void DisableScreenInit() { disabled_init = true; }

  engine::RoutineHandle MapButtonClicked(bool play_transition_on_same_screen);
  engine::RoutineHandle SkinButtonClicked();
  engine::RoutineHandle ShopButtonClicked();
  engine::RoutineHandle PvpButtonClicked(bool should_play_intro);
  void SettingsButtonClicked();

  engine::RoutineHandle PlayButtonsUnlockedIfNeeded();
  engine::RoutineHandle UnlockMapIcon();
  engine::RoutineHandle UnlockTab(NavigationTabs& tab, bool use_shade, bool lockicon);
  void ShowUnlockDescriptionBanjo();
  void ShowUnlockDescriptionTutorial();

 private:
  // An id means something only to the event that issued it, so each one is kept beside the button
  // it was added to.
  struct Listener {
    engine::Ref<CustomButton> button;
    CustomButtonClickEvent::Id id{};
  };
  void Listen(const engine::Ref<CustomButton>& button, std::function<void()> handler);
  void SetTabs(NavigationTabs* locked, bool shop_hidden, const char* theme);
  void SetButtonsInPvp();
  engine::Routine JustUnlockedSkins();
  // Takes the tab as a Ref by value, unlike UnlockTab: a coroutine keeps its own copy of a value
  // parameter across waits, while a plain reference could dangle if the tab were destroyed in
  // between.
  engine::Routine UnlockTabRoutine(engine::Ref<NavigationTabs> tab, bool use_shade, bool lockicon);
  engine::Routine ShowDescription(bool banjo);

  std::vector<Listener> listeners_;
  bool skins_listener_attached_ = false;
};

}  // namespace corvane
