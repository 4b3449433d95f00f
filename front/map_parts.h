#pragma once

// The map's own builders on top of the foundation's scene parts: a picture, a label, a button,
// and the map's input layers and drawing orders.

#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"

namespace corvane::map_parts {

// Input layers: the map, then each popup above it, so the one on top is modal.
inline constexpr int kMapLayer = 0;
inline constexpr int kLevelPopupLayer = 1;
inline constexpr int kSettingsLayer = 2;
inline constexpr int kStartUpPopupLayer = 3;
inline constexpr int kShopPopupLayer = 4;
inline constexpr int kPresentationLayer = 5;

inline constexpr int kMapOrder = 0;
inline constexpr int kTabBarOrder = 20;
inline constexpr int kLevelPopupOrder = 40;
inline constexpr int kSettingsOrder = 60;
inline constexpr int kStartUpPopupOrder = 80;
inline constexpr int kShopPopupOrder = 100;
inline constexpr int kPresentationOrder = 120;

// The visible world of the map's camera.
inline constexpr float kScreenWidth = 13.0f;
inline constexpr float kScreenHeight = 22.4f;

inline constexpr engine::Color kInkColor{0.23f, 0.16f, 0.12f, 1};

engine::GameObject& Picture(engine::Engine& engine, engine::GameObject* parent,
                            const std::string& name, engine::Vec3 position, engine::Vec2 size,
                            const std::string& sprite, int order);

engine::UIText& Label(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                      engine::Vec3 position, engine::Vec2 size, const std::string& text,
                      float font_size);

// A button of kind B with its picture, box and (when `text` is set) centred label.
template <class B>
B& Button(engine::Engine& engine, engine::GameObject* parent, const std::string& name,
          engine::Vec3 position, engine::Vec2 size, const std::string& sprite,
          const std::string& text, int layer, int order) {
  engine::GameObject& object = Picture(engine, parent, name, position, size, sprite, order);
  object.AddComponent<engine::BoxCollider2D>().size = size;
  if (!text.empty()) Label(engine, object, name + "Label", {0, 0, 0}, size, text, 0.5f);
  auto& button = object.AddComponent<B>();
  button.ui_layer = layer;
  return button;
}

}  // namespace corvane::map_parts
