#pragma once

// What the scene renderer's files share: the records it keeps of what it draws, and small
// conversions. Only the renderer's own files include this.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/presentation/camera.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/sdl/scene_renderer.h"

namespace engine::sdl {

namespace render_detail {

inline Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdl(Color color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

inline bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

inline void SetTint(SDL_Texture* texture, Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
}

// Where a sprite's filled rectangle lands, in whole pixels, as SDL's renderer rounds it.
inline SDL_Rect PixelRect(const SDL_FRect& box) {
  return {static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
          std::max(1, static_cast<int>(std::lround(box.w))),
          std::max(1, static_cast<int>(std::lround(box.h)))};
}

// Lists of what is drawn are kept in the order the engine visits objects and their components.
struct CreationOrder {
  std::uint64_t object;
  std::uint64_t component;
  friend auto operator<=>(const CreationOrder&, const CreationOrder&) = default;
};

inline CreationOrder OrderOf(const Component& component) {
  return {component.game_object().creation_order(), component.creation_order()};
}

}  // namespace render_detail

struct SceneRenderer::Drawn {
  Drawn(Kind drawn_kind, const Component& drawn_component)
      : kind(drawn_kind),
        component(&drawn_component),
        creation(render_detail::OrderOf(drawn_component)) {}
  virtual ~Drawn() = default;

  Kind kind;
  const Component* component;
  render_detail::CreationOrder creation;
  // This item's sort key, in key_parts_.
  std::size_t key_first = 0;
  std::size_t key_count = 0;
};

struct SceneRenderer::SpriteDrawn final : Drawn {
  explicit SpriteDrawn(const SpriteRenderer& drawn_sprite) : Drawn(Kind::Sprite, drawn_sprite) {}
  const SpriteRenderer& sprite() const { return static_cast<const SpriteRenderer&>(*component); }

  int sequence = 0;
  // The sorting settings the order was last worked out with.
  std::string sorted_layer;
  int sorted_order = 0;
  bool sorted_unnamed = true;
  // The look of the sprite's name, found again when the name or the looks change.
  std::string look_name;
  const Look* look = nullptr;
  std::uint64_t looks_version = 0;
  HeldPicture picture;
  HeldPicture art;        // the look's picture at its size
  HeldPicture art_shown;  // the one drawn last
  // The label's picture and what it was made for.
  const Look* label_look = nullptr;
  std::uint64_t label_looks_version = 0;
  int label_pixels = 0;
  SDL_Color label_ink{0, 0, 0, 0};
  HeldPicture label;
};

struct SceneRenderer::TextDrawn final : Drawn {
  explicit TextDrawn(const UIText& drawn_text) : Drawn(Kind::Text, drawn_text) {}
  const UIText& text() const { return static_cast<const UIText&>(*component); }

  // What the runs were parsed from, and the runs at full opacity with the opacity apart: a fading
  // text keeps its picture and is drawn more transparent.
  std::optional<std::string> parsed_text;
  Color parsed_color;
  std::vector<TextRun> runs;
  float opacity = 0;
  // What the picture's key was made for.
  bool key_current = false;
  int key_pixels = 0;
  int key_width = 0;
  TextAlignment key_alignment = TextAlignment::Left;
  HeldPicture picture;
};

struct SceneRenderer::GroupEntry {
  explicit GroupEntry(const SortingGroup& sorting_group)
      : group(&sorting_group),
        component(&sorting_group),
        creation(render_detail::OrderOf(sorting_group)) {}

  const SortingGroup* group;
  const Component* component;
  render_detail::CreationOrder creation;
  int sequence = 0;
  std::string sorted_layer;
  int sorted_order = 0;
};

struct SceneRenderer::CameraEntry {
  const Camera* camera;
  const Component* component;
  render_detail::CreationOrder creation;
};

struct SceneRenderer::View {
  Vec2 screen;
  float pixels_per_unit;
  // The camera's view, found once per frame rather than once per point drawn.
  Bounds2D bounds;

  // Where a text lands: its font size in pixels, its box's width and its centre.
  struct TextPlace {
    int pixels;
    float box_width;
    SDL_FPoint center;
  };
  TextPlace Place(const UIText& text) const {
    const GameObject& object = text.game_object();
    const Vec3 scale = object.world_scale();
    return {static_cast<int>(std::lround(text.font_size * std::fabs(scale.y) * pixels_per_unit)),
            text.size.x * std::fabs(scale.x) * pixels_per_unit,
            ToPixels(object.world_position().xy())};
  }

  SDL_FPoint ToPixels(Vec2 world) const {
    const Vec2 screen_point = Camera::WorldToScreenIn(bounds, screen, world);
    return {screen_point.x, screen.y - screen_point.y};
  }
  bool Offscreen(SDL_FPoint center, float radius) const {
    return center.x + radius < 0 || center.y + radius < 0 || center.x - radius > screen.x ||
           center.y - radius > screen.y;
  }
};

// Where and how a sprite lands on screen this frame.
struct SceneRenderer::SpriteLayout {
  const Look* look;
  SDL_FRect box;
  SDL_FPoint center;
  Color tint;
  SDL_Color color;
  bool flip_x;
  bool flip_y;
  float degrees;  // the turn, in the steps pictures are kept in
  bool picture;   // its look has a picture that can be drawn: it is not a flat colour
};

}  // namespace engine::sdl
