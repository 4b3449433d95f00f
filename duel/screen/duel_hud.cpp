/*
 * Turns a DuelHudContent into engine objects for the duel: it creates the object, adds its
 * components, then points the controlling component at the parts it drives. Sprites and drawing
 * groups made here share one sorting layer, so sorting orders decide what covers what. Hearts and
 * mood clouds are handed over as templates, which a row or mood display can run later, whereas
 * buttons and the backdrop are built at once. Counters are the exception: they must already exist,
 * and are only grouped and positioned. Builders that return a reference wire just the parts they
 * make, leaving other links to the caller.
 */
#include "duel/screen/duel_hud.h"

#include <memory>
#include <utility>

#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/encounter_background.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/animation/save_animation_time.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/animation/swapframes.h"
#include "foundation/presentation/scene_parts.h"
#include "foundation/presentation/sorting_layers.h"

namespace corvane {
namespace {

constexpr const char* kHudLayer = kDefaultLayer;
constexpr double kJumpSeconds = 0.25;
constexpr double kRowHitSeconds = 0.35;
constexpr const char* kRowHitClip = "hit";

// PlaceCounter takes the presence of the SortingGroupAnimator as the sign that an object already
// has its group, so the two components must be added together.
void AddDrawingGroup(engine::GameObject& object) {
  object.AddComponent<engine::SortingGroup>().sorting_layer = kHudLayer;
  object.AddComponent<SortingGroupAnimator>();
}

// Button is the concrete component type, so the caller gets back a reference through which it can
// set booster-only fields. The action is not set here; the caller assigns it.
template <class Button>
Button& AddButton(engine::Engine& engine, engine::GameObject& parent, const char* name,
                  const ActionButtonLook& look, const DuelHudContent& hud) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = {look.x, hud.button_y, 0};
  object.AddComponent<engine::BoxCollider2D>().size = hud.button_size;
  auto& body = AddSprite(
      object, {.sprite = look.sprite, .size = hud.button_size, .sorting_layer = kHudLayer});
  auto& frames = object.AddComponent<swapframes>();
  frames.actionframe = look.action_frame;
  frames.lockedframe = look.locked_frame;
  auto& animator = object.AddComponent<engine::Animator>();
  Button& button = object.AddComponent<Button>();
  button.button_animator = &animator;
  button.sprite_renderer = &body;
  button.render_animator = &frames;
  button.locked_color = hud.locked_color;
  // The chain has its own child and animator, so its "Locked" flag stays apart from the button's
  // own "State" parameter.
  button.item_lock_chain =
      &engine.CreateObject(std::string(name) + "Chain", &object).AddComponent<engine::Animator>();
  return button;
}

// The colour is captured by value, so the template stays valid after the content it came from is
// gone. The particles go on a "Cloud" child, not on the object passed in.
engine::Template CloudTemplate(engine::Color color) {
  return [color](engine::GameObject& object) {
    auto& cloud = object.engine().CreateObject("Cloud", &object).AddComponent<engine::ParticleSystem>();
    cloud.start_color = color;
    cloud.emission_rate = 6;
    cloud.start_size = 0.35f;
    cloud.start_speed = 0.6f;
  };
}

}  // namespace

EncounterButtonController& BuildActionButtons(engine::Engine& engine, const DuelHudContent& hud) {
  engine::GameObject& object =
      engine.CreateObject(std::string(EncounterButtonController::kObjectName));
  auto& buttons = object.AddComponent<EncounterButtonController>();
  auto& shoot = AddButton<EncounterActionButton>(engine, object, "ShootButton", hud.shoot, hud);
  shoot.action = EncounterAction::Shoot;
  auto& shield = AddButton<EncounterActionButton>(engine, object, "ShieldButton", hud.shield, hud);
  shield.action = EncounterAction::Shield;
  auto& load = AddButton<EncounterActionButton>(engine, object, "LoadButton", hud.load, hud);
  load.action = EncounterAction::Load;
  auto& booster =
      AddButton<EncounterBoosterButton>(engine, object, "BoosterButton", hud.booster, hud);
  // The icon is a separate child one sorting order up, at 0.55 of the button's size: a 2.1 wide
  // button gets a 1.155 wide icon. It starts as the locked picture, matching a button with no
  // booster.
  booster.icon_renderer =
      &AddSpriteChild(engine, booster.game_object(), "BoosterIcon", {},
                      {.sprite = hud.booster_icons.locked,
                       .size = {hud.button_size.x * 0.55f, hud.button_size.y * 0.55f},
                       .sorting_layer = kHudLayer,
                       .sorting_order = 1});
  booster.emergency_reload_sprite = hud.booster_icons.emergency_reload;
  booster.full_clip_sprite = hud.booster_icons.full_clip;
  booster.quickdraw_sprite = hud.booster_icons.quickdraw;
  booster.madkit_sprite = hud.booster_icons.medkit;
  booster.deflect_sprite = hud.booster_icons.deflect;
  // This is the name of the icon shown without a booster, not a lock flag; the lock state is
  // is_locked.
  booster.locked = hud.booster_icons.locked;
  // Only the button links are filled in; the uses counters and the player's hearts are still unset
  // on return.
  buttons.shoot_button = &shoot;
  buttons.shield_button = &shield;
  buttons.load_button = &load;
  buttons.booster_button = &booster;
  return buttons;
}

engine::Template HeartUnitTemplate(const DuelHudContent& hud) {
  // Both sprite names are copied into the template because the row keeps it to grow later,
  // possibly after `hud` has gone.
  return [full = hud.heart_full, empty = hud.heart_empty](engine::GameObject& object) {
    auto& picture =
        AddSprite(object, {.sprite = full, .size = {0.7f, 0.7f}, .sorting_layer = kHudLayer});
    auto& clips = object.AddComponent<engine::ClipPlayer>();
    clips.play_automatically = false;
    clips.AddClip(HealthScript::kJumpClip, kJumpSeconds);
    auto& unit = object.AddComponent<HealthScript>();
    unit.hp_full = full;
    unit.hp_empty = empty;
    unit.sprite = &picture;
    unit.anim_clip = &clips;
  };
}

HealthPointsController& BuildHeartRow(engine::Engine& engine, engine::GameObject& parent,
                                      const std::string& name, const DuelHudContent& hud,
                                      engine::Vec3 position, int units, bool hit_clip) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = position;
  AddDrawingGroup(object);
  // Only a row with hit_clip gets a clip player of its own. Automatic play is off so that the hit
  // does not run when the row appears.
  if (hit_clip) {
    auto& clips = object.AddComponent<engine::ClipPlayer>();
    clips.play_automatically = false;
    clips.AddClip(kRowHitClip, kRowHitSeconds);
    clips.default_clip = kRowHitClip;
  }
  auto& row = object.AddComponent<HealthPointsController>();
  row.health_unit_go = HeartUnitTemplate(hud);
  row.health_unit_offset = hud.heart_offset;
  for (int i = 0; i < units; ++i) {
    engine::GameObject& unit = engine.CreateObject(name + "Unit" + std::to_string(i), &object);
    // Subtracting half the span centres the hearts on the row: six units 0.75 apart run from
    // -1.875 to 1.875, and a single unit sits at 0. With zero units the loop never runs and the
    // row stays empty.
    unit.transform().position = {(static_cast<float>(i) - static_cast<float>(units - 1) * 0.5f) *
                                     hud.heart_offset,
                                 0, 0};
    // The first hearts go through the row's own template, so hearts added later are built the same
    // way.
    row.health_unit_go(unit);
  }
  return row;
}

void PlaceCounter(AmmoController& counter, const DuelHudContent& hud, engine::Vec3 position) {
  engine::GameObject& object = counter.game_object();
  object.transform().position = position;
  // The check lets a counter be placed again without gaining a second group, and the next line
  // keeps a group animator that was already wired.
  if (object.GetComponent<SortingGroupAnimator>() == nullptr) AddDrawingGroup(object);
  if (!counter.group_animator) counter.group_animator = object.GetComponent<SortingGroupAnimator>();
  for (std::size_t i = 0; i < counter.ammo_pos.size(); ++i) {
    // An empty slot is skipped but still uses up its index, so the later slots keep their places:
    // slot 2 at a spacing of 0.4 is at 0.8 either way.
    if (engine::SpriteRenderer* slot = counter.ammo_pos[i].get()) {
      slot->game_object().transform().position = {
          static_cast<float>(i) * hud.counter_slot_spacing, 0, 0};
      slot->size = {0.35f, 0.35f};
      slot->sorting_layer = kHudLayer;
    }
  }
}

void PlaceCounterUnderButton(AmmoController& counter, const DuelHudContent& hud, float button_x) {
  // The span counts gaps, not slots: a max_amount of 6 at 0.4 gives 2.0, so under a button at -3.6
  // the first slot sits at -4.6. The slots are centred only if max_amount matches their number, so
  // set it before calling.
  const float width = static_cast<float>(counter.max_amount - 1) * hud.counter_slot_spacing;
  PlaceCounter(counter, hud, {button_x - width * 0.5f, hud.button_y - hud.counter_drop, 0});
}

EnemyMoodDisplay& BuildMoodDisplay(engine::Engine& engine, engine::GameObject& enemy_object,
                                   EncounterEnemy& enemy, const DuelHudContent& hud) {
  engine::GameObject& object = engine.CreateObject("EnemyMoodDisplay", &enemy_object);
  auto& display = object.AddComponent<EnemyMoodDisplay>();
  display.mood_renderer = &engine.CreateObject("MoodRenderer", &object);
  display.enemy = &enemy;
  display.angry_pr = CloudTemplate(hud.angry_color);
  display.scared_pr = CloudTemplate(hud.scared_color);
  display.laughing_pr = CloudTemplate(hud.laughing_color);
  display.shield_pr = CloudTemplate(hud.shield_color);
  display.shieldfake_pr = CloudTemplate(hud.shieldfake_color);
  // Thinking has no colour of its own in the content and shares the fake shield's, so changing
  // that colour alters both clouds.
  display.thinking_pr = CloudTemplate(hud.shieldfake_color);
  // The link runs both ways: the display reads its enemy, and the enemy reaches its display
  // through this.
  enemy.mood_display.set(&display);
  return display;
}

void BuildEncounterBackground(engine::Engine& engine, const DuelHudContent& hud) {
  engine::GameObject& object = engine.CreateObject("EncounterBackground");
  // Slightly larger than the view of about 10 by 22, leaving a margin at each edge. The order of
  // -100 puts it behind sprites of the same layer with higher orders.
  AddSprite(object, {.sprite = hud.background_sprite,
                     .size = {10.5f, 23},
                     .sorting_layer = kHudLayer,
                     .sorting_order = -100});
  object.AddComponent<EncounterBackground>();
  // The background's slow idle, whose phase the run may carry from one duel to the next.
  auto idle = std::make_shared<engine::AnimatorController>();
  // The state takes its name from SaveAnimationTime, so the component added below and this
  // controller agree on which state is the idle.
  idle->states.push_back({SaveAnimationTime::kIdleState, 60.0, true, {}});
  idle->default_state = SaveAnimationTime::kIdleState;
  object.AddComponent<engine::Animator>().controller = std::move(idle);
  object.AddComponent<SaveAnimationTime>();
}

}  // namespace corvane
