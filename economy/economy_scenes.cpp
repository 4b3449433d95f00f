/*
 * Wires the economy into the game from start-up to each run scene. LoadEconomyContent gathers the
 * content, and a catalogue that does not match the unlock rules or the enemy templates stops it
 * with an exception. AddEconomyManagers hands the boosters and skins to their managers, while
 * EconomyRunScenes and RegisterEconomyScenes share one read-only content object with the scenes.
 * The run scenes are dressed through callbacks that run once a DuelScene exists, so the helpers
 * here work on finished buttons and enemies and skip those that are null.
 */
#include "economy/economy_scenes.h"

#include "duel/bonus/bullet_mode.h"
#include "duel/bonus/bullet_mode_button.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/encounter_button_controller.h"
#include "economy/economy_content.h"
#include "economy/economy_displays.h"
#include "economy/gold_controller.h"
#include "economy/ingame_reward.h"
#include "economy/loot_horse_controller.h"
#include "economy/loot_mode.h"
#include "economy/merchant.h"
#include "economy/player_booster_inventory.h"
#include "economy/skin_displays.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/streak_chest_payer.h"
#include "economy/unlock_receive.h"
#include "economy/unlock_tracker.h"
#include "engine/content.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/managers.h"
#include "foundation/presentation/scene_parts.h"

namespace corvane {
namespace {

// The equipped skin of `action` on the picture and flip-book, once its object starts.
void WearEquippedSkin(engine::GameObject& object, EncounterAction action,
                      engine::SpriteRenderer* picture, swapframes* frames) {
  auto& display = object.AddComponent<SkinSpriteDisplay>();
  display.action = action;
  display.sprite_renderer = picture;
  display.swapframes = frames;
}

// Unwraps a duel button into the object, picture and flip-book that the overload above needs. A
// null button is left out, so callers can pass each button without testing it first.
void WearEquippedSkin(EncounterActionButton* button, EncounterAction action) {
  if (button == nullptr) return;
  WearEquippedSkin(button->game_object(), action, button->sprite_renderer.get(),
                   button->render_animator.get());
}

// The gun of the met enemy, held at the figure's lower corner opposite its special's badge.
void AddEnemyGun(engine::Engine& engine, const DuelScene& duel) {
  // The gun hangs on the enemy's renderer object, so a duel with no enemy, or an enemy with no
  // renderer, gets none.
  EncounterEnemy* const enemy = duel.enemy;
  engine::GameObject* const figure = enemy != nullptr ? enemy->renderer.get() : nullptr;
  if (figure == nullptr) return;
  engine::GameObject& gun = AddChild(engine, *figure, "EnemyGun", {-0.4f, -0.38f, 0});
  gun.transform().scale = {0.36f, 0.36f, 1};
  auto& display = gun.AddComponent<SkinSpriteDisplay>();
  display.sprite_renderer = &AddSprite(gun, {.sorting_order = 1});
  // This display is given the enemy and isEnemySkin, where WearEquippedSkin sets an action: the
  // gun is the enemy's, not the player's equipped one.
  display.encounter_enemy = enemy;
  display.isEnemySkin = true;
}

}  // namespace

// An exception from any of the loaders leaves the function, so a caller never receives partly
// filled content. The skins are the one part that needs the enemy templates.
EconomyContent LoadEconomyContent(const std::string& assets_folder, const EnemyContent& enemies) {
  EconomyContent content;
  content.skins = LoadSkinCatalogue(assets_folder, enemies);
  content.loot = LoadLootLooks(assets_folder);
  content.boosters = LoadBoosterLooks(assets_folder);
  content.merchant = LoadMerchantOffers(assets_folder);
  return content;
}

void AddEconomyManagers(engine::Engine& engine, const EconomyContent& content) {
  CreateManager<GoldController>(engine);
  CreateManager<PlayerBoosterInventory>(engine);
  CreateManager<StreakChestPayer>(engine);
  CreateManager<LootSerializer>(engine);
  CreateManager<LootHorseController>(engine);
  CreateManager<BoosterDataProvider>(engine, content.boosters);
  CreateManager<ActionSkinDataProvider>(engine, content.skins.skins);
  CreateManager<UnlockTracker>(engine);
  CreateManager<UnlockReceiveSlots>(engine);
}

// The action buttons and the bonus mode are tested separately, so a scene with just one of them
// still gets its skins. The bonus button wears the Shoot skin, the same as the shoot button.
void ApplyEquippedSkins(engine::Engine&, const DuelScene& duel) {
  if (EncounterButtonController* const buttons = duel.buttons) {
    WearEquippedSkin(buttons->shoot_button.get(), EncounterAction::Shoot);
    WearEquippedSkin(buttons->shield_button.get(), EncounterAction::Shield);
    WearEquippedSkin(buttons->load_button.get(), EncounterAction::Load);
  }
  if (duel.bullet_mode != nullptr) {
    if (BulletModeButton* const tap = duel.bullet_mode->button.get()) {
      WearEquippedSkin(tap->game_object(), EncounterAction::Shoot, tap->sprite_renderer.get(),
                       tap->render_animator.get());
    }
  }
}

CampaignSceneSettings EconomyRunScenes(std::shared_ptr<const EconomyContent> content,
                                       GameSceneSettings duel) {
  // Copied before `duel` is moved from below, because both callbacks need it and a moved-from
  // member can no longer be relied on.
  const auto extend = duel.extend;
  CampaignSceneSettings settings;
  settings.duel = std::move(duel);
  // Captures by value: the callbacks run after this function has returned, and their shared_ptr
  // keeps the content alive until then. An empty extend is skipped.
  settings.duel.extend = [extend, content](engine::Engine& live, const DuelScene& scene) {
    if (extend) extend(live, scene);
    ApplyEquippedSkins(live, scene);
    AddEnemyGun(live, scene);
    AddPostDuelReward(live, scene, content->loot);
  };
  // From `duel` the merchant stop takes nothing but extend; the other settings go to settings.duel
  // alone.
  settings.merchant_stop = [extend, content](engine::Engine& live, const DuelScene& scene) {
    if (extend) extend(live, scene);
    ApplyEquippedSkins(live, scene);
    AddMerchantStop(live, scene, content->merchant);
  };
  return settings;
}

void RegisterEconomyScenes(engine::Engine& engine, std::shared_ptr<const EconomyContent> content) {
  RegisterLootHorseScene(engine, std::move(content));
  RegisterUnlockReceiveScene(engine);
}

// Loads the catalogue, then makes two passes over it: one for the unlock rules, one for the enemy
// templates. The first mismatch throws, so later ones go unreported until it is corrected.
ActionSkinContent LoadSkinCatalogue(const std::string& assets_folder, const EnemyContent& enemies) {
  const std::string skins_path = assets_folder + "/" + ActionSkinContent::kFileName;
  ActionSkinContent catalogue = LoadActionSkinContent(skins_path);

  // Returns the first record of the type, or null. The pointer leads into catalogue.skins, so that
  // list must not change while a result is in use.
  const auto slot_of = [&](ActionSkinType type) -> const ActionSkinData* {
    for (const ActionSkinData& skin : catalogue.skins) {
      if (skin.action_skin_type == type) return &skin;
    }
    return nullptr;
  };
  // Presence is enough for an unlock rule; the slot is compared only for enemy skins.
  for (const UnlockData& rule : UnlockTracker::unlock_list()) {
    if (slot_of(rule.action_skin_type) == nullptr) {
      throw engine::ContentError(skins_path, "/skins",
                                 "has no record for the unlock rule's skin " +
                                     std::string(ActionSkinTypeName(rule.action_skin_type)));
    }
  }
  const std::string enemies_path = assets_folder + "/" + EnemyContent::kFileName;
  for (const auto& [id, config] : enemies.templates) {
    // Pairs each worn skin with the slot it must fill. A gun_skin whose record has action_type
    // Shield fails just like one with no record, and the error path ends in the template's id.
    const std::pair<ActionSkinType, EncounterAction> worn[] = {
        {config.gun_skin, EncounterAction::Shoot},
        {config.shield_skin, EncounterAction::Shield},
        {config.load_skin, EncounterAction::Load}};
    for (const auto& [skin, action] : worn) {
      const ActionSkinData* const record = slot_of(skin);
      if (record == nullptr || record->action_type != action) {
        throw engine::ContentError(enemies_path, "/templates/" + id,
                                   "wears " + std::string(ActionSkinTypeName(skin)) +
                                       ", which the skin catalogue has in another slot or not "
                                       "at all");
      }
    }
  }
  return catalogue;
}

}  // namespace corvane
