#pragma once

#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/ui/slice_transition_controller.h"
#include "front/menu_shell.h"
#include "front/settings_menu.h"
#include "front/wanted_list.h"

namespace corvane {

// Runs once each time the map opens: onboarding may send a new player into the tutorial; after an
// online match it only returns to the PvP screen; otherwise it plays the start-up sequence (poster
// animations, tab and chapter unlocks, then the rate-us and chat-server popups).
class MapScreenInitController : public engine::Component {
 public:
  engine::Ref<ChapterWantedListDisplay> wanted_list_display;
  engine::Ref<MenuNavigationController> menu_navigation;
  engine::Ref<SliceTransitionController> transition_controller;
  // The popups' templates, made when due; each removes itself when closed.
  engine::Template rate_us_popup;
  engine::Template join_our_discord_popup;

  // Set by the end of an online match just before it opens the map.
  static void SetShouldGoToPvpScreen(engine::Engine& engine);

  void Awake() override;
  void OnDestroy() override;
  bool IsRunning() const { return running_; }

 private:
  engine::Routine MapScreenInitRoutine();
  engine::Routine PlayChapterUnlockIfNeeded();
  engine::Routine PlayPopupIfNeeded(DataSerializer<bool> flag, engine::Template popup,
                                    const char* name);
  bool running_ = false;
};

}  // namespace corvane
