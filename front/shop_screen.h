#pragma once

#include <string>
#include <string_view>

#include "economy/loot_mode.h"
#include "economy/loot_visuals.h"
#include "economy/unlock_receive.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/ui/slice_transition_controller.h"
#include "front/are_you_sure_controller.h"

namespace corvane {

// Creates the reward presentation from its template in the current scene, waits until it has
// played and removes it. The copy wakes and starts before it is first checked, so it is never
// removed unseen.
engine::Routine PlayRewardPresentation(engine::Engine& engine, engine::Template prefab,
                                       std::string name, bool use_background);

// The shop screen: after a bundle has granted its contents it covers itself, plays the reward
// presentation inside "map", waits for its end and uncovers.
class ShopScreenConroller : public engine::Component {
 public:
  engine::Ref<SliceTransitionController> slice_transition;
  // Builds the presentation (an UnlockReceiveSceneController in itself or a child).
  engine::Template unlock_screen_prefab;
  engine::Ref<AreYouSureController> arys_controller;
  bool in_transition = false;

  // Raised after every grant; the shop tab's dot follows it.
  engine::Event<> on_bundle_receive_done_event;

  bool InTransition() const { return in_transition; }
  void StartPurchaseTransition(AreYouSureController* popup, bool use_background);

 private:
  engine::Routine PurchaseTransition(bool use_background);
};

// The loot-box opening of a purchase: the box drops in, a tap opens it, the loot flies out and the
// collect button ends it. It grants nothing; the bundle already has.
class ShopOpenPurchaseMode : public engine::Component, public PurchaseOpening {
 public:
  static constexpr int kMostIconsPerBooster = 10;

  engine::Ref<engine::SpriteRenderer> purchase_render;
  engine::Template dust_explosion;
  engine::Template explosion_pr;
  engine::Template explosion_pr_small;
  engine::Ref<engine::Animator> anim;
  engine::Ref<LootModeButton> open_loot_button;
  engine::Ref<LootModeButton> button_exit;
  engine::Ref<LootIndicationController> loot_indication_controller;
  engine::Ref<engine::UIText> quickshot_count_text;
  engine::Ref<engine::UIText> fullclip_count_text;
  engine::Ref<engine::UIText> blocknload_count_text;
  engine::Ref<engine::UIText> gold_counter;
  engine::Ref<engine::GameObject> booster_counter_obj;
  engine::Ref<engine::GameObject> gold_counter_obj;

  int quickshot_count = 0;
  int fullclip_count = 0;
  int blocknload_count = 0;
  int gold_count = 0;
  int total_gold_count = 0;
  bool activate_booster_counter = false;
  bool activate_gold_counter = false;
  bool waiting_for_clicks = false;
  int click_counter = 0;
  int clicks_to_open = 1;
  bool exiting = false;
  bool is_active = true;

  void StartOpenLoot(int quickshot, int fullclip, int blocknload, int gold) override;
  void SetBoxSprite(int bundle_id) override;
  bool IsOpening() const override { return is_active; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Listener {
    engine::Ref<CustomButton> button;
    CustomButtonClickEvent::Id id{};
  };
  engine::Routine Opening();
  engine::Routine Loot();
  engine::Routine Exit();
  engine::Routine CountGold();
  void OnTap();
  void Detach(std::optional<Listener>& listener);
  std::optional<Listener> tap_listener_;
  std::optional<Listener> collect_listener_;
};

}  // namespace corvane
