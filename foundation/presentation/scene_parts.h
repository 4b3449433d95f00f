#pragma once

// Small builders every folder's scenes share: an object placed under its parent, a picture with
// its look, a text, a tapable button.

#include <string>

#include "engine/engine.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sorting_layer.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"

namespace corvane {

// How a picture is drawn: the sprite, its size in world units and its place among the others.
struct SpriteLook {
  std::string sprite{};  // empty draws nothing
  engine::Vec2 size{1, 1};
  std::string sorting_layer = engine::kDefaultSortingLayer;
  int sorting_order = 0;
};

// An empty object under `parent` at `position`.
engine::GameObject& AddChild(engine::Engine& engine, engine::GameObject& parent, std::string name,
                             engine::Vec3 position = {});

// The picture on `object`.
engine::SpriteRenderer& AddSprite(engine::GameObject& object, const SpriteLook& look);

// A child of `parent` that is only its picture.
engine::SpriteRenderer& AddSpriteChild(engine::Engine& engine, engine::GameObject& parent,
                                       std::string name, engine::Vec3 position,
                                       const SpriteLook& look);

// A text under `parent`; `font_size` in the units its scene draws in.
engine::UIText& AddText(engine::Engine& engine, engine::GameObject& parent, std::string name,
                        engine::Vec3 position, float font_size, std::string text = {},
                        engine::TextAlignment alignment = engine::TextAlignment::Center);

// A button of kind Button with its box and picture under `parent`.
template <class Button>
Button& AddButton(engine::Engine& engine, engine::GameObject& parent, std::string name,
                  engine::Vec3 position, engine::Vec2 size, const std::string& sprite) {
  engine::GameObject& object = AddChild(engine, parent, std::move(name), position);
  object.AddComponent<engine::BoxCollider2D>().size = size;
  AddSprite(object, {.sprite = sprite, .size = size});
  return object.AddComponent<Button>();
}

}  // namespace corvane
