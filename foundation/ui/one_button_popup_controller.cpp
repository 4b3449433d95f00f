/*
 * Carries a popup from its entrance to its destruction. OnEnable hooks both buttons and plays the
 * entrance; a click on exit starts ClosePopUp, which hides the object half a second later. Hiding
 * leads to OnDisable, which drops the listeners and destroys the object.
 */
#include "foundation/ui/one_button_popup_controller.h"

namespace corvane {

void OneButtonPopupController::OnEnable() {
  const engine::Ref<OneButtonPopupController> self(this);
  if (one_button) {
    one_button_listener_ = one_button->click_event.Add([self](CustomButton& button) {
      if (self) self->OnClickTheOneButton(button);
    });
  }
  if (exit_btn) {
    exit_listener_ = exit_btn->click_event.Add([self](CustomButton& button) {
      if (self) self->OnClickExit(button);
    });
  }
  AnimateEnter();
}

void OneButtonPopupController::OnDisable() {
  RemoveButtonListeners();
  engine().Destroy(game_object());
}

void OneButtonPopupController::RemoveButtonListeners() {
  // An empty id means OnEnable hooked nothing there, even if a button has been assigned since.
  if (one_button && one_button_listener_) one_button->click_event.Remove(*one_button_listener_);
  if (exit_btn && exit_listener_) exit_btn->click_event.Remove(*exit_listener_);
  one_button_listener_.reset();
  exit_listener_.reset();
}

void OneButtonPopupController::AnimateEnter() {
  if (anim) anim->Play(kEnterClip);
}

void OneButtonPopupController::OnClickTheOneButton(CustomButton& button) {
  (void)button;
  if (explotion_pr && one_button) engine().Instantiate(explotion_pr, one_button->game_object());
}

void OneButtonPopupController::OnClickExit(CustomButton& button) {
  (void)button;
  // ClosePopUp keeps exiting true during its wait, so another exit click in that time starts no
  // second routine.
  if (!exiting) StartExitRoutine();
}

void OneButtonPopupController::StartExitRoutine() {
  StartRoutine(ClosePopUp());
}

engine::Routine OneButtonPopupController::ClosePopUp() {
  exiting = true;
  if (anim) anim->Play(kExitClip);
  co_await engine::WaitForSeconds{kCloseSeconds};
  exiting = false;
  game_object().SetActive(false);
}

}  // namespace corvane
