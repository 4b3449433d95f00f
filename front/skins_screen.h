/*
 * Declares the skin picker: tiles that each stand for one action skin, and a screen that holds the
 * chosen tile and offers a shared action button for it. A choice reaches the screen through
 * OnSkinSelect as a tile, while the button, claim and equip steps work on that tile's
 * ActionSkinData. Tiles and screen each keep their own claim subscription, so a claim can be
 * answered on both sides. Practice mode is a state of the same screen, held in testing_particles.
 * Timed work is declared as engine::Routine, and the remaining methods are plain calls.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "duel/indication/action_indication_icon.h"
#include "economy/skins/action_skin_data.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/ui/base_custom_scroll.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/slice_transition_controller.h"
#include "foundation/ui/toggle_button.h"
#include "foundation/store/data_serializer.h"
#include "foundation/trackers/stat_tracker.h"
#include "front/menu_types.h"

namespace corvane {

// One tile of the skins screen: locked, ready to claim or claimed, and the equipped mark.
class SkinPrefabDisplay : public CustomButton {
 public:
  engine::Ref<engine::SpriteRenderer> back_icon;
  engine::Ref<engine::SpriteRenderer> icon_render;
  engine::Ref<engine::GameObject> selected_outline;
  engine::Ref<engine::GameObject> lock_obj;
  engine::Ref<engine::GameObject> equiped_obj;
  engine::Ref<engine::SpriteRenderer> unlock_type_obj;
  // These names are per-instance defaults, not constants, so a single tile can be given other
  // pictures without touching the rest.
  std::string back_shield = "skin_back_shield";
  std::string back_shoot = "skin_back_shoot";
  std::string back_load = "skin_back_load";
  // A new tile stands for no skin until this is set, and the two icon names below likewise start
  // empty.
  ActionSkinType action_skin_type = ActionSkinType::None;
  std::string icon_locked;
  std::string icon_original;
  // Two flags carry three states: false/false is locked, true/false is ready to claim, and
  // true/true is claimed. Being equipped is not among them; it has its own mark.
  bool is_unlocked = false;
  bool is_claimed = false;
  engine::Template equipe_particle;
  engine::Ref<engine::GameObject> unlock_particle;
  std::string unlock_type_gold = "skin_badge_gold";
  std::string unlock_type_rv = "skin_badge_rv";
  std::string unlock_loot_drop = "skin_badge_loot";
  std::string unlock_type_discord = "skin_badge_discord";
  std::string unlock_type_twitter = "skin_badge_twitter";
  engine::Ref<engine::Animator> tile_animator;

  // As an override, this runs in place of any Awake of CustomButton, whose own setup happens only
  // if it is called from here. The same goes for OnDestroy.
  void Awake() override;
  void OnDestroy() override;

  // The pointer type allows null, whereas the screen's methods take a skin by reference; check the
  // result before dereferencing it to pass it on.
  const ActionSkinData* GetSkinData() const;
  void SetStaticSkinData();
  void SetDynamicSkinData(bool first_time);
  void EvaluateSkinBuyable();
  void OnClaimSkinEvent();
  void DisplayUnlockedState();
  void DisplayLockedState();
  void DisplaySelectedOutline(bool on);
  void SetEquippedIndication(bool on);
  void PlayEquipedAnimation();

 private:
  // Empty means there is no subscription to remove. Each event needs its own id, so the two are
  // kept apart.
  std::optional<engine::Event<>::Id> claim_listener_;
  std::optional<engine::Event<>::Id> gold_listener_;
};

// The skins screen: tiles, the info panel, the one action button, the equipped skins and the
// target practice.
class SkinSelectScreen : public engine::Component {
 public:
  // The stored flag is found by this key; with another key, a value saved earlier would no longer
  // be read.
  static constexpr const char* kSwipeKey = "skin_swipe";

  // The tiles' parent; none: the tiles are this object's children.
  engine::Ref<engine::GameObject> tiles_root;
  engine::Ref<SliceTransitionController> slice_transition;
  engine::Template unlock_screen_prefab;
  engine::Ref<BaseCustomScroll> scroll;
  engine::Ref<CustomButton> exit_btn;
  engine::Ref<CustomButton> equip_btn;
  engine::Ref<CustomButton> info_panel_button;
  engine::Ref<ToggleButton> info_button;
  engine::Ref<ToggleButton> target_button;
  engine::Ref<CustomButton> test_shoot_btn;
  engine::Ref<CustomButton> test_sheild_btn;
  engine::Ref<engine::SpriteRenderer> info_panel;
  engine::Ref<engine::SpriteRenderer> name_panel;
  engine::Ref<engine::UIText> info_text;
  engine::Ref<engine::UIText> name_text;
  engine::Color shield_color{0.35f, 0.55f, 0.85f, 1};
  engine::Color shoot_color{0.85f, 0.35f, 0.3f, 1};
  engine::Color load_color{0.9f, 0.75f, 0.3f, 1};
  bool display_quest = true;
  engine::Ref<engine::SpriteRenderer> shield_action_display;
  engine::Ref<engine::SpriteRenderer> shoot_action_display;
  engine::Ref<engine::SpriteRenderer> load_action_display;
  engine::Ref<engine::SpriteRenderer> equip_btn_render;
  // Alternative pictures for the action button. They share one renderer, equip_btn_render, so one
  // of them shows at a time.
  std::string btn_equip_sprite = "skin_btn_equip";
  std::string btn_quest_sprite = "skin_btn_quest";
  std::string btn_claim_sprite = "skin_btn_claim";
  std::string btn_gold_sprite = "skin_btn_gold";
  std::string btn_twitter_sprite = "skin_btn_twitter";
  std::string btn_discord_sprite = "skin_btn_discord";
  std::string btn_pondwick_sprite = "skin_btn_pondwick";
  std::string btn_rv_sprite = "skin_btn_rv";
  std::string btn_shop_sprite = "skin_btn_shop";
  engine::Ref<engine::GameObject> no_ads_icon;
  engine::Ref<engine::Animator> dummy_animator;
  engine::Ref<engine::GameObject> dummy;
  engine::Ref<engine::ClipPlayer> screen_animation;
  // The inactive template the equipped skins' effects are drawn on in practice mode: the shot,
  // its impact and the shield. Copies go beside it.
  engine::Ref<ActionIndicationIcon> skin_particle;
  // One flag for each test button, so that a wait on the shot need not block the shield.
  bool clickable_shoot_test = true;
  bool clickable_shield_test = true;
  float shoot_counter = 0;
  bool testing_particles = false;
  engine::Ref<engine::GameObject> swipe_indication;
  bool should_display_swipe = true;
  engine::Ref<SkinPrefabDisplay> selected_skin;
  // Holds at most one tile per action, so storing a second Shoot tile replaces the first. Look up
  // with find when reading: operator[] would insert an empty reference for an absent action.
  std::map<EncounterAction, engine::Ref<SkinPrefabDisplay>> selected_action_to_skin_display;
  LinkSettings links;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnSkinSelect(SkinPrefabDisplay& tile);
  void EvaluateEquipButton(const ActionSkinData& skin);
  void OnEquip();
  void ClaimSkin(const ActionSkinData& skin);
  void EquipSkinFromDisplay(const ActionSkinData& skin);
  // Returns void, so despite its name it is called directly and is not a routine to start.
  void RvSkinUnlockRoutine(ActionSkinType skin);
  void SetEquippedSkinsDisplay();
  void OnClickInfoPanel();
  void OnClickExitBtn();
  void TargetPractice();
  void TestshootBtn();
  void TestShieldBtn();
  bool InPracticeMode() const { return testing_particles; }

  // Static, so the swipe flag can be reached with just the engine, before any screen exists.
  static DataSerializer<bool> GetHasSeenSwipeDataSerializer(engine::Engine& engine) {
    return DataSerializer<bool>(engine, kSwipeKey);
  }

 private:
  struct Listener {
    engine::Ref<CustomButton> button;
    // A plain pointer that cannot tell whether its event still exists; the button reference is
    // kept beside it for that reason.
    CustomButtonClickEvent* event = nullptr;
    CustomButtonClickEvent::Id id{};
  };
  void Listen(const engine::Ref<CustomButton>& button, CustomButtonClickEvent& event,
              std::function<void()> handler);
  // Receives only the event, so the id needed for removal has to come from the entry in listeners_
  // with the same event address.
  void Unlisten(CustomButtonClickEvent& event);
  void LeavePracticeMode();
  void RefreshInfoText();
  void UnlockByLink(const ActionSkinData& skin, StatType stat, const std::string& url);
  void ClaimOrEquip(ActionSkinType type);
  engine::Routine SkinUnlockTransition();
  engine::Routine DelayPanelTextToAnimation();
  engine::Routine TurnOffSwipeIndication();
  engine::Routine StartTestingGround();
  // After the shot's impact delay: the Load skin's impact on the dummy, its sound and the hit.
  engine::Routine TestShotImpact(double delay_seconds);
  // A copy of the skin effect template showing `picture` at `position`; null without a template.
  ActionIndicationIcon* SpawnSkinParticle(const std::string& picture, engine::Vec3 position);
  // The flag is passed by address and the routine outlasts the call, so the bool must live as long
  // as the routine may run; a member of the screen fits, a local variable does not.
  engine::Routine Cooldown(bool* flag, double seconds);

  std::vector<Listener> listeners_;
  std::optional<engine::Event<>::Id> claim_listener_;
};

}  // namespace corvane
