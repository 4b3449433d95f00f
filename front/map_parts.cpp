/*
 * Wraps the foundation's AddSprite and AddText so that the map's pictures and labels are made,
 * placed and sized in one call.
 */
#include "front/map_parts.h"

#include "foundation/presentation/scene_parts.h"

namespace corvane::map_parts {

engine::GameObject& Picture(engine::Engine& engine, engine::GameObject* parent,
                            const std::string& name, engine::Vec3 position, engine::Vec2 size,
                            const std::string& sprite, int order) {
  engine::GameObject& object = parent != nullptr ? AddChild(engine, *parent, name, position)
                                                 : engine.CreateObject(name);
  // CreateObject is given no position, so this line is what places an object without a parent.
  object.transform().position = position;
  AddSprite(object, {.sprite = sprite, .size = size, .sorting_order = order});
  return object;
}

engine::UIText& Label(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                      engine::Vec3 position, engine::Vec2 size, const std::string& text,
                      float font_size) {
  engine::UIText& label = AddText(engine, parent, name, position, font_size, text);
  // AddText is given a font size but no box, so the box is set afterwards.
  label.size = size;
  return label;
}

}  // namespace corvane::map_parts
