/*
 * Tells the running WantedController, if there is one, that the player leaves the merchant, then
 * hides the button.
 */
#include "campaign/merchant_stop_leave_button.h"

#include "campaign/wanted_controller.h"
#include "foundation/managers.h"

namespace corvane {

void MerchantStopLeaveButton::OnClick() {
  if (WantedController* run = Find<WantedController>(engine())) run->DoPlayerExitMerchant();
  game_object().SetActive(false);
}

}  // namespace corvane
