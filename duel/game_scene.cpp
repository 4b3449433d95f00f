/*
 * Builds the duel scene from code: objects are created, given their components and wired to each
 * other by pointer, in an order that matters. The input manager and camera come first, then the
 * mood anchor, background, buttons and indicator, then the controller object with the enemy and
 * the player under it, the game-over screen and the panels. Once both sides exist, each controller
 * on the object receives the shared pieces. The settings can supply the controllers and add
 * objects at the end; registering the scene stores a function that repeats this build for each
 * load.
 */
#include "duel/game_scene.h"

#include <string>

#include "duel/enemy/encounter_enemy.h"
#include "duel/enemy/enemy_mood_display.h"
#include "duel/indication/indication_content.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/duel_hud.h"
#include "duel/screen/duel_hud_content.h"
#include "duel/screen/duel_panels.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/turn/encounter_controller.h"
#include "duel/turn/game_over_controller.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/presentation/scene_parts.h"
#include "foundation/scene_names.h"
#include "foundation/ui/custom_button.h"

namespace corvane {
namespace {

// Finds the manager, or makes it and keeps it across scene loads, so a second build of the scene
// reuses the first one instead of adding another. When one is found, `args` are not used.
template <class T, class... Args>
T& AddManagerOnce(engine::Engine& engine, Args&&... args) {
  if (T* found = Find<T>(engine)) return *found;
  T& manager = CreateManager<T>(engine, std::forward<Args>(args)...);
  engine.DontDestroyOnLoad(manager.game_object());
  return manager;
}

// `capacity` sets both the counter's limit and the number of slot objects, so the two agree. A
// capacity of 3 named "EnemyShield" gives "EnemyShieldSlot0" to "EnemyShieldSlot2", added to
// `ammo_pos` in that order and given the counter's empty picture to begin with.
template <class Counter>
Counter& AddCounter(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                    int capacity) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  Counter& counter = object.AddComponent<Counter>();
  counter.max_amount = capacity;
  for (int i = 0; i < capacity; ++i) {
    engine::GameObject& slot = engine.CreateObject(name + "Slot" + std::to_string(i), &object);
    slot.AddComponent<AmmoSprite>();
    auto& sprite = slot.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = counter.empty_sprite;
    counter.ammo_pos.emplace_back(&sprite);
  }
  return counter;
}

void BuildCamera(engine::Engine& engine) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  // The portrait view: about 22 units high.
  camera.AddComponent<engine::Camera>().orthographic_size = 11.1f;
  // On the camera's own object, because the indicator looks for the shake on the main camera.
  camera.AddComponent<engine::CameraShake>();
}

// Builds the enemy and its counters as children of the controller's object. The counters must
// exist before they are placed, and the mood display comes last since it takes the enemy with its
// parts already wired.
EncounterEnemy& BuildEnemySide(engine::Engine& engine, engine::GameObject& controller_object,
                               const DuelHudContent& hud) {
  engine::GameObject& enemy_object =
      engine.CreateObject(std::string(EncounterEnemy::kObjectName), &controller_object);
  auto& enemy = enemy_object.AddComponent<EncounterEnemy>();
  engine::GameObject& enemy_figure = engine.CreateObject("EnemyRenderer", &enemy_object);
  enemy_figure.transform().position = hud.enemy_figure;
  enemy_figure.transform().scale = {hud.enemy_figure_size.x, hud.enemy_figure_size.y, 1};
  enemy.renderer = &enemy_figure;
  enemy.ammo = &AddCounter<AmmoController>(engine, enemy_object, "EnemyAmmo", 6);
  enemy.shield = &AddCounter<ShieldController>(engine, enemy_object, "EnemyShield", 3);
  enemy.health.set(&BuildHeartRow(engine, enemy_object, "EnemyHearts", hud, hud.enemy_hearts, 3,
                                  false));
  PlaceCounter(*enemy.ammo, hud, hud.enemy_ammo);
  PlaceCounter(*enemy.shield, hud, hud.enemy_shield);
  BuildMoodDisplay(engine, enemy_object, enemy, hud);
  return enemy;
}

// The heart row travels with the player because the game-over screen and the scene's extension
// need it as well.
struct PlayerSide {
  EncounterPlayer& player;
  HealthPointsController& hearts;
};

// The player's side, with its counters placed under the buttons that spend them.
PlayerSide BuildPlayerSide(engine::Engine& engine, engine::GameObject& controller_object,
                                 const DuelHudContent& hud, EncounterButtonController& buttons) {
  engine::GameObject& player_object =
      engine.CreateObject(std::string(EncounterPlayer::kObjectName), &controller_object);
  auto& player = player_object.AddComponent<EncounterPlayer>();
  engine::GameObject& player_figure = engine.CreateObject("PlayerFigure", &player_object);
  player_figure.transform().position = hud.player_figure;
  auto& player_look = player_figure.AddComponent<engine::SpriteRenderer>();
  player_look.sprite = hud.player_sprite;
  player_look.size = hud.player_figure_size;
  player.ammo = &AddCounter<AmmoController>(engine, player_object, "PlayerAmmo", 6);
  player.shield = &AddCounter<ShieldController>(engine, player_object, "PlayerShield", 3);
  player.booster_use_controller =
      &AddCounter<BoosterUseController>(engine, player_object, "PlayerBoosterUses", 6);
  HealthPointsController& player_hearts =
      BuildHeartRow(engine, player_object, "PlayerHearts", hud, hud.player_hearts, 3, true);
  player.health.set(&player_hearts);
  PlaceCounterUnderButton(*player.ammo, hud, hud.shoot.x);
  PlaceCounterUnderButton(*player.shield, hud, hud.shield.x);
  PlaceCounterUnderButton(*player.booster_use_controller, hud, hud.booster.x);
  // The buttons and the player share the same counter objects, so both see one amount.
  buttons.ammo_uses = player.ammo.get();
  buttons.shield_uses = player.shield.get();
  buttons.booster_uses = player.booster_use_controller.get();
  buttons.player_hp = player_hearts.GetComponent<SortingGroupAnimator>();
  // The player in turn gets the buttons, so these must be built before this side is.
  player.shoot_button.set(buttons.shoot_button.get());
  player.shield_button.set(buttons.shield_button.get());
  player.load_button.set(buttons.load_button.get());
  player.booster_button.set(buttons.booster_button.get());
  return {player, player_hearts};
}

GameOverController& BuildGameOver(engine::Engine& engine, const DuelHudContent& hud,
                                  EncounterButtonController& buttons,
                                  HealthPointsController& player_hearts) {
  engine::GameObject& game_over_object =
      engine.CreateObject(std::string(GameOverController::kObjectName));
  // The screen starts switched off. Its two buttons are switched off separately, so turning on the
  // screen alone shows neither of them.
  game_over_object.SetActive(false);
  auto& game_over = game_over_object.AddComponent<GameOverController>();
  // Where the action buttons were: the game over hides them. Each needs its box and picture to be
  // tapped at all.
  constexpr engine::Vec2 kSize{4.0f, 1.4f};
  auto& home = AddButton<CustomButton>(engine, game_over_object, "HomeButton",
                                       {2.4f, hud.button_y, 0}, kSize, "game_over_home");
  home.game_object().SetActive(false);
  auto& revive = AddButton<CustomButton>(engine, game_over_object, "ReviveButton",
                                         {-2.4f, hud.button_y, 0}, kSize, "game_over_revive");
  revive.game_object().SetActive(false);
  game_over.home_btn = &home;
  game_over.revive_btn = &revive;
  game_over.encounter_button_controller.set(&buttons);
  game_over.player_health.set(&player_hearts);
  return game_over;
}

}  // namespace

void BuildGameScene(engine::Engine& engine, const DuelContent& content,
                    const GameSceneSettings& settings) {
  // The buttons register their listeners when they wake, so the input manager comes first.
  AddManagerOnce<InputController>(engine);
  BuildCamera(engine);

  const DuelHudContent& hud = content.hud;
  // Stands where the enemy figure stands. The mood display falls back on this tag for its
  // particle, and the indicator looks it up each turn as the target of the player's bullets.
  engine::GameObject& mood_anchor = engine.CreateObject(EnemyMoodDisplay::kAnchorTag);
  mood_anchor.set_tag(EnemyMoodDisplay::kAnchorTag);
  mood_anchor.transform().position = hud.enemy_figure;
  BuildEncounterBackground(engine, hud);
  EncounterButtonController& buttons = BuildActionButtons(engine, hud);
  EncounterActionIndicator& indication =
      BuildActionIndicator(engine, content.indication, content.lines);

  engine::GameObject& controller_object =
      engine.CreateObject(std::string(EncounterController::kObjectName));
  // The maker may put several controllers on the object and returns one of them; that one goes to
  // the panels and the extension, while the loop further down wires each of them.
  EncounterController& controller = settings.make_controller
                                        ? settings.make_controller(controller_object)
                                        : controller_object.AddComponent<EncounterController>();
  // The enemy comes first so that it has set itself up when the player side reports the start.
  EncounterEnemy& enemy = BuildEnemySide(engine, controller_object, hud);
  enemy.action_indicator.set(&indication);
  const PlayerSide side = BuildPlayerSide(engine, controller_object, hud, buttons);
  EncounterPlayer& player = side.player;
  // Enemy and player are made one after the other, so the enemy can be told of the player only
  // now.
  enemy.player = &player;
  GameOverController& game_over = BuildGameOver(engine, hud, buttons, side.hearts);

  for (EncounterController* each : controller_object.GetComponents<EncounterController>()) {
    each->encounter_button_controller.set(&buttons);
    each->encounter_action_indicator.set(&indication);
    each->enemy = &enemy;
    each->player = &player;
    each->gameover_controller = &game_over;
  }
  const DuelPanels panels = BuildDuelPanels(engine, content, controller, buttons, enemy, indication);
  // Last, when the objects the DuelScene points to have been built. The struct is a temporary: an
  // extension that needs it later must copy it rather than keep the reference.
  if (settings.extend) {
    settings.extend(engine, DuelScene{&controller, &buttons, &enemy, &player, &side.hearts,
                                      &indication, panels.info, panels.bullet_mode,
                                      &controller_object});
  }
}

void RegisterGameScene(engine::Engine& engine, std::shared_ptr<const DuelContent> content,
                       GameSceneSettings settings) {
  // The stored function shares ownership of the content, so the content lives as long as the
  // registration and can serve more than one build.
  engine.RegisterScene(kGameScene, [content = std::move(content),
                                    settings = std::move(settings)](engine::Engine& live) {
    BuildGameScene(live, *content, settings);
  });
}

}  // namespace corvane
