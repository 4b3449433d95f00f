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

typedef struct _TTF_Font TTF_Font;

namespace engine {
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
};

// Draws what the scene holds, seen through the main camera, into the SDL renderer's current
// target (a picture of the engine's screen size):
// - sprites in sorting-layer, then sorting-order order (a SortingGroup on the object or an
//   ancestor sorts everything under it as one unit), ties in creation order;
// - texts, particles and trails sort just in front of the nearest sprite on their object or an
//   ancestor within the same group, and in front of everything else when there is none.
// Inactive objects and disabled components are not drawn. Text rotation is not applied.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer& renderer, RenderSettings settings);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void Draw(Engine& engine);

  // Replaces the looks read from the settings' file.
  void SetLooks(Looks looks) { looks_ = std::move(looks); }
  const Looks& looks() const { return *looks_; }
  int items_drawn() const { return items_drawn_; }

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
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct CachedText {
    Texture texture;
    int width = 0;
    int height = 0;
    std::int64_t last_used = 0;
  };

  void LoadLooksOnce(Engine& engine);
  std::vector<Item> CollectItems(Engine& engine);
  SortKeyPart KeyPart(const std::string& layer, int order, int sequence, int sub) const;
  std::vector<SortKeyPart> KeyFor(const GameObject& object, const SpriteRenderer* own) const;

  void DrawSprite(const View& view, const SpriteRenderer& sprite);
  void DrawText(const View& view, const UIText& text);
  void DrawParticles(const View& view, const ParticleSystem& particles);
  void DrawTrail(const View& view, const TrailRenderer& trail);
  void DrawLabel(const std::string& label, const SDL_FRect& box, Color fill);

  SDL_Texture* ShapeTexture(LookShape shape);
  TTF_Font* Font(int pixel_size);
  // Coloured runs laid out in lines at most `width` pixels wide (0: one line per hard break) and
  // drawn once into a texture kept while it is in use; null when nothing can be drawn.
  const CachedText* TextBlock(const std::vector<TextRun>& runs, int pixel_size, int width,
                              TextAlignment alignment);
  void EvictUnusedTexts();

  SDL_Renderer& renderer_;
  RenderSettings settings_;
  std::optional<Looks> looks_;
  std::map<LookShape, Texture> shapes_;
  std::map<int, TTF_Font*> fonts_;
  bool ttf_started_ = false;
  bool font_failed_ = false;
  std::unordered_map<std::string, CachedText> texts_;
  std::int64_t frame_ = 0;
  int items_drawn_ = 0;
  // Creation-order numbers of this frame's sprites and groups, for ties.
  std::unordered_map<const Component*, int> sequence_;
};

}  // namespace engine::sdl
