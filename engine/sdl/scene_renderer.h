#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/presentation/ui_text.h"
#include "engine/sdl/looks.h"
#include "engine/sdl/shape_raster.h"
#include "engine/sdl/texture_cache.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Camera;
class SpriteRenderer;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace engine::sdl {

struct RenderSettings {
  std::string font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Sorting layers from back to front; layers not listed come after these, by name.
  std::vector<std::string> sorting_layers{"Default"};
  // Empty: looks.json in the engine's assets folder. A missing file leaves every sprite with the
  // look derived from its name.
  std::string looks_path;
  bool draw_labels = true;
  // For each of the two picture caches (shapes, texts): past this the least recently used go.
  std::size_t texture_budget_bytes = std::size_t{24} << 20;
};

// Draws what the scene holds, seen through the main camera, into the SDL renderer's current
// target (a picture of the engine's screen size):
// - sprites in sorting-layer, then sorting-order order (a SortingGroup on the object or an
//   ancestor sorts everything under it as one unit), ties in creation order;
// - texts, particles and trails sort just in front of the nearest sprite on their object or an
//   ancestor within the same group, and in front of everything else when there is none.
// Inactive objects and disabled components are not drawn. Text rotation is not applied.
// The software renderer is slow at scaling, turning and tinting, fast at copying: each look is
// drawn from a picture made once at its final size, turn and colour, and each text from one made
// once for its words, colours and size; both are kept while in use, within a byte budget.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer& renderer, RenderSettings settings);
  // Drawing with a software renderer into `target`: the background is then cleared with plain
  // stores, which leave the picture in the processor's cache for the drawing that follows (SDL's
  // own clear writes around the cache, and every blend after it reads from memory).
  SceneRenderer(SDL_Renderer& renderer, SDL_Surface& target, RenderSettings settings);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void Draw(Engine& engine);

  // Replaces the looks read from the settings' file.
  void SetLooks(Looks looks) { looks_ = std::move(looks); }
  const Looks& looks() const { return *looks_; }
  int items_drawn() const { return items_drawn_; }
  const TextureCache& shape_pictures() const { return shape_pictures_; }
  const TextureCache& text_pictures() const { return texts_; }

 private:
  struct SortKeyPart {
    int layer_rank;
    std::string layer;  // only for layers not in the list, to order them by name
    int order;
    int sequence;  // ties go in creation order
    int sub;       // a sprite's text or effect draws right after it

    friend auto operator<=>(const SortKeyPart&, const SortKeyPart&) = default;
  };
  struct Item;
  struct View;
  using CachedText = TextureCache::Entry;

  void LoadLooksOnce(Engine& engine);
  void ClearBackground(SDL_Color color);
  void DrawItems(Engine& engine, const Camera& camera);
  std::vector<Item> CollectItems(Engine& engine);
  SortKeyPart KeyPart(const std::string& layer, int order, int sequence, int sub) const;
  std::vector<SortKeyPart> KeyFor(const GameObject& object, const SpriteRenderer* own) const;

  void DrawSprite(const View& view, const SpriteRenderer& sprite);
  void DrawText(const View& view, const UIText& text);
  void DrawParticles(const View& view, const ParticleSystem& particles);
  void DrawTrail(const View& view, const TrailRenderer& trail);
  void DrawLabel(const std::string& label, const SDL_FRect& box, Color fill);
  // A shape at its final size, turn and colour, copied straight to the screen; false when it
  // could not be made this frame (too large, or too much made already).
  bool DrawShapePicture(const ShapePicture& picture, SDL_FPoint center, Uint8 alpha);
  void FillRect(const SDL_FRect& box, SDL_Color color);

  // The shape at a fixed size in white, scaled and tinted when drawn: slower to draw, but ready.
  SDL_Texture* ShapeTexture(LookShape shape);
  TTF_Font* Font(int pixel_size);
  // Coloured runs laid out in lines at most `width` pixels wide (0: one line per hard break) and
  // drawn once into a texture kept while it is in use; null when nothing can be drawn.
  const CachedText* TextBlock(const std::vector<TextRun>& runs, int pixel_size, int width,
                              TextAlignment alignment);

  SDL_Renderer& renderer_;
  SDL_Surface* target_ = nullptr;  // not owned; set when drawing into a known surface
  RenderSettings settings_;
  std::optional<Looks> looks_;
  std::map<LookShape, TextureHandle> shapes_;
  TextureCache shape_pictures_;
  long shape_pixels_made_ = 0;  // this frame
  std::map<int, TTF_Font*> fonts_;
  bool ttf_started_ = false;
  bool font_failed_ = false;
  TextureCache texts_;
  int items_drawn_ = 0;
  // Creation-order numbers of this frame's sprites and groups, for ties.
  std::unordered_map<const Component*, int> sequence_;
};

}  // namespace engine::sdl
