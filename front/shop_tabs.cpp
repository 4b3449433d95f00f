/*
 * Switches between the shop's tabs and scrolls the card list to the section that belongs to the
 * clicked one. The controller listens to the tabs while it is enabled; a click marks the tab,
 * unmarks the others and starts a routine that moves the list until the section's anchor reaches
 * the height of the tab row. Input stays locked during that routine through a scoped lock in its
 * frame. The list component supplies the anchors and the row's height, and at its start gives the
 * card buttons the areas they must ignore.
 */
#include "front/shop_tabs.h"

#include <cmath>

#include "foundation/animation/easing_function.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

// Holds all input locked for as long as it lives.
class ScopedInputLock {
 public:
  explicit ScopedInputLock(InputController* input) : input_(input) {
    if (input != nullptr) input->Lock();
  }
  ~ScopedInputLock() {
    // The controller is held by Ref, so if it goes first there is nothing left to unlock.
    if (InputController* input = input_.get()) input->Unlock();
  }
  // A copy would unlock a second time for a single Lock.
  ScopedInputLock(const ScopedInputLock&) = delete;
  ScopedInputLock& operator=(const ScopedInputLock&) = delete;

 private:
  engine::Ref<InputController> input_;
};

}  // namespace

void ShopTabButton::OnClick() { PlayUiSound(audio_controller, AudioSourceType::GenClick); }

void ShopTabButton::PlaySelectTab() {
  tab_selected = true;
  if (sprite_renderer) sprite_renderer->sprite = selected;
  if (button_animator) button_animator->SetBool("Selected", true);
}

void ShopTabButton::PlayUnselectTab() {
  tab_selected = false;
  if (sprite_renderer) sprite_renderer->sprite = unselected;
  if (button_animator) button_animator->SetBool("Selected", false);
}

void ShopScrollList::Start() {
  if (!bundle_list_container) return;
  for (engine::GameObject* card : bundle_list_container->children()) {
    for (CustomButton* button : card->GetComponentsInChildren<CustomButton>(true)) {
      for (const auto& bounds : unclickable_bounds) {
        if (!bounds) continue;
        // The size is halved because the bounds take a centre and half extents: a 4 by 2 box
        // passes 2 and 1.
        button->SetUnclickableBounds(
            {bounds->game_object().world_position(), {bounds->size.x / 2, bounds->size.y / 2, 0}});
      }
    }
  }
}

void ShopTabController::Start() {
  if (default_selected && shop_scroll_list) {
    // The first scroll goes to the bundles anchor whichever tab is the default, so a change of
    // default_selected has to consider this anchor too.
    OnTabClick(*default_selected, shop_scroll_list->bundles_scroll_to);
  }
}

void ShopTabController::OnEnable() {
  if (!shop_scroll_list) return;
  const engine::Ref<ShopTabController> self(this);
  const engine::Ref<ShopScrollList> list = shop_scroll_list;
  const std::pair<engine::Ref<ShopTabButton>, engine::Ref<engine::GameObject>> tabs[] = {
      {skins_button, list->skin_scroll_to},
      {gold_button, list->gold_scroll_to},
      {bundles_button, list->bundles_scroll_to}};
  for (const auto& [tab_ref, anchor_ref] : tabs) {
    if (!tab_ref) continue;
    // Copies: a lambda takes no structured binding.
    const engine::Ref<ShopTabButton> tab = tab_ref;
    const engine::Ref<engine::GameObject> anchor = anchor_ref;
    const auto id = tab->click_event.Add([self, tab, anchor](CustomButton&) {
      if (self && tab) self->OnTabClick(*tab, anchor);
    });
    // Remembered with its button so OnDisable can remove it; otherwise each new enable would add
    // another handler and one click would scroll twice.
    listeners_.push_back({tab, id});
  }
}

void ShopTabController::OnDisable() {
  for (const Listener& listener : listeners_) {
    if (listener.button) listener.button->click_event.Remove(listener.id);
  }
  listeners_.clear();
}

void ShopTabController::OnTabClick(ShopTabButton& tab, const engine::Ref<engine::GameObject>& anchor) {
  SelectTab(tab);
  StartRoutine(ScrollTo(anchor));
}

void ShopTabController::SelectTab(ShopTabButton& tab) {
  tab.PlaySelectTab();
  for (ShopTabButton* other : {skins_button.get(), gold_button.get(), bundles_button.get()}) {
    if (other != nullptr && other != &tab) other->PlayUnselectTab();
  }
}

engine::Routine ShopTabController::ScrollTo(engine::Ref<engine::GameObject> anchor) {
  engine::Ref<engine::GameObject> list = scroll_list;
  if (!anchor || !list || !shop_scroll_list) co_return;
  const float line = shop_scroll_list->shop_tab_buttons_y_lowest;
  const float anchor_y = anchor->world_position().y;
  const bool down_scroll = anchor_y < line;
  const float distance = std::abs(line - anchor_y);
  // The list moves opposite to the anchor's offset. With the row at 2, an anchor at -3 moves the
  // list up by 5 in 150 ms, and one at 6 moves it down by 4 in 120 ms.
  const float signed_distance = down_scroll ? distance : -distance;
  TimeInterpolator timer(distance * kMsPerUnit,
                         EasingFunction::GetEasingFunction(EasingFunction::Ease::EaseInOutCirc));
  timer.Activate(engine().time());
  const float start = list->transform().position.y;
  // Taken after the early returns and released with the routine's frame, so each way out unlocks.
  const ScopedInputLock lock(Find<InputController>(engine()));
  const auto beyond = [&] {
    const float y = anchor->world_position().y;
    return down_scroll ? y < line : y > line;
  };
  while (anchor && list && beyond() && timer.IsActive()) {
    co_await engine::WaitForFixedStep{};
    if (!anchor || !list) co_return;
    const float previous = list->transform().position.y;
    list->transform().position.y = start + timer.GetInterpolation() * signed_distance;
    const float now = list->transform().position.y;
    // A step that brings no progress in the scroll's direction ends the loop instead of holding
    // the input lock any longer.
    if (down_scroll ? !(now > previous) : !(now < previous)) break;
  }
  // Puts the list exactly on its target, whichever condition ended the loop.
  if (list) list->transform().position.y = start + signed_distance;
}

}  // namespace corvane
