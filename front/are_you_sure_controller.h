#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// The look of a shop purchase button; its name is also the analytics field "purchase_type".
enum class PurchaseButtonType : int {
  Claim = 0,
  Gold = 2,
  ThankYou = 3,
  RV = 4,
  RVTimer = 5,
  DailyClaim = 6,
  InTransition = 7,
};

// The shop's are-you-sure popup: it holds the actions of one question at a time.
class AreYouSureController : public engine::Component {
 public:
  engine::Ref<engine::UIText> accept_price;
  engine::Ref<CustomButton> no_btn;
  engine::Ref<CustomButton> yes_btn;
  engine::Ref<engine::SpriteRenderer> bundle_sprite_renderer;
  engine::Ref<engine::SpriteRenderer> yes_button_sprite;
  std::string yes_gold = "shop_yes_gold";
  engine::Ref<engine::GameObject> ui_gameObject;

  // Showing it again first lets go of the actions of the earlier question, so one accept never
  // runs twice or for another bundle.
  void ShowAreYouSurePopup(const std::string& price, std::function<void()> yes_action,
                           std::function<void()> no_action, const std::string& bundle_sprite,
                           PurchaseButtonType button_type);
  void ActivateUI(bool flag);
  void Disable();

 private:
  void Detach();
  std::optional<CustomButtonClickEvent::Id> yes_listener_;
  std::optional<CustomButtonClickEvent::Id> no_listener_;
};

}  // namespace corvane
