/*
 * Asks one purchase question at a time by hanging the caller's two actions on the yes and no
 * buttons. Each showing first detaches the previous pair, and Disable detaches before it hides the
 * object. A press only runs its action and does not itself close the popup.
 */
#include "front/are_you_sure_controller.h"

namespace corvane {

void AreYouSureController::Detach() {
  if (yes_btn && yes_listener_) yes_btn->click_event.Remove(*yes_listener_);
  if (no_btn && no_listener_) no_btn->click_event.Remove(*no_listener_);
  yes_listener_.reset();
  no_listener_.reset();
}

void AreYouSureController::ShowAreYouSurePopup(const std::string& price,
                                               std::function<void()> yes_action,
                                               std::function<void()> no_action,
                                               const std::string& bundle_sprite,
                                               PurchaseButtonType button_type) {
  Detach();
  game_object().SetActive(true);
  ActivateUI(true);
  // Calling an empty std::function throws, so a missing action gets no listener and its button
  // does nothing here.
  if (no_btn && no_action) {
    no_listener_ = no_btn->click_event.Add([action = std::move(no_action)](CustomButton&) { action(); });
  }
  if (yes_btn && yes_action) {
    yes_listener_ =
        yes_btn->click_event.Add([action = std::move(yes_action)](CustomButton&) { action(); });
  }
  if (accept_price) accept_price->text = price;
  if (bundle_sprite_renderer) bundle_sprite_renderer->sprite = bundle_sprite;
  if (button_type == PurchaseButtonType::Gold && yes_button_sprite) yes_button_sprite->sprite = yes_gold;
}

void AreYouSureController::ActivateUI(bool flag) {
  if (ui_gameObject) ui_gameObject->SetActive(flag);
}

void AreYouSureController::Disable() {
  Detach();
  game_object().SetActive(false);
}

}  // namespace corvane
