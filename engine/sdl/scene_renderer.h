#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/presentation/sorting_layer.h"
#include "engine/presentation/ui_text.h"
#include "engine/sdl/looks.h"
#include "engine/sdl/shape_raster.h"
#include "engine/sdl/svg_pictures.h"
#include "engine/sdl/texture_cache.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Camera;
class SpriteRenderer;
class SortingGroup;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace engine::sdl {

struct RenderSettings {
  std::string font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Sorting layers from back to front; layers not listed come after these, by name.
  std::vector<std::string> sorting_layers{kDefaultSortingLayer};
  // Empty: looks.json in the engine's assets folder. A missing file leaves every sprite with the
  // look derived from its name.
  std::string looks_path;
  bool draw_labels = true;
  // For each of the two picture caches (shapes, texts): past this the least recently used go.
  // Two screens' worth: a frame never needs more, and texts that grow or shrink leave a picture
  // per size behind them.
  std::size_t texture_budget_bytes = std::size_t{4} << 20;
  // The looks' pictures are made before the frame that shows them instead of in the background
  // (their shapes standing in meanwhile): for pictures taken off-screen.
  bool wait_for_pictures = false;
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
// A steady frame does no searching and no allocating: the renderer keeps its own list of what it
// draws, told by the engine as components come and go; the order is worked out again only when
// a sorting setting, a parent or an enabled flag changed, and each sprite and text keeps its look
// and picture until its own settings change.
// A translucent rectangle over the whole picture (a dialog's dark screen) would blend every pixel
// every frame: while nothing up to it changes, the picture as it stood once it was blended is
// copied back instead, only where what lies over it drew in the frame before.
class SceneRenderer final : private ComponentWatcher {
 public:
  SceneRenderer(SDL_Renderer& renderer, RenderSettings settings);
  // Drawing with a software renderer into `target`: the background is then cleared with plain
  // stores, which leave the picture in the processor's cache for the drawing that follows (SDL's
  // own clear writes around the cache, and every blend after it reads from memory). A backdrop
  // (the hindmost sprite, an opaque, unturned rectangle) is painted by that same clear. Between
  // frames the target's pixels are left as they were drawn (see PixelsReplaced).
  SceneRenderer(SDL_Renderer& renderer, SDL_Surface& target, RenderSettings settings);
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void Draw(Engine& engine);
  // Tells the renderer that its target's pixels were written by someone else since its last
  // frame (a new window surface): the next frame draws them all. Otherwise it may leave alone
  // what it drew last and has not changed.
  void PixelsReplaced() { marks_whole_ = true; }

  // Replaces the looks read from the settings' file; their pictures are read from
  // `pictures_folder` (empty: the looks are drawn as shapes).
  void SetLooks(Looks looks, const std::string& pictures_folder = {});
  const Looks& looks() const { return *looks_; }
  int items_drawn() const { return items_drawn_; }
  // Of those, the ones that came from the picture kept under a veil this frame.
  int items_kept() const { return items_kept_; }
  const TextureCache& shape_pictures() const { return shape_pictures_; }
  const TextureCache& text_pictures() const { return texts_; }
  const TextureCache& look_pictures() const { return pictures_; }
  // The sprites drawn this frame from their looks' pictures, and their area in pixels, against
  // all sprites drawn: how much of the screen is art rather than stand-in shapes.
  struct ArtShare {
    int pictures = 0;
    int sprites = 0;
    double picture_pixels = 0;
    double sprite_pixels = 0;
  };
  const ArtShare& art_share() const { return art_share_; }
  // Waits until the pictures asked for so far are made; for tests and pictures taken off-screen.
  void SettlePictures();

 private:
  // Part of a sort key: one sorting group, or the sprite itself; keys compare part by part.
  struct SortKeyPart {
    int layer_rank;
    int order;
    int sequence;  // ties go in creation order
    int sub;       // a sprite's text or effect draws right after it

    friend auto operator<=>(const SortKeyPart&, const SortKeyPart&) = default;
  };
  enum class Kind { Sprite, Text, Particles, Trail };  // also the order of ties
  // A picture found in a cache for a key, kept while the cache has dropped nothing.
  struct HeldPicture {
    std::string key;
    const TextureCache::Entry* entry = nullptr;
    std::uint64_t erasures = 0;
  };
  struct Drawn;
  // What one item was drawn from: the same inputs draw the same pixels.
  struct VeiledInput {
    Drawn* drawn = nullptr;
    const Look* look = nullptr;  // a sprite's; null when it does not show
    float x = 0;                 // a sprite's box, or a text's centre (x, y) and width (w)
    float y = 0;
    float w = 0;
    float h = 0;
    Color tint;
    float degrees = 0;
    bool flip_x = false;
    bool flip_y = false;
    int text_pixels = 0;
    TextAlignment alignment = TextAlignment::Left;
    bool text_drawn_as_is = false;  // its words and colour are those it was last drawn with
    friend bool operator==(const VeiledInput&, const VeiledInput&) = default;
  };
  struct SpriteDrawn;
  struct TextDrawn;
  struct GroupEntry;
  struct CameraEntry;
  struct View;
  struct SpriteLayout;
  using CachedText = TextureCache::Entry;

  void OnComponentAdded(Component& component) override;
  void OnComponentDestroyed(Component& component) override;
  void OnEngineGone() override;
  void WatchEngine(Engine& engine);

  void LoadLooksOnce(Engine& engine);
  const Camera* MainCamera() const;
  void CheckSortingSettings();
  void RebuildOrder();
  SortKeyPart KeyPart(const std::string& layer, int order, int sequence, int sub) const;
  void AppendKey(Drawn& drawn);
  const SpriteDrawn* DrawnSpriteOf(const GameObject& object) const;
  const GroupEntry* GroupOf(const GameObject& object) const;
  bool Visible(const Drawn& drawn) const;

  const Look& LookOf(SpriteDrawn& drawn);
  std::optional<SpriteLayout> Layout(const View& view, SpriteDrawn& drawn);
  // The hindmost drawn item when it is an opaque, unturned rectangle: its pixels and colour.
  std::optional<std::pair<SDL_Rect, SDL_Color>> Backdrop(const View& view);
  // True when the backdrop was painted with the background, so it is not drawn again.
  bool ClearBackground(SDL_Color color, const SDL_Rect* backdrop, SDL_Color backdrop_color);
  // Where this frame's opaque, unturned rectangles land, each with its place in the draw order:
  // what they cover is not drawn by what comes before them, since they overwrite it. Also finds
  // the veil: the last translucent rectangle over the whole picture.
  void FindCovers(const View& view);
  // What the items up to the given place are drawn from, into `inputs`; false when one of them
  // changes on its own from frame to frame (particles, trails).
  bool VeiledInputs(const View& view, int last_place, std::vector<VeiledInput>& inputs);
  // True when the picture kept after the veil still holds and was copied into the target.
  bool RestoreVeiled(const View& view, SDL_Color background);
  void KeepVeiled(const View& view, SDL_Color background);
  // Marks the pictures an item drew with as used, as drawing it would.
  void TouchPictures(const VeiledInput& input);
  void CoversAfter(int place, std::vector<SDL_Rect>& rects) const;
  void StartMarking();
  // Notes that drawing may have changed these pixels, while marking.
  void Mark(const SDL_Rect& rect);
  // A box drawn by SDL, which rounds its edges: a little wider.
  void Mark(const SDL_FRect& box);
  std::size_t PictureBytes() const;
  // The parts of `rect` that no cover after the given place in the draw order paints over.
  const std::vector<SDL_Rect>& Uncovered(const SDL_Rect& rect, int place);
  // Draws the items from items_drawn_ on.
  void DrawItems(const View& view, bool backdrop_painted, SDL_Color background);
  void DrawSprite(const View& view, SpriteDrawn& drawn, bool painted);
  void DrawText(const View& view, TextDrawn& drawn);
  void DrawParticles(const View& view, const ParticleSystem& particles);
  void DrawTrail(const View& view, const TrailRenderer& trail);
  void DrawLabel(SpriteDrawn& drawn, const SDL_FRect& box, Color fill);
  // The held picture while the cache keeps it, else the cache's entry for its key (null: none).
  static const TextureCache::Entry* Recall(TextureCache& cache, HeldPicture& held);
  static void Hold(const TextureCache& cache, HeldPicture& held, const TextureCache::Entry& entry);
  // True when pictures are blended into the screen's pixels by our own code, not SDL's.
  bool BlendsPictures() const;
  // A shape at its final size, turn and colour, copied straight to the screen; false when it
  // could not be made this frame (too large, or too much made already).
  bool DrawShapePicture(const ShapePicture& picture, SDL_FPoint center, Uint8 alpha,
                        HeldPicture* held = nullptr);
  // The sprite's look picture, when it has one and it is made; false to draw its shape instead.
  bool DrawLookPicture(SpriteDrawn& drawn, const SpriteLayout& layout);
  // A made picture, centred on `center`; `solid` is the colour of its opaque core when that is
  // one colour, so it can be filled instead of copied.
  bool DrawEntry(const TextureCache::Entry& entry, SDL_FPoint center, Uint8 alpha,
                 std::optional<SDL_Color> solid);
  bool ShowsPicture(const Look& look) const;
  // Of the look's picture and its variants, the one drawn in a box of this size.
  const std::string& PictureFor(const Look& look, float width, float height) const;
  void FillRect(const SDL_FRect& box, SDL_Color color);
  // Paints an opaque rectangle with the pixels SDL's fill would give it.
  void FillOpaque(const SDL_Rect& rect, SDL_Color color);

  // The shape at a fixed size in white, scaled and tinted when drawn: slower to draw, but ready.
  SDL_Texture* ShapeTexture(LookShape shape);
  TTF_Font* Font(int pixel_size);
  static std::string TextKey(const std::vector<TextRun>& runs, int pixel_size, int width,
                             TextAlignment alignment);
  // Where a text is drawn, for the one made only in the part the screen shows.
  struct TextSpot {
    Vec2 screen;
    SDL_FPoint center;
    float box_width;
  };
  // Coloured runs laid out in lines at most `width` pixels wide (0: one line per hard break) and
  // drawn once into a texture kept under `key` while it is in use; the entry has no texture when
  // nothing can be drawn. Given a spot, a block larger than the screen is made only in its part
  // on the screen there.
  const CachedText& MakeTextBlock(const std::string& key, const std::vector<TextRun>& runs,
                                  int pixel_size, int width, TextAlignment alignment,
                                  const TextSpot* spot = nullptr);

  SDL_Renderer& renderer_;
  SDL_Surface* target_ = nullptr;  // not owned; set when drawing into a known surface
  RenderSettings settings_;
  std::optional<Looks> looks_;
  std::uint64_t looks_version_ = 0;
  std::map<LookShape, TextureHandle> shapes_;
  TextureCache shape_pictures_;
  TextureCache pictures_;  // the looks' pictures, at the sizes they are shown at
  std::unique_ptr<PictureMaker> picture_maker_;
  ArtShare art_share_;
  long shape_pixels_made_ = 0;  // this frame
  std::string font_bytes_;      // the font file, read once; every size is opened from it
  struct OpenFont {
    TTF_Font* font;
    std::uint64_t last_used;
  };
  std::map<int, OpenFont> fonts_;  // by pixel size
  std::uint64_t font_uses_ = 0;
  bool ttf_started_ = false;
  bool font_failed_ = false;
  TextureCache texts_;
  int items_drawn_ = 0;
  int items_kept_ = 0;
  struct Cover {
    int place;  // among the items drawn this frame
    SDL_Rect rect;
  };
  std::vector<Cover> covers_;  // in draw order
  std::vector<SDL_Rect> uncovered_;
  std::vector<SDL_Rect> split_;
  // A translucent rectangle over the whole picture (a dialog's dark screen) costs a blend of
  // every pixel: while nothing drawn up to it changes, the picture as it stands once it is
  // blended is kept and copied back instead of being drawn again.
  int veil_place_ = -1;  // this frame's, among the items drawn; -1: none
  bool veiled_kept_ = false;
  int veiled_place_ = -1;
  std::uint64_t veiled_looks_version_ = 0;
  SDL_Color veiled_background_{0, 0, 0, 0};
  std::vector<VeiledInput> veiled_inputs_;
  std::vector<SDL_Rect> veiled_covers_;  // the covers after the veil, which it was drawn around
  std::vector<Uint8> veiled_pixels_;
  std::vector<VeiledInput> inputs_now_;
  std::vector<SDL_Rect> covers_now_;
  bool drew_makeshift_ = false;  // this frame: a shape drawn scaled, to be made on a later one
  // Where the items after the veil drew in the last frame: only those parts of the kept picture
  // are copied back, where the target still holds that frame's pixels. Whole: copy all of it.
  bool marking_ = false;
  bool marks_whole_ = true;
  std::vector<SDL_Rect> marks_;
  const void* marked_pixels_ = nullptr;

  Engine* engine_ = nullptr;  // the one watched
  // What is drawn, each list in creation order (objects, then their components).
  std::vector<std::unique_ptr<SpriteDrawn>> sprites_;
  std::vector<std::unique_ptr<TextDrawn>> texts_drawn_;
  std::vector<std::unique_ptr<Drawn>> particles_;
  std::vector<std::unique_ptr<Drawn>> trails_;
  std::vector<std::unique_ptr<GroupEntry>> groups_;
  std::vector<CameraEntry> cameras_;
  // The draw order and the keys it was sorted by; worked out again when order_dirty_.
  std::vector<Drawn*> order_;
  std::vector<SortKeyPart> key_parts_;
  bool order_dirty_ = true;
  std::uint64_t hierarchy_version_ = 0;
  // Looked up while the order is worked out: each object's drawn sprite and sorting group.
  std::vector<std::pair<const GameObject*, const SpriteDrawn*>> object_sprites_;
  std::vector<std::pair<const GameObject*, const GroupEntry*>> object_groups_;
  std::vector<const std::string*> other_layers_;
  std::vector<SDL_Vertex> trail_vertices_;
};

}  // namespace engine::sdl
