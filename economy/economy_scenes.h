#pragma once

// The economy's composition point: its content read once per start, its managers in their
// creation order, and its scenes.

#include <memory>
#include <string>

#include "campaign/campaign_scenes.h"
#include "duel/game_scene.h"
#include "economy/economy_content.h"
#include "economy/skins/action_skin_data.h"
#include "engine/engine.h"
#include "foundation/encounter/enemy_config.h"

namespace corvane {

// Every content file the economy reads, read and checked once per start and handed to its
// managers and scenes.
struct EconomyContent {
  LootLooks loot;
  BoosterLooks boosters;
  MerchantOffers merchant;
  ActionSkinContent skins;
};

// Reads and checks the economy's files, the skin catalogue against the enemy templates that wear
// its skins. Throws engine::ContentError naming the file and the field.
EconomyContent LoadEconomyContent(const std::string& assets_folder, const EnemyContent& enemies);

// The first scene's economy managers, after the stat tracker: the wallet, the booster stock, the
// run's sacks, the loot horse, the booster data, the skin service, the unlock tracker and the
// reward hand-over.
void AddEconomyManagers(engine::Engine& engine, const EconomyContent& content);

// The campaign's run scenes as the economy dresses them: "game_scene" with the equipped skins, the
// met enemy's gun and the post-duel reward, "game_shop_scene" with the equipped skins and the
// merchant stop. `duel`'s own extension runs first in both. The duel's indication and bonus
// buttons take their skins from the skin service themselves.
CampaignSceneSettings EconomyRunScenes(std::shared_ptr<const EconomyContent> content,
                                       GameSceneSettings duel = {});

// "LootHorse" and "unlock_receive_scene".
void RegisterEconomyScenes(engine::Engine& engine, std::shared_ptr<const EconomyContent> content);

// The player's equipped skins on the duel's action buttons and the bonus mode's button, as each
// starts.
void ApplyEquippedSkins(engine::Engine& engine, const DuelScene& duel);

// Reads the skin catalogue and checks the skins it must hold: those of the unlock rules and those
// the enemy templates wear, each in its slot. Throws engine::ContentError.
ActionSkinContent LoadSkinCatalogue(const std::string& assets_folder, const EnemyContent& enemies);

}  // namespace corvane
