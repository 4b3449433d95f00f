#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// One tab of the shop's row: skins, gold or bundles.
class ShopTabButton : public CustomButton {
 public:
  engine::Ref<engine::Animator> button_animator;
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  std::string selected = "shop_tab_selected";
  std::string unselected = "shop_tab";
  bool tab_selected = false;

  void OnClick() override;
  void PlaySelectTab();
  void PlayUnselectTab();
};

// The shop's list of cards: its section anchors and the areas where a touch is no card's.
class ShopScrollList : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bundles_scroll_to;
  engine::Ref<engine::GameObject> gold_scroll_to;
  engine::Ref<engine::GameObject> skin_scroll_to;
  engine::Ref<engine::GameObject> bundle_list_container;
  float shop_tab_buttons_y_lowest = 0;
  std::vector<engine::Ref<engine::BoxCollider2D>> unclickable_bounds;

  // Every purchase button of the cards ignores touches that start in those areas.
  void Start() override;
};

// The tab row: a tab scrolls the list until its section's anchor meets the row.
class ShopTabController : public engine::Component {
 public:
  static constexpr double kMsPerUnit = 30;

  engine::Ref<ShopTabButton> skins_button;
  engine::Ref<ShopTabButton> gold_button;
  engine::Ref<ShopTabButton> bundles_button;
  engine::Ref<ShopTabButton> default_selected;
  engine::Ref<ShopScrollList> shop_scroll_list;
  engine::Ref<engine::GameObject> scroll_list;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnTabClick(ShopTabButton& tab, const engine::Ref<engine::GameObject>& anchor);
  void SelectTab(ShopTabButton& tab);
  // The input lock it takes is released however the scroll ends, a stop by deactivation too.
  engine::Routine ScrollTo(engine::Ref<engine::GameObject> anchor);

 private:
  struct Listener {
    engine::Ref<ShopTabButton> button;
    CustomButtonClickEvent::Id id{};
  };
  std::vector<Listener> listeners_;
};

}  // namespace corvane
