/*
 * Creates the objects of the duel's side panels and links them to the fight that is already built.
 * BuildDuelPanels runs the builders in order: the info panel comes first because the tap race and
 * the tie-breaker keep pointers to it, and the duel controllers are linked last, once the panels
 * exist. The builders copy pointers out of the enemy and the action indicator as they stand at
 * that moment, so those must be complete before the call. Panels that wait for their moment start
 * inactive at their root or holder.
 */
#include "duel/screen/duel_panels.h"

#include <string>

#include "duel/bonus/bullet_mode.h"
#include "duel/bonus/bullet_mode_button.h"
#include "duel/duel_collaborators.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/indication/action_indication_icon.h"
#include "duel/indication/encounter_action_indicator.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/screen/info_controller.h"
#include "duel/screen/info_provider.h"
#include "duel/screen/pause_button.h"
#include "duel/screen/stage_counter.h"
#include "duel/screen/stage_counter_controller.h"
#include "duel/screen/trait_button.h"
#include "duel/screen/trait_info_controller.h"
#include "duel/turn/encounter_controller.h"
#include "duel/turn/tie_breaker.h"
#include "engine/input.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/presentation/resource_sorting_group_controller.h"
#include "foundation/presentation/scene_parts.h"

namespace corvane {
namespace {

// Shared height of the trait button, the stage strip and the pause button. With a view about 22
// high and its origin in the middle, the top edge lies near 11, so 10.2 keeps the row just inside
// it.
constexpr float kTopRow = 10.2f;

// Builds one row of the info panel: a backing sprite, an icon at the left and two left-aligned
// texts beside it. The row starts inactive, and `provider` is kept by pointer, so it must outlive
// the slider.
TraitInfoController& AddSlider(engine::Engine& engine, engine::GameObject& parent,
                               const char* name, float y, InfoProvider& provider) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = {0, y, 0};
  object.SetActive(false);
  auto& slider = object.AddComponent<TraitInfoController>();
  slider.slider = &AddSprite(object, {"info_slider", {7.0f, 1.6f}});
  engine::GameObject& icon = engine.CreateObject(std::string(name) + "Icon", &object);
  icon.transform().position = {-2.9f, 0, 0};
  slider.icon = &AddSprite(icon, {"", {1.2f, 1.2f}});
  slider.name =
      &AddText(engine, object, "Name", {-2.0f, 0.35f, 0}, 40, {}, engine::TextAlignment::Left);
  slider.description = &AddText(engine, object, "Description", {-2.0f, -0.25f, 0}, 26, {},
                                engine::TextAlignment::Left);
  slider.info_provider = &provider;
  return slider;
}

InfoController& BuildInfoPanel(engine::Engine& engine, const DuelContent& content) {
  auto& provider = engine.CreateObject("InfoProvider").AddComponent<InfoProvider>();
  // The content's info panel is optional. The provider is created either way, so both sliders get
  // a valid pointer even when nothing was loaded into it.
  if (content.info_panel) provider.Load(*content.info_panel);

  engine::GameObject& root = engine.CreateObject(std::string(InfoController::kObjectName));
  root.transform().position = {0, 0, 0};
  auto& info = root.AddComponent<InfoController>();
  info.anim = &root.AddComponent<engine::Animator>();
  engine::GameObject& holder = engine.CreateObject("InfoHolder", &root);
  // The holder and the panel inside it have separate switches. Turning on the holder alone brings
  // up the trait button while the panel stays hidden; the panel's contents need both to be on.
  holder.SetActive(false);
  info.holder = &holder;
  info.trait_btn = &AddButton<TraitButton>(engine, holder, "TraitButton", {-4.2f, kTopRow, 0},
                                           {1.2f, 1.2f}, "info_button");

  engine::GameObject& panel = engine.CreateObject("InfoPanel", &holder);
  panel.transform().position = {0, 4.0f, 0};
  panel.SetActive(false);
  AddSprite(panel, {"panel", {8.0f, 6.0f}});
  info.panel = &panel;
  // The two rows sit 1.8 apart (1.4 and -0.4) and their backing sprites are 1.6 high, which leaves
  // a gap of 0.2 between them.
  info.trait_slider = &AddSlider(engine, panel, "TraitSlider", 1.4f, provider);
  info.special_slider = &AddSlider(engine, panel, "SpecialSlider", -0.4f, provider);
  engine::GameObject& name = engine.CreateObject("MultiplayerName", &panel);
  name.SetActive(false);
  name.AddComponent<engine::UIText>().font_size = 48;
  info.multiplayer_name = &name;
  info.close_btn = &AddButton<CustomButton>(engine, panel, "CloseButton", {3.4f, 2.5f, 0},
                                            {0.9f, 0.9f}, "info_close");
  CustomButton& leave = AddButton<CustomButton>(engine, panel, "LeaveButton", {0, -2.2f, 0},
                                                {3.0f, 1.0f}, "info_leave");
  info.leave_btn = &leave;
  // Points at the renderer on the leave button's own object, so a change made through
  // exit_renderer shows on that button.
  info.exit_renderer = leave.GetComponent<engine::SpriteRenderer>();
  return info;
}

// Builds the tap race under one inactive root, so its texts, bar and title stay out of sight until
// that root is activated. It creates only its own parts; the speech bubble, the sliders and the
// info object belong to other panels and are merely pointed at.
BulletMode& BuildTapRace(engine::Engine& engine, EncounterButtonController& buttons,
                         EncounterEnemy& enemy, EncounterActionIndicator& indication,
                         InfoController& info) {
  engine::GameObject& root = engine.CreateObject("BulletMode");
  root.SetActive(false);
  auto& mode = root.AddComponent<BulletMode>();
  // This is the whole object carrying the InfoController, not just its holder or panel, so
  // switching it affects everything the info panel owns.
  mode.trait_display = &info.game_object();
  mode.text =
      &AddText(engine, root, "TapCount", {0, 1.5f, 0}, 120, {}, engine::TextAlignment::Left);
  mode.best_score_text =
      &AddText(engine, root, "BestScore", {0, 0, 0}, 48, {}, engine::TextAlignment::Left);
  // These three are copied from the indicator now. If the indicator's fields are assigned after
  // this point, the mode keeps the earlier values.
  mode.enemy_speach_bubble = indication.speach_bubble;
  mode.button_encounter_controller.set(&buttons);
  mode.slider_indication = indication.indication_slider;
  mode.slider_indication_top = indication.enemy_indication_slider;

  engine::GameObject& bar = engine.CreateObject("TimeBar", &root);
  bar.transform().position = {0, -4.2f, 0};
  AddSprite(bar, {"bonus_time_bar", {8.0f, 0.4f}});
  mode.visual_timer = &bar;
  engine::GameObject& title = engine.CreateObject("BottomTitle", &root);
  title.transform().position = {0, -5.0f, 0};
  title.AddComponent<engine::UIText>().text = "TAP TAP TAP!";
  mode.bottom_title = &title;

  auto& groups = root.AddComponent<ResourceSortingGroupController>();
  // Health is reached through an interface that is not itself a component, so the cast is needed
  // before the object's other components can be looked up. With no health, or an implementation
  // that is not a component, enemy_hp is left unset.
  if (HealthPointsInterface* hearts = enemy.health.get()) {
    if (auto* component = dynamic_cast<engine::Component*>(hearts)) {
      groups.enemy_hp = component->GetComponent<SortingGroupAnimator>();
    }
  }
  // The drawing group is looked up once, here. The counters must already have theirs, which
  // PlaceCounter gives them, or the lookup has no animator to find. An enemy without one of the
  // counters leaves that field unset.
  if (AmmoController* ammo = enemy.ammo.get()) {
    groups.enemy_ammo = ammo->GetComponent<SortingGroupAnimator>();
  }
  if (AmmoController* shield = enemy.shield.get()) {
    groups.enemy_shield = shield->GetComponent<SortingGroupAnimator>();
  }
  mode.resource_sorting_group_controller = &groups;

  BulletModeButton& tap = AddButton<BulletModeButton>(engine, root, "BulletModeButton",
                                                      {0, -7.6f, 0}, {4.5f, 2.4f}, "button_shoot");
  // The button has its own switch besides the root's, so activating the mode does not yet make it
  // visible or pressable; it must be activated separately.
  tap.game_object().SetActive(false);
  tap.button_animator = &tap.game_object().AddComponent<engine::Animator>();
  tap.sprite_renderer = tap.GetComponent<engine::SpriteRenderer>();
  // The shot flies from the button to the enemy; its template waits hidden under the mode.
  engine::GameObject& shot = engine.CreateObject("BonusShot", &root);
  shot.SetActive(false);
  AddSprite(shot, {"ammo_full", {0.5f, 0.5f}});
  auto& shot_icon = shot.AddComponent<ActionIndicationIcon>();
  shot_icon.life_time = 0.6f;
  tap.shoot_particle = &shot_icon;
  // Like the shot, the impact waits inactive under the mode. It gets 0.5 of life time against the
  // shot's 0.6.
  engine::GameObject& boom = engine.CreateObject("BonusImpact", &root);
  boom.SetActive(false);
  AddSprite(boom, {"bonus_impact", {1.2f, 1.2f}});
  auto& boom_icon = boom.AddComponent<ActionIndicationIcon>();
  boom_icon.life_time = 0.5f;
  tap.explotion_particle = &boom_icon;
  tap.show_particles = true;
  mode.button = &tap;
  return mode;
}

// The collider and the sprite share one size, so the area that takes a press matches the picture.
// Unlike the tap race and the tie-breaker, this object is left active from the start.
PauseButton& BuildPauseButton(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("PauseButton");
  object.transform().position = {4.2f, kTopRow, 0};
  const engine::Vec2 size{1.2f, 1.2f};
  object.AddComponent<engine::BoxCollider2D>().size = size;
  AddSprite(object, {"pause_button", size});
  auto& pause = object.AddComponent<PauseButton>();
  // The desktop's stand-in for the phone's back key.
  pause.key_to_activate = engine::key::Escape;
  return pause;
}

// The root is inactive while the picture beneath it is not, so activating the root is enough to
// show the picture. `holder` points at the picture, which lets it be switched without touching the
// TieBreaker component on the root.
TieBreaker& BuildTieBreaker(engine::Engine& engine, EncounterButtonController& buttons,
                            EncounterActionIndicator& indication, InfoController& info) {
  engine::GameObject& root = engine.CreateObject("TieBreaker");
  root.SetActive(false);
  auto& tie = root.AddComponent<TieBreaker>();
  engine::GameObject& picture = engine.CreateObject("TieBreakerPicture", &root);
  picture.transform().position = {0, 0.4f, 0};
  tie.holder = &picture;
  tie.sprite_renderer = &AddSprite(picture, {"", {5.0f, 2.2f}});
  tie.encounter_button_controller = &buttons;
  tie.encounter_action_indicator.set(&indication);
  tie.info_controller.set(&info);
  return tie;
}

// The strip itself stays active and only its marker starts hidden. The marker is created under the
// strip and handed over through stage_count.
StageCounterController& BuildStageStrip(engine::Engine& engine) {
  engine::GameObject& root = engine.CreateObject("StageCounterController");
  root.transform().position = {-1.0f, kTopRow, 0};
  auto& strip = root.AddComponent<StageCounterController>();
  strip.offset_stage_count_sprite = 1.0f;
  engine::GameObject& marker = engine.CreateObject("StageCount", &root);
  marker.SetActive(false);
  AddSprite(marker, {"", {0.8f, 0.8f}});
  marker.AddComponent<StageCounter>();
  strip.stage_count = &marker;
  return strip;
}

}  // namespace

DuelPanels BuildDuelPanels(engine::Engine& engine, const DuelContent& content,
                           EncounterController& controller, EncounterButtonController& buttons,
                           EncounterEnemy& enemy, EncounterActionIndicator& indication) {
  DuelPanels panels;
  // Must stay ahead of the tap race and the tie-breaker, since both dereference panels.info. The
  // stage strip and the pause button depend on no other panel.
  panels.info = &BuildInfoPanel(engine, content);
  panels.bullet_mode = &BuildTapRace(engine, buttons, enemy, indication, *panels.info);
  panels.stage_strip = &BuildStageStrip(engine);
  panels.pause = &BuildPauseButton(engine);
  panels.tie_breaker = &BuildTieBreaker(engine, buttons, indication, *panels.info);
  // The controller's object may carry more than one EncounterController, so each one found there
  // is linked, not just the one passed in. They all share the same panels. The strip and the pause
  // button are not linked here; the caller gets them through the returned struct.
  for (EncounterController* each : controller.game_object().GetComponents<EncounterController>()) {
    each->info_controller.set(panels.info);
    each->bullet_mode.set(panels.bullet_mode);
    each->tie_breaker = panels.tie_breaker;
  }
  return panels;
}

}  // namespace corvane
