/*
 * Decides what happens when the map opens, using one-shot flags left by earlier scenes and by
 * saved data. Awake either hands the shell a start screen for the PvP return or starts a coroutine
 * that plays the pending animations one after another. Each step is awaited, so a later one never
 * overlaps an earlier one. The session flag in_map_init_animation is true while that coroutine
 * runs, and OnDestroy clears it if the map closes midway.
 */
#include "front/map_screen_init.h"

#include <exception>

#include "campaign/map_popup_flags.h"
#include "campaign/onboarding_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/store/store_keys.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/ui/map_start_screen.h"
#include "foundation/ui/map_start_up_flag.h"

namespace corvane {

void MapScreenInitController::SetShouldGoToPvpScreen(engine::Engine& engine) {
  engine.Session<MapStartScreen>().should_go_to_pvp_screen = true;
}

// RunOnboarding does not end this method: the PvP check and the start-up routine below still
// follow it.
void MapScreenInitController::Awake() {
  if (OnboardingController* onboarding = Find<OnboardingController>(engine())) {
    if (!onboarding->IsOnboardingChapterDone()) onboarding->RunOnboarding();
  }
  // The shell reads its start screen when it starts, after this; so the PvP return is decided here.
  MapStartScreen& hand_over = engine().Session<MapStartScreen>();
  if (hand_over.should_go_to_pvp_screen) {
    // Cleared on use, so the next opening of the map plays the normal sequence again.
    hand_over.should_go_to_pvp_screen = false;
    MenuNavigationController::SetStartScreen(engine(), ScreenType::MultiPlayer);
    return;
  }
  StartRoutine(MapScreenInitRoutine());
}

void MapScreenInitController::OnDestroy() {
  // The flag goes with the map, so a run never starts with it set.
  engine().Session<MapStartUpFlag>().in_map_init_animation = false;
}

engine::Routine MapScreenInitController::MapScreenInitRoutine() {
  running_ = true;
  engine().Session<MapStartUpFlag>().in_map_init_animation = true;
  InputController* input = Find<InputController>(engine());
  SliceTransitionController::SetShouldLockInput(engine(), false);
  if (transition_controller) transition_controller->game_object().SetActive(true);
  // Input stays locked through the scrolling and the unlock animations, and is released before the
  // popups, which wait for the player to close them.
  if (input != nullptr) input->Lock();
  if (ChapterWantedListDisplay* display = wanted_list_display.get()) {
    if (display->is_active_and_enabled()) co_await display->ScrollListToNewUnlock();
  }
  if (MenuNavigationController* shell = menu_navigation.get()) {
    const engine::RoutineHandle unlocks = shell->PlayButtonsUnlockedIfNeeded();
    co_await unlocks;
  }
  co_await PlayChapterUnlockIfNeeded();
  // Looked up again because the controller found before the waits may be gone by now.
  if ((input = Find<InputController>(engine())) != nullptr) input->Unlock();
  if (!PlayerGenericData::IsStreamerModeOn(engine())) {
    co_await PlayPopupIfNeeded(MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()), rate_us_popup,
                               "RateUsPopup");
    co_await PlayPopupIfNeeded(MapPopupFlags::GetShouldShowJoinOurDiscordPopupSerializer(engine()),
                               join_our_discord_popup, "JoinOurDiscordPopup");
  }
  engine().Session<MapStartUpFlag>().in_map_init_animation = false;
  running_ = false;
}

engine::Routine MapScreenInitController::PlayChapterUnlockIfNeeded() {
  const auto store = LastPlayedSerializer::GetChapterUnlockedSerializer<ChapterType>(engine());
  ChapterType chapter = ChapterType::None;
  try {
    chapter = store.LoadOrDefault();
    // Removed before the scroll plays, so one unlock is shown once even if the map closes during
    // the animation.
    if (chapter != ChapterType::None) store.Remove();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The unlocked chapter could not be read: ") + error.what());
  }
  if (chapter == ChapterType::None) co_return;
  if (ChapterWantedListDisplay* display = wanted_list_display.get()) {
    co_await display->ScrollToChapterUnlock(chapter);
  }
}

// Spends the flag first, then shows the popup and finishes only when it is gone, which keeps two
// due popups from being on screen together.
engine::Routine MapScreenInitController::PlayPopupIfNeeded(DataSerializer<bool> flag,
                                                           engine::Template popup,
                                                           const char* name) {
  bool due = false;
  try {
    due = flag.LoadOrDefault();
    if (due) flag.Remove();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("A popup flag could not be read: ") + error.what());
  }
  if (!due || !popup) co_return;
  // The reference turns empty once the popup destroys itself, and the loop below polls for that on
  // every fixed step.
  const engine::Ref<engine::GameObject> shown(
      engine().Instantiate(popup, engine::Vec3{0, 0, 0}, name));
  while (shown) co_await engine::WaitForFixedStep{};
}

}  // namespace corvane
