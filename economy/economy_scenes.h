#pragma once

// The economy's composition point: its managers in their creation order, its scenes, and the
// check of its content at start.

#include <string>

#include "campaign/campaign_scenes.h"
#include "duel/game_scene.h"
#include "engine/engine.h"
#include "foundation/encounter/enemy_config.h"

namespace corvane {

// The first scene's economy managers, after the stat tracker: the wallet, the booster stock, the
// run's sacks, the loot horse, the booster data, the skin service, the unlock tracker and the
// reward hand-over.
void AddEconomyManagers(engine::Engine& engine);

// The campaign's run scenes as the economy dresses them: "game_scene" with the equipped skins and
// the post-duel reward, "game_shop_scene" with the equipped skins and the merchant stop. `duel`'s
// own extension runs first in both.
CampaignSceneSettings EconomyRunScenes(GameSceneSettings duel = {});

// "LootHorse" and "unlock_receive_scene".
void RegisterEconomyScenes(engine::Engine& engine);

// The player's equipped skins on the duel's buttons, shots, shield bursts and bonus sounds.
void ApplyEquippedSkins(engine::Engine& engine, const DuelScene& duel);

// Reads the skin catalogue and checks the skins it must hold: those of the unlock rules and those
// the enemy templates wear, each in its slot. Throws engine::ContentError.
void ValidateSkinCatalogue(const std::string& assets_folder, const EnemyContent& enemies);

}  // namespace corvane
