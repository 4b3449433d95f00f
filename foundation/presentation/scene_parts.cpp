/*
 * Builds scene objects in steps: each helper creates or extends an object, fills in its fields and
 * returns the new part for further changes. The picture and text helpers that need a new object go
 * through AddChild, so parent and position are handled in one place.
 */
#include "foundation/presentation/scene_parts.h"

#include <utility>

namespace corvane {

engine::GameObject& AddChild(engine::Engine& engine, engine::GameObject& parent, std::string name,
                             engine::Vec3 position) {
  engine::GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform().position = position;
  return object;
}

engine::SpriteRenderer& AddSprite(engine::GameObject& object, const SpriteLook& look) {
  // Each call adds a new renderer instead of looking for one already on the object.
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.sprite = look.sprite;
  renderer.size = look.size;
  renderer.sorting_layer = look.sorting_layer;
  renderer.sorting_order = look.sorting_order;
  return renderer;
}

engine::SpriteRenderer& AddSpriteChild(engine::Engine& engine, engine::GameObject& parent,
                                       std::string name, engine::Vec3 position,
                                       const SpriteLook& look) {
  return AddSprite(AddChild(engine, parent, std::move(name), position), look);
}

engine::UIText& AddText(engine::Engine& engine, engine::GameObject& parent, std::string name,
                        engine::Vec3 position, float font_size, std::string text,
                        engine::TextAlignment alignment) {
  // Only size, alignment and text are set here; the label's other fields keep their defaults.
  auto& label = AddChild(engine, parent, std::move(name), position).AddComponent<engine::UIText>();
  label.font_size = font_size;
  label.alignment = alignment;
  label.text = std::move(text);
  return label;
}

}  // namespace corvane
