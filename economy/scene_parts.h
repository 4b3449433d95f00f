#pragma once

// The sack slot and the flying icons the economy's scenes share; the plainer parts are in
// foundation/presentation/scene_parts.h.

#include <string>

#include "economy/economy_content.h"
#include "economy/loot_visuals.h"
#include "engine/engine.h"
#include "foundation/presentation/scene_parts.h"

namespace corvane {

// One sack picture with its rarity looks, its clips and its Legendary shine.
LootController& AddSackSlot(engine::Engine& engine, engine::GameObject& parent, const char* name,
                            engine::Vec3 position, const LootLooks& looks);

// The flying-icon spawner with its icon template and its gold counter.
LootIndicationController& AddLootIndication(engine::Engine& engine, engine::GameObject& parent,
                                            engine::Vec3 position, const LootLooks& looks);

}  // namespace corvane
