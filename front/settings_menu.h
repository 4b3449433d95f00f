#pragma once

#include <optional>
#include <string_view>

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/routine.h"
#include "foundation/trackers/stat_tracker.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/one_button_popup_controller.h"
#include "foundation/ui/toggle_button.h"
#include "front/menu_types.h"

namespace corvane {

// Raises a link stat to at least 1, saves it and has the skin rules checked again.
void RaiseLinkStat(engine::Engine& engine, StatType stat);

// The map's settings panel: music and sound switches, the social links and the credits. It is
// inactive until the menu's settings button shows it; its handlers are attached while it is shown,
// so each press runs once however often the panel was opened.
class SettingsMenuController : public engine::Component {
 public:
  static constexpr const char* kExitTrigger = "Exit";
  static constexpr double kExitSeconds = 0.5;

  engine::Ref<ToggleButton> music_button;
  engine::Ref<ToggleButton> sfx_button;
  engine::Ref<CustomButton> twitter_btn;
  engine::Ref<CustomButton> discord__btn;
  engine::Ref<CustomButton> exit_btn;
  engine::Ref<CustomButton> credit_btn;
  engine::Ref<CustomButton> skip_tutorial_btn;
  engine::Ref<engine::GameObject> credits_screen;
  engine::Ref<CustomButton> exit_credits_btn;
  engine::Ref<CustomButton> parvex_btn;
  engine::Ref<engine::Animator> anim;
  LinkSettings links;

  void OnEnable() override;
  void OnDisable() override;

  void OnclickMusic();
  void OnclickSFX();
  void OnclickTwitter();
  void OnclickDiscord();
  void OnclickCredit();
  void OnclickExitCredit();
  void OnclickParvex();
  void OnclickExit();

 private:
  struct Attached {
    engine::Ref<CustomButton> button;
    CustomButtonClickEvent* event = nullptr;
    CustomButtonClickEvent::Id id{};
  };
  void Attach(std::vector<Attached>& list, const engine::Ref<CustomButton>& button, bool post_click,
              void (SettingsMenuController::*handler)());
  static void DetachAll(std::vector<Attached>& list);
  engine::Routine ExitRoutine();

  std::vector<Attached> panel_handlers_;
  std::vector<Attached> credit_handlers_;
};

// The rate-us popup of the map start-up: its button opens this game's store page; each showing
// reports once whether the player took it.
class RateUsPopup : public OneButtonPopupController {
 public:
  LinkSettings links;

  void OnEnable() override;
  void OnClickExit(CustomButton& button) override;
  void OnClickTheOneButton(CustomButton& button) override;

 private:
  void PostConversion(bool clicked);
  bool reported_ = false;
};

// The chat-server popup of the map start-up: its button opens the invite; it stays until closed.
class JoinOurDiscordPopup : public OneButtonPopupController {
 public:
  LinkSettings links;

  void OnClickTheOneButton(CustomButton& button) override;
};

// A button that opens the chat-server invite.
class DiscordButton : public CustomButton {
 public:
  LinkSettings links;

  void OnClick() override;
};

}  // namespace corvane
