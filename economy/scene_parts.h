#pragma once

// Small builders the economy's scenes share: a picture, a text, a tapable button, a sack slot.

#include <string>

#include "economy/economy_content.h"
#include "economy/loot_visuals.h"
#include "engine/engine.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"

namespace corvane {

engine::SpriteRenderer& AddSprite(engine::GameObject& object, const std::string& sprite,
                                  engine::Vec2 size);
// `font_size` in world units.
engine::UIText& AddText(engine::Engine& engine, engine::GameObject& parent, const char* name,
                        engine::Vec3 position, float font_size, std::string text = {});

// A button of kind Button with its box, picture and animator, under `parent`.
template <class Button>
Button& AddButton(engine::Engine& engine, engine::GameObject& parent, const char* name,
                  engine::Vec3 position, engine::Vec2 size, const std::string& sprite) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = position;
  object.AddComponent<engine::BoxCollider2D>().size = size;
  AddSprite(object, sprite, size);
  return object.AddComponent<Button>();
}

// One sack picture with its rarity looks, its clips and its Legendary shine.
LootController& AddSackSlot(engine::Engine& engine, engine::GameObject& parent, const char* name,
                            engine::Vec3 position, const LootLooks& looks);

// The flying-icon spawner with its icon template and its gold counter.
LootIndicationController& AddLootIndication(engine::Engine& engine, engine::GameObject& parent,
                                            engine::Vec3 position, const LootLooks& looks);

}  // namespace corvane
