#include "duel/game_scene.h"

#include <string>

#include "duel/ammo_controller.h"
#include "duel/encounter_controller.h"
#include "duel/encounter_enemy.h"
#include "duel/encounter_player.h"
#include "duel/game_over_controller.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/custom_button.h"

namespace corvane {
namespace {

template <class T, class... Args>
T& AddManagerOnce(engine::Engine& engine, const char* name, Args&&... args) {
  if (engine::GameObject* existing = engine.Find(name)) {
    if (T* found = existing->GetComponent<T>()) return *found;
  }
  engine::GameObject& object = engine.CreateObject(name);
  T& manager = object.AddComponent<T>(std::forward<Args>(args)...);
  engine.DontDestroyOnLoad(object);
  return manager;
}

template <class Counter>
Counter& AddCounter(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                    int capacity) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  Counter& counter = object.AddComponent<Counter>();
  counter.max_amount = capacity;
  for (int i = 0; i < capacity; ++i) {
    engine::GameObject& slot = engine.CreateObject(name + "Slot" + std::to_string(i), &object);
    slot.transform().position = {static_cast<float>(i) * 0.4f, 0, 0};
    slot.AddComponent<AmmoSprite>();
    auto& sprite = slot.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = counter.empty_sprite;
    counter.ammo_pos.emplace_back(&sprite);
  }
  return counter;
}

CountingHeartRow& AddHearts(engine::Engine& engine, engine::GameObject& parent,
                            const std::string& name) {
  return engine.CreateObject(name, &parent).AddComponent<CountingHeartRow>();
}

StandInActionButton& AddButton(engine::Engine& engine, engine::GameObject& parent,
                               const char* name, EncounterAction action) {
  return engine.CreateObject(name, &parent).AddComponent<StandInActionButton>(action);
}

}  // namespace

void BuildGameScene(engine::Engine& engine, const GameSceneSettings& settings) {
  AddManagerOnce<FixedWantedRun>(engine, "WantedController", settings.run);
  AddManagerOnce<RecordingAnalytics>(engine, "ParvexAnalytics");
  AddManagerOnce<CountingAnalyticsReporter>(engine, "AnalyticsReporter");
  AddManagerOnce<StandInAds>(engine, "IronsourceController").mode = settings.ads_mode;
  if (settings.scripted_enemy_actions) {
    engine.CreateObject("OnboardingController")
        .AddComponent<ScriptedEnemyOnboarding>(*settings.scripted_enemy_actions);
  }

  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>();
  engine.CreateObject("MoodAncor").set_tag("MoodAncor");

  engine::GameObject& buttons_object = engine.CreateObject("EncounterButtonController");
  auto& buttons = buttons_object.AddComponent<StandInButtonController>();
  StandInActionButton& shoot_button =
      AddButton(engine, buttons_object, "ShootButton", EncounterAction::Shoot);
  StandInActionButton& shield_button =
      AddButton(engine, buttons_object, "ShieldButton", EncounterAction::Shield);
  StandInActionButton& load_button =
      AddButton(engine, buttons_object, "LoadButton", EncounterAction::Load);
  StandInActionButton& booster_button =
      AddButton(engine, buttons_object, "BoosterButton", EncounterAction::None);
  buttons.shoot = &shoot_button;
  buttons.shield = &shield_button;
  buttons.load = &load_button;
  buttons.booster = &booster_button;

  auto& indication =
      engine.CreateObject("EncounterActionIndicator").AddComponent<WaitingIndication>();
  indication.seconds = settings.indication_seconds;
  auto& reward = engine.CreateObject("IngameRewardController").AddComponent<NeverActiveReward>();

  engine::GameObject& controller_object = engine.CreateObject("EncounterController");
  EncounterController& controller = settings.make_controller
                                        ? settings.make_controller(controller_object)
                                        : controller_object.AddComponent<EncounterController>();

  // The enemy comes first so that it has set itself up when the player side reports the start.
  engine::GameObject& enemy_object = engine.CreateObject("EncounterEnemy", &controller_object);
  auto& enemy = enemy_object.AddComponent<EncounterEnemy>();
  enemy.renderer = &engine.CreateObject("EnemyRenderer", &enemy_object);
  enemy.ammo = &AddCounter<AmmoController>(engine, enemy_object, "EnemyAmmo", 6);
  enemy.shield = &AddCounter<ShieldController>(engine, enemy_object, "EnemyShield", 3);
  enemy.health.set(&AddHearts(engine, enemy_object, "EnemyHearts"));
  enemy.action_indicator.set(&indication);

  engine::GameObject& player_object = engine.CreateObject("EncounterPlayer", &controller_object);
  auto& player = player_object.AddComponent<EncounterPlayer>();
  player.ammo = &AddCounter<AmmoController>(engine, player_object, "PlayerAmmo", 6);
  player.shield = &AddCounter<ShieldController>(engine, player_object, "PlayerShield", 3);
  player.booster_use_controller =
      &AddCounter<BoosterUseController>(engine, player_object, "PlayerBoosterUses", 6);
  CountingHeartRow& player_hearts = AddHearts(engine, player_object, "PlayerHearts");
  player.health.set(&player_hearts);
  player.shoot_button.set(&shoot_button);
  player.shield_button.set(&shield_button);
  player.load_button.set(&load_button);
  player.booster_button.set(&booster_button);
  enemy.player = &player;

  engine::GameObject& game_over_object = engine.CreateObject("GameOverController");
  game_over_object.SetActive(false);
  auto& game_over = game_over_object.AddComponent<GameOverController>();
  engine::GameObject& home = engine.CreateObject("HomeButton", &game_over_object);
  home.SetActive(false);
  engine::GameObject& revive = engine.CreateObject("ReviveButton", &game_over_object);
  revive.SetActive(false);
  game_over.home_btn = &home.AddComponent<CustomButton>();
  game_over.revive_btn = &revive.AddComponent<CustomButton>();
  game_over.encounter_button_controller.set(&buttons);
  game_over.player_health.set(&player_hearts);

  controller.encounter_button_controller.set(&buttons);
  controller.encounter_action_indicator.set(&indication);
  controller.enemy = &enemy;
  controller.player = &player;
  controller.gameover_controller = &game_over;
  controller.ingame_reward_controller.set(&reward);
}

void RegisterGameScene(engine::Engine& engine, GameSceneSettings settings) {
  engine.RegisterScene(kGameScene, [settings = std::move(settings)](engine::Engine& live) {
    BuildGameScene(live, settings);
  });
}

}  // namespace corvane
