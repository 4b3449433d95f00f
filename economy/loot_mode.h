#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "duel/indication/action_indication_icon.h"
#include "economy/economy_content.h"
#include "economy/loot_bag.h"
#include "economy/loot_visuals.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/slice_transition_controller.h"
#include "foundation/animation/swapframes.h"

namespace corvane {

struct EconomyContent;

// The loot scene's tap buttons (also the shop's box opening): the locked look follows `locked`,
// and a click on an actionable button fires a shot at its target.
class LootModeButton : public CustomButton {
 public:
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  engine::Ref<engine::SpriteRenderer> icon_renderer;
  engine::Ref<engine::ParticleSystem> button_particle;
  engine::Ref<swapframes> render_animator;
  engine::Color locked_color{0.45f, 0.45f, 0.45f, 1};
  // An inactive template of the shot.
  engine::Ref<ActionIndicationIcon> shoot_particle;
  engine::Ref<engine::GameObject> target;
  bool particle_on = true;
  bool locked = false;

  virtual bool IsButtonActionable() const { return !locked; }
  void Lock() { locked = true; }
  void Unlock() { locked = false; }
  void ShowButton();
  void HideButton();
  void SpriteSwapFrame(FrameName frame);
  void SetTarget(engine::GameObject* position) { target = position; }

  void Start() override;
  void Update() override;
  void OnClick() override;

 private:
  void Trigger(const char* name);

  engine::Ref<engine::Animator> button_animator_;
  std::optional<bool> shown_actionable_;
};

class DoubleLootButton final : public CustomButton {};

// The sacks of the run on the horse's back, the counters and the grant.
class LootModeCourier final : public engine::Component {
 public:
  std::vector<engine::Ref<LootController>> loot_list;
  engine::Ref<LootIndicationController> loot_indication_controller;
  engine::Ref<engine::UIText> gold_counter;
  engine::Ref<engine::UIText> quickshot_counter;
  engine::Ref<engine::UIText> fullclip_counter;
  engine::Ref<engine::UIText> blocknload_counter;
  std::string wistle_unlock = "whistle";

  std::vector<LootBag> loot_bags;
  int current_loot_ix = 0;
  int loot_bag_ix = 0;
  int total_gold_count = 0;
  int quickshot_count = 0;
  int fullclip_count = 0;
  int blocknload_count = 0;

  // Opens the next sack; true once the last one is open and the loot is granted. With no sack,
  // or asked again after the last, it grants (once) and answers true.
  bool HitNextSack();
  // The next slot to open; null when all are open.
  engine::GameObject* GetBagPos() const;
  void OpenLootBag(const LootBag& sack, bool show_skin);
  void GainLoot(bool consume_sacks = true);
  void DoubleLoot();
  void StartPlayGoldCounter(engine::Vec3 position);
  engine::Routine PlayCountersCount(int gold, int quickshot, int blocknload, int fullclip);
  bool granted() const { return granted_; }
  bool doubled() const { return doubled_; }

  void Start() override;

 private:
  LootController* SlotAt(int index) const;
  static void SetCount(const engine::Ref<engine::UIText>& text, int value);

  bool granted_ = false;
  bool doubled_ = false;
  engine::Ref<AudioController> audio_;
};

// The flow of "LootHorse": the entrance, one tap per sack, the double-loot offer, the collect
// and the way to "map".
class LootMode final : public engine::Component {
 public:
  engine::Ref<LootModeButton> button;
  engine::Ref<LootModeButton> button_exit;
  engine::Ref<DoubleLootButton> double_loot_button;
  engine::Ref<engine::Animator> anim;
  engine::Ref<LootModeCourier> loot_mode_courier;
  engine::Ref<LootIndicationController> loot_indication_controller;
  engine::Ref<SliceTransitionController> slice_transition;
  bool is_active = false;

  void OnClick(CustomButton& clicked);
  void OnClickDoubleLoot(CustomButton& clicked);
  void DoubleLootRoutine();
  void OnClickExit(CustomButton& clicked);
  bool double_loot_pending() const { return double_loot_pending_; }
  bool collected() const { return collected_; }

  void Awake() override;
  void Start() override;

 private:
  engine::Routine Flow();
  bool TutorialLootLesson() const;
  void ShowDoubleLootOffer();
  void HideDoubleLootOffer();

  engine::Ref<AudioController> audio_;
  std::optional<CustomButtonClickEvent::Id> shoot_listener_;
  std::optional<CustomButtonClickEvent::Id> double_listener_;
  std::optional<CustomButtonClickEvent::Id> exit_listener_;
  bool double_loot_pending_ = false;
  bool collected_ = false;
};

// Builds "LootHorse": the horse with its sack slots, the counters, the three buttons, the
// flying icons and the slice transition.
void BuildLootHorseScene(engine::Engine& engine, const LootLooks& looks);
void RegisterLootHorseScene(engine::Engine& engine, std::shared_ptr<const EconomyContent> content);

}  // namespace corvane
