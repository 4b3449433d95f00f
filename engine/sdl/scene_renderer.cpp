/*
 * Turns the engine's sprites, texts, particle systems and trails into SDL draw calls, or into
 * direct pixel writes where a fitting target surface was given. Engine notices keep one list per
 * component type; Draw merges the drawable lists into order_ by hierarchical sort keys when
 * sorting inputs change, then walks it from back to front. Pictures of shapes and texts are cached
 * across frames. On an ARGB8888 target, covers_ lets lower items skip hidden pixels, and the
 * picture up to the last full-screen translucent rectangle is kept and restored while its inputs
 * stay equal. These steps share one numbering: an item's place among the visible items.
 */
#include "engine/sdl/scene_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <compare>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/sdl/pixel_fill.h"
#include "engine/sdl/shape_raster.h"

namespace engine::sdl {

namespace {

// The side of the square fallback picture that ShapeTexture makes once per shape and that is
// stretched whenever DrawShapePicture declines.
constexpr int kShapeTextureSize = 96;
// Samples along each axis of a pixel, so 4 gives 16 samples and 17 possible alpha levels at a
// shape's edge.
constexpr int kShapeSupersampling = 4;
// A text that asks for more is drawn at this size, not stretched up to the size it asked for.
constexpr int kMaxFontPixels = 400;
// Labels that grow and shrink pass through twenty-odd sizes on their own.
constexpr int kMaxCachedFonts = 48;
constexpr std::int64_t kTextKeptFrames = 60;
constexpr std::int64_t kShapeKeptFrames = 120;
// Larger shapes are scaled from the fixed-size picture instead of being made at their size.
constexpr int kMaxShapePicturePixels = 2048;
// Making pictures costs far more than copying them: a frame that would make more than this many
// pixels draws the rest scaled, and makes them on later frames.
constexpr long kShapePixelsPerFrame = 250'000;
// Turns are kept in steps of a quarter degree, so a still, turned sprite is made once.
constexpr float kTurnStepsPerDegree = 4;
// Below this many pixels, splitting a picture into a plain copy and blended edges does not pay.
constexpr int kMinOpaqueCore = 64;
constexpr int kMinLabelPixels = 8;
constexpr int kMaxLabelPixels = 28;
// Past this many parts drawn over the veil, the whole kept picture is copied back.
constexpr std::size_t kMaxMarks = 64;

// The clamp comes before the cast because a Uint8 would wrap: 1.2 would become 306 and then 50,
// where it now gives 255. In range, values round to the nearest step, so 0.5 gives 128.
Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// t = 0 gives a and t = 1 gives b. It is not clamped here; DrawTrail passes fractions from 0 to 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// The modulation stays on the texture until it is set again. Shape textures are shared by all
// users of a shape, so each draw has to set its own tint first.
void SetTint(SDL_Texture* texture, Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
}

// Where a sprite's filled rectangle lands, in whole pixels, as SDL's renderer rounds it.
SDL_Rect PixelRect(const SDL_FRect& box) {
  // Position and size are rounded apart, so a moving box keeps its width: 5.4 wide is 5 pixels
  // both at x = 10.4 and at x = 10.6.
  return {static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
          std::max(1, static_cast<int>(std::lround(box.w))),
          std::max(1, static_cast<int>(std::lround(box.h)))};
}

// Lists of what is drawn are kept in the order the engine visits objects and their components.
struct CreationOrder {
  // The defaulted comparison goes by declaration order: object first, then component. That keeps
  // the components of one object next to each other, which RebuildOrder relies on.
  std::uint64_t object;
  std::uint64_t component;
  friend auto operator<=>(const CreationOrder&, const CreationOrder&) = default;
};

CreationOrder OrderOf(const Component& component) {
  return {component.game_object().creation_order(), component.creation_order()};
}

// The two overloads let the list templates below work both on lists of unique_ptr and on lists
// that hold their entries by value, as cameras_ does.
template <class T>
const T& Entry(const std::unique_ptr<T>& entry) {
  return *entry;
}
template <class T>
const T& Entry(const T& entry) {
  return entry;
}

// The list must already be sorted by creation. The order is copied out of the item before the item
// is moved into the list.
template <class Item>
void InsertInOrder(std::vector<Item>& list, Item item) {
  const CreationOrder order = Entry(item).creation;
  const auto later = std::upper_bound(
      list.begin(), list.end(), order,
      [](const CreationOrder& key, const Item& other) { return key < Entry(other).creation; });
  list.insert(later, std::move(item));
}

// Removes the entry of a component; true when it had one.
template <class Item>
bool RemoveFrom(std::vector<Item>& list, const Component& component) {
  // Reads the component's game object, so it has to be called while that object still exists. The
  // binary search also needs the creation order to be the one the entry was inserted with.
  const CreationOrder order = OrderOf(component);
  const auto found = std::lower_bound(
      list.begin(), list.end(), order,
      [](const Item& other, const CreationOrder& key) { return Entry(other).creation < key; });
  // lower_bound gives the next entry when there is no match. That is the usual case for a list of
  // another type, so the pointer itself is compared before anything is erased.
  if (found == list.end() || Entry(*found).component != &component) return false;
  list.erase(found);
  return true;
}

// One stretch of one colour within a wrapped line.
struct TextPiece {
  std::string text;
  SDL_Color color;
};
using WrappedLine = std::vector<TextPiece>;

// Greedy word wrap: a line breaks before a word that would overflow `width` (0: never) and at
// every newline; the spaces that end a line are dropped.
std::vector<WrappedLine> WrapRuns(TTF_Font* font, const std::vector<TextRun>& runs, int width) {
  // Starts with one line so that lines.back() is valid from the first word on. An empty text
  // therefore still counts as one line high.
  std::vector<WrappedLine> lines(1);
  int line_width = 0;
  const auto append = [&](const std::string& word, SDL_Color color) {
    int word_width = 0;
    TTF_SizeUTF8(font, word.c_str(), &word_width, nullptr);
    const bool blank = word.find_first_not_of(' ') == std::string::npos;
    // A word arrives with the space that ends it, and that space counts in its width: at 60 of 100
    // pixels, a word of 45 starts a new line. A word wider than the whole box is not broken; the
    // test on line_width lets it stand alone on its line instead of leaving an empty line before
    // it.
    if (width > 0 && line_width > 0 && line_width + word_width > width) {
      lines.emplace_back();
      line_width = 0;
      // A space that caused the break is dropped, or the new line would start indented.
      if (blank) return;
    }
    auto& line = lines.back();
    const auto same = [&](SDL_Color a) {
      return a.r == color.r && a.g == color.g && a.b == color.b && a.a == color.a;
    };
    // Neighbouring words of one colour join into one piece, so a line of a single colour is
    // rendered by the font in one call.
    if (!line.empty() && same(line.back().color)) {
      line.back().text += word;
    } else {
      line.push_back({word, color});
    }
    line_width += word_width;
  };
  for (const TextRun& run : runs) {
    const SDL_Color color = ToSdl(run.color);
    std::string word;
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all above
    // 127, so none can be mistaken for a space or a newline.
    for (const char c : run.text) {
      if (c == '\n') {
        if (!word.empty()) append(word, color);
        word.clear();
        lines.emplace_back();
        line_width = 0;
        continue;
      }
      word += c;
      if (c == ' ') {
        append(word, color);
        word.clear();
      }
    }
    // The end of a run also ends the word. A word coloured in two runs is measured as two words,
    // and the line can break between them.
    if (!word.empty()) append(word, color);
  }
  for (WrappedLine& line : lines) {
    if (line.empty()) continue;
    std::string& tail = line.back().text;
    // On a piece of spaces only, find_last_not_of returns npos, and npos + 1 is 0, so the whole
    // piece is erased. It stays in the line as an empty piece, which RenderLines and WidestLine
    // pass over.
    tail.erase(tail.find_last_not_of(' ') + 1);
  }
  return lines;
}

// Holds plain surface pointers without freeing them. ComposeBlock frees them, or MakeTextBlock
// does when no part of the block is to be kept.
struct RenderedLine {
  std::vector<SDL_Surface*> pieces;
  int width = 0;
};

// Each line's pieces drawn by the font, with the line's width.
std::vector<RenderedLine> RenderLines(TTF_Font* font, const std::vector<WrappedLine>& lines) {
  // One entry per wrapped line, blank ones included, because ComposeBlock finds a line's height in
  // the block from its index.
  std::vector<RenderedLine> rendered(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const TextPiece& piece : lines[i]) {
      if (piece.text.empty()) continue;
      SDL_Surface* const surface = TTF_RenderUTF8_Blended(font, piece.text.c_str(), piece.color);
      // A piece the font cannot render is left out and adds no width, so the rest of its line
      // closes up.
      if (surface == nullptr) continue;
      rendered[i].pieces.push_back(surface);
      rendered[i].width += surface->w;
    }
  }
  return rendered;
}

// The widest of the lines, measured without drawing them.
int WidestLine(TTF_Font* font, const std::vector<WrappedLine>& lines) {
  int widest = 0;
  for (const WrappedLine& line : lines) {
    int line_width = 0;
    for (const TextPiece& piece : line) {
      int piece_width = 0;
      if (!piece.text.empty()) TTF_SizeUTF8(font, piece.text.c_str(), &piece_width, nullptr);
      line_width += piece_width;
    }
    widest = std::max(widest, line_width);
  }
  return widest;
}

// The lines one under the other in one picture, aligned within it; the pieces are freed. The
// picture is as wide as the widest line, not the box: the unused width would be blended for
// nothing. `kept` (in the block's pixels) is the part of it made, the whole block when empty.
// Null when nothing is drawn.
SDL_Surface* ComposeBlock(std::vector<RenderedLine>& rendered, int line_skip,
                          TextAlignment alignment, SDL_Rect kept = {0, 0, 0, 0}) {
  int block_width = 0;
  for (const RenderedLine& line : rendered) block_width = std::max(block_width, line.width);
  const int block_height = line_skip * static_cast<int>(rendered.size());
  // An empty rectangle means the whole block, so a caller whose visible part turned out empty must
  // not call this at all.
  if (kept.w <= 0 || kept.h <= 0) kept = {0, 0, block_width, block_height};
  SDL_Surface* const block = kept.w > 0 && kept.h > 0
                                 ? SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32,
                                                                  SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
  // Runs even when there is no block to draw into, since this loop is what frees the pieces.
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    int x = 0;
    // In a block 200 wide, a line of 150 starts at 25 when centred, at 50 when aligned right and
    // at 0 otherwise.
    if (alignment == TextAlignment::Center) x = (block_width - rendered[i].width) / 2;
    if (alignment == TextAlignment::Right) x = block_width - rendered[i].width;
    for (SDL_Surface* const piece : rendered[i].pieces) {
      if (block != nullptr) {
        // Pieces never overlap, so a straight copy keeps their edges exact.
        SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
        // Moves from the block's coordinates to the kept part's. With kept.x = 300, a piece at x =
        // 0 goes to -300, and SDL clips away whatever falls outside the picture.
        SDL_Rect where{x - kept.x, static_cast<int>(i) * line_skip - kept.y, piece->w, piece->h};
        SDL_BlitSurface(piece, nullptr, block, &where);
      }
      x += piece->w;
      SDL_FreeSurface(piece);
    }
    rendered[i].pieces.clear();
  }
  return block;
}

// Where a block of this size lands for a text placed so.
float BlockLeft(const SDL_FPoint center, float box_width, int block_width,
                TextAlignment alignment) {
  // With the centre at 100, a box 80 wide and a block 50 wide, the left edge is 75 when centred,
  // 90 when aligned right and 60 when aligned left.
  if (alignment == TextAlignment::Center) return center.x - block_width / 2.0f;
  if (alignment == TextAlignment::Right) return center.x + box_width / 2 - block_width;
  return center.x - box_width / 2;
}

}  // namespace

// What order_ points at, one per drawable component. The component pointer is borrowed:
// OnComponentDestroyed removes the entry when the component goes, and OnEngineGone drops them all.
struct SceneRenderer::Drawn {
  Drawn(Kind drawn_kind, const Component& drawn_component)
      : kind(drawn_kind), component(&drawn_component), creation(OrderOf(drawn_component)) {}
  virtual ~Drawn() = default;

  Kind kind;
  const Component* component;
  CreationOrder creation;
  // This item's sort key, in key_parts_.
  std::size_t key_first = 0;
  // The key is held as an index and a count, not as a pointer, because key_parts_ can move in
  // memory while RebuildOrder is still appending. Both are worked out again at each rebuild.
  std::size_t key_count = 0;
};

struct SceneRenderer::SpriteDrawn final : Drawn {
  explicit SpriteDrawn(const SpriteRenderer& drawn_sprite) : Drawn(Kind::Sprite, drawn_sprite) {}
  // The cast holds because the constructor takes nothing but a SpriteRenderer.
  const SpriteRenderer& sprite() const { return static_cast<const SpriteRenderer&>(*component); }

  int sequence = 0;
  // The sorting settings the order was last worked out with.
  std::string sorted_layer;
  int sorted_order = 0;
  // Kept because an unnamed sprite is passed over when an object's sprite is chosen in
  // RebuildOrder, so gaining or losing a name can change the order of other items.
  bool sorted_unnamed = true;
  // The look of the sprite's name, found again when the name or the looks change.
  std::string look_name;
  // Points into looks_, so it dangles once SetLooks has run. LookOf compares looks_version before
  // using it.
  const Look* look = nullptr;
  std::uint64_t looks_version = 0;
  HeldPicture picture;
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
  // The colour the runs were parsed with. A change of it alone also means parsing again, even if
  // only its alpha moved.
  Color parsed_color;
  std::vector<TextRun> runs;
  // The highest alpha among the parsed runs, taken out of them and applied when the picture is
  // copied.
  float opacity = 0;
  // What the picture's key was made for.
  bool key_current = false;
  int key_pixels = 0;
  int key_width = 0;
  TextAlignment key_alignment = TextAlignment::Left;
  HeldPicture picture;
};

// Keeps the same pointer twice: RemoveFrom reads component in every kind of entry, while the
// sorting code needs the group's own type.
struct SceneRenderer::GroupEntry {
  explicit GroupEntry(const SortingGroup& sorting_group)
      : group(&sorting_group), component(&sorting_group), creation(OrderOf(sorting_group)) {}

  const SortingGroup* group;
  const Component* component;
  CreationOrder creation;
  int sequence = 0;
  std::string sorted_layer;
  int sorted_order = 0;
};

struct SceneRenderer::CameraEntry {
  const Camera* camera;
  const Component* component;
  CreationOrder creation;
};

// Made anew in each Draw and used only within it.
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
  // The font follows the vertical scale and the box the horizontal one: a font size of 0.5 at
  // scale 1 and 96 pixels per unit gives 48 pixels. Signs are dropped, so a mirrored object does
  // not mirror its text.
  TextPlace Place(const UIText& text) const {
    const GameObject& object = text.game_object();
    const Vec3 scale = object.world_scale();
    return {static_cast<int>(std::lround(text.font_size * std::fabs(scale.y) * pixels_per_unit)),
            text.size.x * std::fabs(scale.x) * pixels_per_unit,
            ToPixels(object.world_position().xy())};
  }

  SDL_FPoint ToPixels(Vec2 world) const {
    const Vec2 screen_point = Camera::WorldToScreenIn(bounds, screen, world);
    // The engine's y grows upwards and SDL's downwards: on a screen 960 high, a point 100 above
    // the bottom lands at 860.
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
};

// The caches take their budget from settings_ and not from the parameter, which has been moved
// from by then.
SceneRenderer::SceneRenderer(SDL_Renderer& renderer, RenderSettings settings)
    : renderer_(renderer),
      settings_(std::move(settings)),
      shape_pictures_(kShapeKeptFrames, settings_.texture_budget_bytes),
      texts_(kTextKeptFrames, settings_.texture_budget_bytes) {
  // Remembered so that the destructor calls TTF_Quit only for a start that worked.
  ttf_started_ = TTF_Init() == 0;
  if (!ttf_started_) {
    Log::Error(std::string("The font library could not start (") + TTF_GetError() +
               "); texts are not drawn");
    // Makes Font return null from the start, so texts get empty cache entries and no second error
    // is logged.
    font_failed_ = true;
  }
}

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, SDL_Surface& target, RenderSettings settings)
    : SceneRenderer(renderer, std::move(settings)) {
  // Direct writing puts whole 32-bit words into the surface without locking it, so other surfaces
  // go through SDL alone. The pointer is kept: the surface has to outlive this object and be the
  // one the SDL renderer draws into, as both write to it.
  if (target.format->BytesPerPixel == 4 && !SDL_MUSTLOCK(&target)) target_ = &target;
}

SceneRenderer::~SceneRenderer() {
  // Comes first so that the engine holds no pointer to this object while it is taken apart. The
  // fonts below must be closed before TTF_Quit.
  if (engine_ != nullptr) engine_->Unwatch(*this);
  texts_.Clear();
  shape_pictures_.Clear();
  shapes_.clear();
  for (const auto& [size, open] : fonts_) TTF_CloseFont(open.font);
  if (ttf_started_) TTF_Quit();
}

// Replacing the looks leaves every Look pointer held by a sprite stale. The new version number is
// how LookOf, the labels and the kept picture find out.
void SceneRenderer::SetLooks(Looks looks) {
  looks_ = std::move(looks);
  ++looks_version_;
}

void SceneRenderer::LoadLooksOnce(Engine& engine) {
  if (looks_) return;
  const std::string path = settings_.looks_path.empty()
                               ? engine.platform().assets_folder() + "/" + Looks::kFileName
                               : settings_.looks_path;
  // Empty looks are set before the file is tried, so a missing or broken file is reported once and
  // not looked for again on every frame.
  SetLooks(Looks());
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    Log::Warning("No looks file at \"" + path + "\"; sprites get looks made from their names");
    return;
  }
  try {
    SetLooks(Looks::Load(path));
  } catch (const ContentError& failure) {
    Log::Error(failure.what());
  }
}

void SceneRenderer::WatchEngine(Engine& engine) {
  if (engine_ == &engine) return;
  if (engine_ != nullptr) {
    // Moving to another engine drops every entry of the old one, since they point at its
    // components. OnEngineGone does not unregister by itself, so that is done here first.
    engine_->Unwatch(*this);
    OnEngineGone();
  }
  engine_ = &engine;
  hierarchy_version_ = engine.hierarchy_version();
  engine.Watch(*this);
}

void SceneRenderer::OnComponentAdded(Component& component) {
  if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&component)) {
    InsertInOrder(sprites_, std::make_unique<SpriteDrawn>(*sprite));
  } else if (const auto* text = dynamic_cast<const UIText*>(&component)) {
    InsertInOrder(texts_drawn_, std::make_unique<TextDrawn>(*text));
  } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(&component)) {
    InsertInOrder(particles_, std::make_unique<Drawn>(Kind::Particles, *particles));
  } else if (const auto* trail = dynamic_cast<const TrailRenderer*>(&component)) {
    InsertInOrder(trails_, std::make_unique<Drawn>(Kind::Trail, *trail));
  } else if (const auto* group = dynamic_cast<const SortingGroup*>(&component)) {
    InsertInOrder(groups_, std::make_unique<GroupEntry>(*group));
  } else if (const auto* camera = dynamic_cast<const Camera*>(&component)) {
    // Cameras are not drawn and MainCamera searches them anew in each Draw, so the order stays
    // valid.
    InsertInOrder(cameras_, CameraEntry{camera, camera, OrderOf(*camera)});
    return;
  } else {
    return;
  }
  order_dirty_ = true;
}

void SceneRenderer::OnComponentDestroyed(Component& component) {
  // OnComponentAdded puts a component into one list at most, so the chain can stop at the first
  // list that had it.
  if (RemoveFrom(sprites_, component) || RemoveFrom(texts_drawn_, component) ||
      RemoveFrom(particles_, component) || RemoveFrom(trails_, component) ||
      RemoveFrom(groups_, component)) {
    order_dirty_ = true;
    order_.clear();        // it points at what was just removed
    veiled_kept_ = false;  // and so may what the kept picture was drawn from
    return;
  }
  RemoveFrom(cameras_, component);
}

void SceneRenderer::OnEngineGone() {
  engine_ = nullptr;
  sprites_.clear();
  texts_drawn_.clear();
  particles_.clear();
  trails_.clear();
  groups_.clear();
  cameras_.clear();
  order_.clear();
  // The lookup tables and sort keys are left as they are and may still point at components that
  // are gone. They are read only during RebuildOrder, after it has refilled them, and this flag
  // makes that happen before the next drawing.
  order_dirty_ = true;
  veiled_kept_ = false;
}

const Camera* SceneRenderer::MainCamera() const {
  // The first live, active and enabled camera on an object tagged as the main camera.
  for (const CameraEntry& entry : cameras_) {
    const GameObject& object = entry.camera->game_object();
    if (object.destroy_pending() || !object.active_in_hierarchy()) continue;
    if (object.tag() != Camera::kMainCameraTag) continue;
    if (entry.camera->is_active_and_enabled()) return entry.camera;
  }
  return nullptr;
}

// The sorting fields are plain members that can be set without notice, so their values are
// compared with the copies RebuildOrder made. The walk ends at the first difference, and the
// strings are compared last because they cost most.
void SceneRenderer::CheckSortingSettings() {
  if (engine_ != nullptr && engine_->hierarchy_version() != hierarchy_version_) {
    hierarchy_version_ = engine_->hierarchy_version();
    order_dirty_ = true;
  }
  if (order_dirty_) return;
  for (const auto& drawn : sprites_) {
    const SpriteRenderer& sprite = drawn->sprite();
    if (sprite.sorting_order != drawn->sorted_order ||
        sprite.sprite.empty() != drawn->sorted_unnamed ||
        sprite.sorting_layer != drawn->sorted_layer) {
      order_dirty_ = true;
      return;
    }
  }
  for (const auto& entry : groups_) {
    if (entry->group->sorting_order != entry->sorted_order ||
        entry->group->sorting_layer != entry->sorted_layer) {
      order_dirty_ = true;
      return;
    }
  }
}

// Gives one level of a sort key: layer rank, order, sequence, sub. With two listed layers, the
// second has rank 1; an unlisted layer that is second by name among the unlisted ones has rank 2 +
// 1 = 3. other_layers_ must be sorted and complete before this is called.
SceneRenderer::SortKeyPart SceneRenderer::KeyPart(const std::string& layer, int order, int sequence,
                                                  int sub) const {
  const auto& layers = settings_.sorting_layers;
  const auto known = std::find(layers.begin(), layers.end(), layer);
  if (known != layers.end()) {
    return {static_cast<int>(known - layers.begin()), order, sequence, sub};
  }
  // Layers not listed come after the listed ones, by name.
  const auto other =
      std::lower_bound(other_layers_.begin(), other_layers_.end(), layer,
                       [](const std::string* a, const std::string& b) { return *a < b; });
  return {static_cast<int>(layers.size() + (other - other_layers_.begin())), order, sequence, sub};
}

const SceneRenderer::SpriteDrawn* SceneRenderer::DrawnSpriteOf(const GameObject& object) const {
  // The table is sorted by address, and std::less gives unrelated pointers a total order where the
  // plain operator does not promise one. The search may land on a neighbour, hence the check for
  // the object itself.
  const auto found = std::lower_bound(
      object_sprites_.begin(), object_sprites_.end(), &object,
      [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
  return found != object_sprites_.end() && found->first == &object ? found->second : nullptr;
}

const SceneRenderer::GroupEntry* SceneRenderer::GroupOf(const GameObject& object) const {
  const auto found = std::lower_bound(
      object_groups_.begin(), object_groups_.end(), &object,
      [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
  return found != object_groups_.end() && found->first == &object ? found->second : nullptr;
}

// Builds the key from the outermost group down to the item itself. Anything that is not a sprite
// borrows the part of the nearest sprite on its object or above, with sub 1 instead of 0: a text
// under a sprite with part (0, 5, 2, 0) gets (0, 5, 2, 1), right after that sprite and before (0,
// 5, 3, 0).
void SceneRenderer::AppendKey(Drawn& drawn) {
  drawn.key_first = key_parts_.size();
  const SpriteDrawn* const own =
      drawn.kind == Kind::Sprite ? static_cast<const SpriteDrawn*>(&drawn) : nullptr;
  const SpriteDrawn* sprite = own;
  bool searching = own == nullptr;
  for (const GameObject* at = &drawn.component->game_object(); at != nullptr; at = at->parent()) {
    // An object's sprite is looked for before its group, so a text on an object with both takes
    // the sprite. Past a group the search stops: a sprite further up sorts outside the group and
    // cannot place something inside it.
    if (searching) {
      sprite = DrawnSpriteOf(*at);
      searching = sprite == nullptr;
    }
    if (const GroupEntry* const group = GroupOf(*at)) {
      key_parts_.push_back(
          KeyPart(group->group->sorting_layer, group->group->sorting_order, group->sequence, 0));
      searching = false;
    }
  }
  // The walk met the innermost group first. Reversed, the outermost is compared first, so a
  // group's contents move as one against whatever lies outside it.
  std::reverse(key_parts_.begin() + static_cast<std::ptrdiff_t>(drawn.key_first), key_parts_.end());
  if (sprite != nullptr) {
    key_parts_.push_back(KeyPart(sprite->sprite().sorting_layer, sprite->sprite().sorting_order,
                                 sprite->sequence, own != nullptr ? 0 : 1));
  } else {
    // With no sprite to follow, the item comes after everything that has a layer rank within the
    // same group, or within the whole scene when it is in no group.
    key_parts_.push_back({INT_MAX, 0, 0, 1});
  }
  drawn.key_count = key_parts_.size() - drawn.key_first;
}

// The order of the steps matters: sequences, lookup tables and sorted layer names must be ready
// before the first AppendKey, and the keys must be complete before the final sort.
void SceneRenderer::RebuildOrder() {
  order_dirty_ = false;
  // Ties between sprites and groups go in creation order, sprites first.
  int next = 0;
  for (const auto& drawn : sprites_) drawn->sequence = next++;
  for (const auto& entry : groups_) entry->sequence = next++;

  // Each object's first enabled, named sprite and first enabled group, in component order.
  object_sprites_.clear();
  other_layers_.clear();
  const auto is_listed = [this](const std::string& layer) {
    return std::find(settings_.sorting_layers.begin(), settings_.sorting_layers.end(), layer) !=
           settings_.sorting_layers.end();
  };
  for (const auto& drawn : sprites_) {
    const SpriteRenderer& sprite = drawn->sprite();
    // Recorded before disabled and unnamed sprites are passed over, because CheckSortingSettings
    // compares every sprite in the list.
    drawn->sorted_layer = sprite.sorting_layer;
    drawn->sorted_order = sprite.sorting_order;
    drawn->sorted_unnamed = sprite.sprite.empty();
    if (!is_listed(sprite.sorting_layer)) other_layers_.push_back(&sprite.sorting_layer);
    if (!sprite.enabled() || sprite.sprite.empty()) continue;
    const GameObject* const object = &sprite.game_object();
    // sprites_ is in creation order, so the sprites of one object are neighbours and a look at the
    // last entry is enough to keep only the first. This has to happen before the table is sorted
    // by address.
    if (!object_sprites_.empty() && object_sprites_.back().first == object) continue;
    object_sprites_.emplace_back(object, drawn.get());
  }
  object_groups_.clear();
  for (const auto& entry : groups_) {
    const SortingGroup& group = *entry->group;
    entry->sorted_layer = group.sorting_layer;
    entry->sorted_order = group.sorting_order;
    if (!is_listed(group.sorting_layer)) other_layers_.push_back(&group.sorting_layer);
    if (!group.enabled()) continue;
    const GameObject* const object = &group.game_object();
    if (!object_groups_.empty() && object_groups_.back().first == object) continue;
    object_groups_.emplace_back(object, entry.get());
  }
  const auto by_object = [](const auto& a, const auto& b) {
    return std::less<>()(a.first, b.first);
  };
  std::sort(object_sprites_.begin(), object_sprites_.end(), by_object);
  std::sort(object_groups_.begin(), object_groups_.end(), by_object);
  const auto by_name = [](const std::string* a, const std::string* b) { return *a < *b; };
  std::sort(other_layers_.begin(), other_layers_.end(), by_name);
  // std::unique removes only neighbours, so it depends on the sort by name just above. The names
  // are compared by value: many components may name the same layer.
  other_layers_.erase(
      std::unique(other_layers_.begin(), other_layers_.end(),
                  [](const std::string* a, const std::string* b) { return *a == *b; }),
      other_layers_.end());

  key_parts_.clear();
  order_.clear();
  const auto add = [this](Drawn& drawn) {
    AppendKey(drawn);
    order_.push_back(&drawn);
  };
  for (const auto& drawn : sprites_) add(*drawn);
  for (const auto& drawn : texts_drawn_) add(*drawn);
  for (const auto& drawn : particles_) add(*drawn);
  for (const auto& drawn : trails_) add(*drawn);
  std::sort(order_.begin(), order_.end(), [this](const Drawn* a, const Drawn* b) {
    const auto a_key = key_parts_.begin() + static_cast<std::ptrdiff_t>(a->key_first);
    const auto b_key = key_parts_.begin() + static_cast<std::ptrdiff_t>(b->key_first);
    const auto by_key = std::lexicographical_compare_three_way(
        a_key, a_key + static_cast<std::ptrdiff_t>(a->key_count), b_key,
        b_key + static_cast<std::ptrdiff_t>(b->key_count));
    // Equal keys arise between items that follow the same sprite, or none at all within the same
    // group. They go by kind, then by creation, which keeps the order the same from one rebuild to
    // the next.
    if (by_key != 0) return by_key < 0;
    if (a->kind != b->kind) return a->kind < b->kind;
    return a->creation < b->creation;
  });
}

// FindCovers, VeiledInputs and DrawItems each count the items this accepts to number them, so its
// answer must not change within one Draw. A trail needs two points because DrawTrail draws the
// stretches between them.
bool SceneRenderer::Visible(const Drawn& drawn) const {
  switch (drawn.kind) {
    case Kind::Sprite: {
      const auto& sprite = static_cast<const SpriteRenderer&>(*drawn.component);
      return sprite.is_active_and_enabled() && !sprite.sprite.empty();
    }
    case Kind::Text: {
      const auto& text = static_cast<const UIText&>(*drawn.component);
      return text.is_active_and_enabled() && !text.text.empty();
    }
    case Kind::Particles: {
      const auto& system = static_cast<const ParticleSystem&>(*drawn.component);
      return system.is_active_and_enabled() && system.particle_count() > 0;
    }
    case Kind::Trail: {
      const auto& trail = static_cast<const TrailRenderer&>(*drawn.component);
      return trail.is_active_and_enabled() && trail.points().size() >= 2;
    }
  }
  return false;
}

void SceneRenderer::Draw(Engine& engine) {
  // Also the place of the next item to draw. RestoreVeiled moves it forward so that DrawItems
  // starts above the veil.
  items_drawn_ = 0;
  items_kept_ = 0;
  shape_pixels_made_ = 0;
  drew_makeshift_ = false;
  marking_ = false;
  LoadLooksOnce(engine);
  WatchEngine(engine);
  const Camera* const camera = MainCamera();
  const SDL_Color background =
      ToSdl(camera != nullptr ? camera->background_color : Color{0, 0, 0, 1});
  // A size of zero would divide by zero below. Without a usable camera only the background is
  // drawn, black if there is no camera at all.
  if (camera != nullptr && camera->orthographic_size > 0) {
    // The camera shows twice its size from top to bottom: a screen 960 high and a size of 5 give
    // 96 pixels per unit.
    const View view{engine.screen_size(), engine.screen_size().y / (2 * camera->orthographic_size),
                    camera->ViewBounds()};
    // Must come before FindCovers, which walks order_. After a component was destroyed, order_ is
    // empty until it is rebuilt.
    CheckSortingSettings();
    if (order_dirty_) RebuildOrder();
    FindCovers(view);
    if (RestoreVeiled(view, background)) {
      DrawItems(view, false, background);
    } else {
      veiled_kept_ = false;
      // Nothing is known yet about how the picture differs from a kept one. KeepVeiled resets this
      // if it runs during this frame.
      marks_whole_ = true;
      // Where pixels are written directly, covers keep the clear off the backdrop anyway.
      const auto backdrop = target_ == nullptr ? Backdrop(view) : std::nullopt;
      const bool painted = ClearBackground(background, backdrop ? &backdrop->first : nullptr,
                                           backdrop ? backdrop->second : background);
      DrawItems(view, painted, background);
    }
  } else {
    // ClearBackground leaves out what the covers hide, so covers from an earlier frame would leave
    // old pixels showing where no sprite is drawn now.
    covers_.clear();
    veil_place_ = -1;
    veiled_kept_ = false;
    marks_whole_ = true;
    ClearBackground(background, nullptr, background);
  }
  texts_.EndFrame();
  shape_pictures_.EndFrame();
}

// Looking up by name is done only when the name or the looks change. looks_ must be set, which
// LoadLooksOnce sees to at the start of Draw.
const Look& SceneRenderer::LookOf(SpriteDrawn& drawn) {
  const std::string& name = drawn.sprite().sprite;
  if (drawn.look == nullptr || drawn.looks_version != looks_version_ || drawn.look_name != name) {
    drawn.look = &looks_->For(name);
    drawn.look_name = name;
    drawn.looks_version = looks_version_;
  }
  return *drawn.look;
}

// Empty when the sprite would leave no mark: too small, off the screen or fully clear. FindCovers,
// VeiledInputs and DrawSprite all go through here, so they agree on where a sprite lands.
std::optional<SceneRenderer::SpriteLayout> SceneRenderer::Layout(const View& view,
                                                                 SpriteDrawn& drawn) {
  const SpriteRenderer& sprite = drawn.sprite();
  const Look& look = LookOf(drawn);
  const GameObject& object = sprite.game_object();
  const Vec3 scale = object.world_scale();
  const float width = sprite.size.x * std::fabs(scale.x) * look.size * view.pixels_per_unit;
  const float height = sprite.size.y * std::fabs(scale.y) * look.size * view.pixels_per_unit;
  // Less than half a pixel would round to nothing.
  if (width < 0.5f || height < 0.5f) return std::nullopt;
  const SDL_FPoint center = view.ToPixels(object.world_position().xy());
  // The longer side serves as the radius. A turned rectangle reaches only half its diagonal from
  // the centre, which is at most about 0.71 of the longer side, so no visible corner is lost.
  if (view.Offscreen(center, std::max(width, height))) return std::nullopt;

  const Color tint = Multiply(sprite.color, look.color);
  const SDL_Color color = ToSdl(tint);
  // Tested after rounding to a byte, so an alpha of 0.001 also counts as clear.
  if (color.a == 0) return std::nullopt;
  // Brings the turn into -180 to 180, rounds it to a step, then moves negative turns up by a full
  // circle. A turn of -30.1 becomes -120 steps, then 1320, then 330 degrees. The result lies in 0
  // up to but not including 360, so equal turns share one picture.
  const float turn = std::remainder(object.world_rotation_z(), 360.0f);
  const float steps = std::round(turn * kTurnStepsPerDegree);
  const float degrees =
      (steps < 0 ? steps + 360 * kTurnStepsPerDegree : steps) / kTurnStepsPerDegree;
  // A flip that was asked for and a negative scale cancel each other out.
  return SpriteLayout{&look,
                      {center.x - width / 2, center.y - height / 2, width, height},
                      center,
                      tint,
                      color,
                      sprite.flip_x != (scale.x < 0),
                      sprite.flip_y != (scale.y < 0),
                      degrees};
}

// Looks only at the first visible item: unless that is an unturned, opaque rectangle, there is no
// backdrop. Later items do not matter, since something would already lie under them.
std::optional<std::pair<SDL_Rect, SDL_Color>> SceneRenderer::Backdrop(const View& view) {
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
    if (drawn->kind != Kind::Sprite) return std::nullopt;
    const auto layout = Layout(view, static_cast<SpriteDrawn&>(*drawn));
    if (!layout || layout->look->shape != LookShape::Rect || layout->degrees != 0 ||
        layout->color.a != 255) {
      return std::nullopt;
    }
    return std::pair{PixelRect(layout->box), layout->color};
  }
  return std::nullopt;
}

bool SceneRenderer::ClearBackground(SDL_Color color, const SDL_Rect* backdrop,
                                    SDL_Color backdrop_color) {
  if (target_ == nullptr) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&renderer_, &width, &height);
    // SDL clears the whole output in one colour, so the backdrop can replace the background only
    // when it reaches all four edges. The result tells DrawItems to skip filling that sprite.
    const bool covers = backdrop != nullptr && backdrop->x <= 0 && backdrop->y <= 0 &&
                        backdrop->x + backdrop->w >= width && backdrop->y + backdrop->h >= height;
    const SDL_Color fill = covers ? backdrop_color : color;
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(&renderer_, fill.r, fill.g, fill.b, 255);
    SDL_RenderClear(&renderer_);
    return covers;
  }
  // What was queued must land before the pixels are written directly.
  SDL_RenderFlush(&renderer_);
  const Uint32 pixel = SDL_MapRGBA(target_->format, color.r, color.g, color.b, 255);
  // The backdrop is filled as SDL would fill it: clipped to the picture, alpha kept.
  const Uint32 backdrop_pixel = SDL_MapRGBA(target_->format, backdrop_color.r, backdrop_color.g,
                                            backdrop_color.b, backdrop_color.a);
  SDL_Rect covered{0, 0, 0, 0};
  const SDL_Rect whole{0, 0, target_->w, target_->h};
  const bool painted = backdrop != nullptr && SDL_IntersectRect(backdrop, &whole, &covered);
  // Place -1 lies below every item, so all covers are cut out. Those pixels hold old content until
  // their cover is drawn later in the same frame.
  for (const SDL_Rect& part : Uncovered(whole, -1)) FillPixels(*target_, part, pixel);
  if (painted) {
    for (const SDL_Rect& part : Uncovered(covered, 0)) FillPixels(*target_, part, backdrop_pixel);
  }
  return backdrop != nullptr;
}

// Notes the opaque rectangles that hide what is under them, and the veil: the last translucent
// rectangle that spans the whole picture. Both are used only where the pixels can be blended
// directly.
void SceneRenderer::FindCovers(const View& view) {
  covers_.clear();
  veil_place_ = -1;
  if (!BlendsPictures()) return;
  // Smaller rectangles would cost more to cut around than they save.
  constexpr int kMinCoverPixels = 64 * 64;
  int place = 0;
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
    // Counted for every visible item, including those skipped below, to match the numbering in
    // DrawItems.
    const int this_place = place++;
    if (drawn->kind != Kind::Sprite) continue;
    const auto layout = Layout(view, static_cast<SpriteDrawn&>(*drawn));
    if (!layout || layout->look->shape != LookShape::Rect || layout->degrees != 0) continue;
    const SDL_Rect box = PixelRect(layout->box);
    const SDL_Rect whole{0, 0, target_->w, target_->h};
    if (layout->color.a != 255) {
      if (box.x <= 0 && box.y <= 0 && box.x + box.w >= whole.w && box.y + box.h >= whole.h) {
        // Later veils overwrite earlier ones, so the topmost wins and as many items as possible
        // end up in the kept picture.
        veil_place_ = this_place;
      }
      continue;
    }
    SDL_Rect on_screen;
    // The area counts after clipping: 100 by 40 visible pixels are 4000, below the limit of 4096,
    // however far the sprite reaches off the screen. Entries are added in rising place, which the
    // binary search in Uncovered needs.
    if (SDL_IntersectRect(&box, &whole, &on_screen) == SDL_TRUE &&
        on_screen.w * on_screen.h >= kMinCoverPixels) {
      covers_.push_back({this_place, on_screen});
    }
  }
}

// The parts of rect that no cover above place will hide. The list is a shared member, so the
// result holds only until the next call.
const std::vector<SDL_Rect>& SceneRenderer::Uncovered(const SDL_Rect& rect, int place) {
  uncovered_.assign(1, rect);
  // Strictly later covers only, so an item that is a cover itself is not cut away by its own
  // rectangle.
  const auto later = std::upper_bound(covers_.begin(), covers_.end(), place,
                                      [](int key, const Cover& cover) { return key < cover.place; });
  for (auto cover = later; cover != covers_.end() && !uncovered_.empty(); ++cover) {
    split_.clear();
    for (const SDL_Rect& part : uncovered_) {
      SDL_Rect overlap;
      if (SDL_IntersectRect(&part, &cover->rect, &overlap) != SDL_TRUE) {
        split_.push_back(part);
        continue;
      }
      // The bands above and below the overlap, then what lies left and right of it.
      const int part_bottom = part.y + part.h;
      const int overlap_bottom = overlap.y + overlap.h;
      const int part_right = part.x + part.w;
      const int overlap_right = overlap.x + overlap.w;
      // From a part of 100 by 100 with an overlap of 50 by 40 at (20, 30), this leaves bands of
      // 100 by 30 above and below and pieces of 20 by 40 and 30 by 40 beside it. The pieces never
      // overlap, so a translucent fill blends each pixel once.
      if (overlap.y > part.y) split_.push_back({part.x, part.y, part.w, overlap.y - part.y});
      if (part_bottom > overlap_bottom) {
        split_.push_back({part.x, overlap_bottom, part.w, part_bottom - overlap_bottom});
      }
      if (overlap.x > part.x) split_.push_back({part.x, overlap.y, overlap.x - part.x, overlap.h});
      if (part_right > overlap_right) {
        split_.push_back({overlap_right, overlap.y, part_right - overlap_right, overlap.h});
      }
    }
    uncovered_.swap(split_);
  }
  return uncovered_;
}

// Counts whole rows by pitch, padding included, so that offsets in the kept copy equal those in
// the surface.
std::size_t SceneRenderer::PictureBytes() const {
  return static_cast<std::size_t>(target_->pitch) * static_cast<std::size_t>(target_->h);
}

void SceneRenderer::CoversAfter(int place, std::vector<SDL_Rect>& rects) const {
  rects.clear();
  for (const Cover& cover : covers_) {
    if (cover.place > place) rects.push_back(cover.rect);
  }
}

// Lists what decides the picture up to and including last_place, so two lists can be compared
// instead of drawing. Particles and trails make it fail, so a scene with either under the veil is
// drawn in full.
bool SceneRenderer::VeiledInputs(const View& view, int last_place,
                                 std::vector<VeiledInput>& inputs) {
  inputs.clear();
  int place = 0;
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
    if (place++ > last_place) break;
    VeiledInput input;
    input.drawn = drawn;
    switch (drawn->kind) {
      case Kind::Sprite:
        // A sprite without a layout leaves its input at the defaults. It still takes an entry, so
        // its coming into view later shows up as a difference.
        if (const auto layout = Layout(view, static_cast<SpriteDrawn&>(*drawn))) {
          input.look = layout->look;
          input.x = layout->box.x;
          input.y = layout->box.y;
          input.w = layout->box.w;
          input.h = layout->box.h;
          input.tint = layout->tint;
          input.degrees = layout->degrees;
          input.flip_x = layout->flip_x;
          input.flip_y = layout->flip_y;
        }
        break;
      case Kind::Text: {
        const auto& text_drawn = static_cast<const TextDrawn&>(*drawn);
        const UIText& text = text_drawn.text();
        const auto [pixels, box_width, center] = view.Place(text);
        input.x = center.x;
        input.y = center.y;
        input.w = box_width;
        input.text_pixels = pixels;
        input.alignment = text.alignment;
        // The text itself is not stored. If it or its colour changes after it was drawn, this
        // turns false and no longer matches the kept list.
        input.text_drawn_as_is =
            text_drawn.parsed_text == text.text && text_drawn.parsed_color == text.color;
        break;
      }
      case Kind::Particles:
      case Kind::Trail:
        return false;
    }
    inputs.push_back(input);
  }
  return true;
}

bool SceneRenderer::RestoreVeiled(const View& view, SDL_Color background) {
  // The order of these tests matters: PictureBytes reads target_, which is sure to be set only
  // once veil_place_ is known not to be negative.
  if (!veiled_kept_ || veil_place_ < 0 || veil_place_ != veiled_place_ ||
      looks_version_ != veiled_looks_version_ || !SameColor(background, veiled_background_) ||
      veiled_pixels_.size() != PictureBytes()) {
    return false;
  }
  // The kept pixels have gaps wherever a cover above the veil hid them while they were drawn. If
  // such a cover has moved since, the gaps would show.
  CoversAfter(veil_place_, covers_now_);
  const auto same_rect = [](const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_RectEquals(&a, &b) == SDL_TRUE;
  };
  if (!std::equal(covers_now_.begin(), covers_now_.end(), veiled_covers_.begin(),
                  veiled_covers_.end(), same_rect)) {
    return false;
  }
  if (!VeiledInputs(view, veil_place_, inputs_now_) || inputs_now_ != veiled_inputs_) return false;
  SDL_RenderFlush(&renderer_);  // what was queued lands first
  // Since the last StartMarking, only the marked parts differ from the kept picture, so copying
  // those back is enough. That fails when the marks overflowed or the surface now has another
  // pixel buffer; then everything is copied.
  if (marks_whole_ || marked_pixels_ != target_->pixels) {
    std::memcpy(target_->pixels, veiled_pixels_.data(), veiled_pixels_.size());
  } else {
    auto* const to = static_cast<Uint8*>(target_->pixels);
    for (const SDL_Rect& mark : marks_) {
      for (int y = mark.y; y < mark.y + mark.h; ++y) {
        // Four bytes per pixel: with a pitch of 2160, a mark at (10, 2) starts at byte 2 * 2160 +
        // 40 = 4360. There is no bounds check here, because Mark clips what it stores.
        const std::size_t at = static_cast<std::size_t>(y) * target_->pitch + mark.x * 4u;
        std::memcpy(to + at, veiled_pixels_.data() + at, mark.w * 4u);
      }
    }
  }
  StartMarking();
  // The items in the kept picture are not drawn this frame, so their cached pictures are marked as
  // used here instead.
  for (const VeiledInput& input : veiled_inputs_) TouchPictures(input);
  // The veil is part of the kept picture: with the veil at place 4, drawing goes on at place 5.
  items_drawn_ = items_kept_ = veil_place_ + 1;
  return true;
}

// Called when the surface equals the kept picture exactly, right after it was copied one way or
// the other. From here on, whatever is drawn has to go through Mark, or RestoreVeiled would leave
// traces of it.
void SceneRenderer::StartMarking() {
  marks_.clear();
  marks_whole_ = false;
  marking_ = true;
  marked_pixels_ = target_->pixels;
}

void SceneRenderer::Mark(const SDL_Rect& rect) {
  if (!marking_) return;
  if (marks_.size() >= kMaxMarks) {
    marks_whole_ = true;
    return;
  }
  const SDL_Rect whole{0, 0, target_->w, target_->h};
  SDL_Rect on_screen;
  if (SDL_IntersectRect(&rect, &whole, &on_screen) == SDL_TRUE) marks_.push_back(on_screen);
}

void SceneRenderer::Mark(const SDL_FRect& box) {
  if (!marking_) return;
  constexpr int kMargin = 2;
  // Far off the picture it is only clipped away, but its edges must stay whole numbers.
  const auto edge = [](float at) { return static_cast<int>(std::clamp(at, -1.0e6f, 1.0e6f)); };
  // Converting a value that is not finite to an int is undefined, and its extent is unknown
  // anyway, so the whole picture counts as changed.
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) ||
      !std::isfinite(box.h)) {
    marks_whole_ = true;
    return;
  }
  // Rounds outwards and adds a margin, which leaves room for SDL's own rounding: a box from 10.3
  // to 15.3 is marked from 8 to 18.
  const int left = edge(std::floor(box.x)) - kMargin;
  const int top = edge(std::floor(box.y)) - kMargin;
  const int right = edge(std::ceil(box.x + box.w)) + kMargin;
  const int bottom = edge(std::ceil(box.y + box.h)) + kMargin;
  Mark(SDL_Rect{left, top, right - left, bottom - top});
}

void SceneRenderer::KeepVeiled(const View& view, SDL_Color background) {
  // A shape drawn scaled for now is drawn from its own picture on a later frame: not kept.
  if (drew_makeshift_ || !VeiledInputs(view, veil_place_, veiled_inputs_)) return;
  // Texts and fallback shapes may still be queued in SDL. They must be in the surface before it is
  // copied.
  SDL_RenderFlush(&renderer_);
  const auto* const pixels = static_cast<const Uint8*>(target_->pixels);
  veiled_pixels_.assign(pixels, pixels + PictureBytes());
  CoversAfter(veil_place_, veiled_covers_);
  StartMarking();
  veiled_place_ = veil_place_;
  veiled_looks_version_ = looks_version_;
  veiled_background_ = background;
  veiled_kept_ = true;
}

void SceneRenderer::TouchPictures(const VeiledInput& input) {
  if (input.drawn->kind == Kind::Text) {
    auto& text = static_cast<TextDrawn&>(*input.drawn);
    // Only a key that belongs to the current runs names a picture still in use.
    if (text.key_current && !text.picture.key.empty()) Recall(texts_, text.picture);
    return;
  }
  if (input.look == nullptr) return;
  auto& sprite = static_cast<SpriteDrawn&>(*input.drawn);
  // The same test as in DrawSprite: an unturned rectangle is filled directly and has no picture.
  if ((input.look->shape != LookShape::Rect || input.degrees != 0) && !sprite.picture.key.empty()) {
    Recall(shape_pictures_, sprite.picture);
  }
  if (settings_.draw_labels && !input.look->label.empty() && !sprite.label.key.empty()) {
    Recall(texts_, sprite.label);
  }
}

void SceneRenderer::DrawItems(const View& view, bool backdrop_painted, SDL_Color background) {
  bool first = items_drawn_ == 0;
  int place = 0;
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
    // Passes over what RestoreVeiled brought back. From then on items_drawn_ equals the place of
    // the item being drawn, which is what the calls to Uncovered pass on.
    if (place++ < items_drawn_) continue;
    switch (drawn->kind) {
      case Kind::Sprite:
        DrawSprite(view, static_cast<SpriteDrawn&>(*drawn), first && backdrop_painted);
        break;
      case Kind::Text:
        DrawText(view, static_cast<TextDrawn&>(*drawn));
        break;
      case Kind::Particles:
        DrawParticles(view, static_cast<const ParticleSystem&>(*drawn->component));
        break;
      case Kind::Trail:
        DrawTrail(view, static_cast<const TrailRenderer&>(*drawn->component));
        break;
    }
    first = false;
    // Compares the place just drawn, before counting up, so the copy is taken with the veil in it
    // and nothing above it. After a restore, counting starts past the veil and this does not
    // happen again.
    if (items_drawn_++ == veil_place_) KeepVeiled(view, background);
  }
}

// Three ways to draw the shape: already done by the clear, a plain fill for an unturned rectangle,
// or a picture. The picture made at its exact size is tried first, and the fixed-size one is
// stretched when that fails.
void SceneRenderer::DrawSprite(const View& view, SpriteDrawn& drawn, bool painted) {
  const auto layout = Layout(view, drawn);
  if (!layout) return;
  const SpriteRenderer& sprite = drawn.sprite();
  const Look& look = *layout->look;
  if (painted) {
    // The clear has filled it.
  } else if (look.shape == LookShape::Rect && layout->degrees == 0) {
    FillRect(layout->box, layout->color);
  } else {
    const ShapePicture picture{look.shape,
                               std::max(1, static_cast<int>(std::lround(layout->box.w))),
                               std::max(1, static_cast<int>(std::lround(layout->box.h))),
                               layout->degrees,
                               layout->flip_x,
                               layout->flip_y,
                               layout->color};
    if (!DrawShapePicture(picture, layout->center, layout->color.a, &drawn.picture)) {
      // Tells KeepVeiled not to keep this frame, or the stretched shape would stay on screen for
      // as long as the kept picture is used.
      drew_makeshift_ = true;
      SDL_Texture* const texture = ShapeTexture(look.shape);
      SetTint(texture, layout->tint);
      int flip = SDL_FLIP_NONE;
      if (layout->flip_x) flip |= SDL_FLIP_HORIZONTAL;
      if (layout->flip_y) flip |= SDL_FLIP_VERTICAL;
      // Turned any way, it stays within the circle through its corners.
      const float reach = std::hypot(layout->box.w, layout->box.h) / 2;
      Mark(SDL_FRect{layout->center.x - reach, layout->center.y - reach, 2 * reach, 2 * reach});
      // The engine turns counter-clockwise with y up, SDL clockwise with y down.
      SDL_RenderCopyExF(&renderer_, texture, nullptr, &layout->box,
                        -sprite.game_object().world_rotation_z(), nullptr,
                        static_cast<SDL_RendererFlip>(flip));
    }
  }
  // Comes after the shape however that was drawn, so a backdrop filled by the clear still gets its
  // label. Labels are not turned with the sprite.
  if (settings_.draw_labels && !look.label.empty()) DrawLabel(drawn, layout->box, layout->tint);
}

// Opaque fills go straight into any accepted target. Translucent ones do so only on ARGB8888, the
// one format BlendPixels handles; the rest is left to SDL.
void SceneRenderer::FillRect(const SDL_FRect& box, SDL_Color color) {
  const SDL_Rect pixels = PixelRect(box);
  Mark(pixels);
  if (color.a == 255 && target_ != nullptr) {
    SDL_RenderFlush(&renderer_);  // what was queued lands first
    const Uint32 pixel = SDL_MapRGBA(target_->format, color.r, color.g, color.b, color.a);
    for (const SDL_Rect& part : Uncovered(pixels, items_drawn_)) FillPixels(*target_, part, pixel);
    return;
  }
  if (color.a == 255) {
    FillOpaque(pixels, color);
    return;
  }
  if (BlendsPictures()) {
    SDL_RenderFlush(&renderer_);  // what was queued lands first
    for (const SDL_Rect& part : Uncovered(pixels, items_drawn_)) BlendPixels(*target_, part, color);
    return;
  }
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(&renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(&renderer_, &pixels);
}

// Does not mark what it fills. Both callers have already marked an area that contains the
// rectangle.
void SceneRenderer::FillOpaque(const SDL_Rect& rect, SDL_Color color) {
  if (target_ == nullptr) {
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(&renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(&renderer_, &rect);
    return;
  }
  SDL_RenderFlush(&renderer_);  // what was queued lands first
  FillPixels(*target_, rect, SDL_MapRGBA(target_->format, color.r, color.g, color.b, color.a));
}

bool SceneRenderer::BlendsPictures() const {
  return target_ != nullptr && target_->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// False means that nothing was drawn and the caller has to stretch the fixed-size picture. Callers
// that pass held keep their key and entry between frames; particles pass none and look the picture
// up by key each time.
bool SceneRenderer::DrawShapePicture(const ShapePicture& picture, SDL_FPoint center, Uint8 alpha,
                                     HeldPicture* held) {
  if (picture.width > kMaxShapePicturePixels || picture.height > kMaxShapePicturePixels) {
    return false;
  }
  const int turn_steps = static_cast<int>(std::lround(picture.degrees * kTurnStepsPerDegree));
  // Sizes and turns take two bytes each: a width of 300 is stored as 44 and 1. The size limit
  // above and the at most 1439 turn steps keep both within range. Alpha is left out because it is
  // applied while drawing, so a fading shape keeps one picture.
  const char key[] = {static_cast<char>(picture.shape),
                      static_cast<char>(picture.width & 0xFF),
                      static_cast<char>(picture.width >> 8),
                      static_cast<char>(picture.height & 0xFF),
                      static_cast<char>(picture.height >> 8),
                      static_cast<char>(turn_steps & 0xFF),
                      static_cast<char>(turn_steps >> 8),
                      static_cast<char>(picture.flip_x | picture.flip_y << 1),
                      static_cast<char>(picture.color.r),
                      static_cast<char>(picture.color.g),
                      static_cast<char>(picture.color.b)};
  // The key can contain zero bytes, so its length is given explicitly.
  const std::string_view name(key, sizeof key);
  const TextureCache::Entry* entry = nullptr;
  HeldPicture found_now;
  HeldPicture& picture_held = held != nullptr ? *held : found_now;
  if (picture_held.key != name) {
    picture_held.key.assign(name);
    // The old entry belongs to the old key; Recall would return it unchanged if it stayed here.
    picture_held.entry = nullptr;
  }
  entry = Recall(shape_pictures_, picture_held);
  if (entry == nullptr) {
    const SDL_Point size = TurnedSize(picture.width, picture.height, picture.degrees);
    const long pixels = static_cast<long>(size.x) * size.y;
    // The first picture of a frame is made whatever its size, so even one above the limit gets its
    // turn. After a picture of 400 by 400, which is 160,000 pixels, a second one would bring the
    // sum to 320,000 and waits.
    if (shape_pixels_made_ > 0 && shape_pixels_made_ + pixels > kShapePixelsPerFrame) return false;
    shape_pixels_made_ += pixels;
    RasterizedShape made = RasterizeShape(picture);
    // Where the screen's pixels are at hand the picture is blended by our own code, else by SDL.
    std::unique_ptr<BlendSource> own =
        BlendsPictures() ? MakeBlendSource(std::move(made.surface)) : nullptr;
    TextureHandle texture(own == nullptr && made.surface
                              ? SDL_CreateTextureFromSurface(&renderer_, made.surface.get())
                              : nullptr);
    entry = &shape_pictures_.Insert(picture_held.key, std::move(texture), size.x, size.y,
                                    made.opaque, std::move(own));
    Hold(shape_pictures_, picture_held, *entry);
  }
  const int left = static_cast<int>(std::lround(center.x - entry->width / 2.0f));
  const int top = static_cast<int>(std::lround(center.y - entry->height / 2.0f));
  Mark(SDL_Rect{left, top, entry->width, entry->height});
  if (entry->pixels != nullptr) {
    // Only a fully hidden picture is skipped. A partly hidden one is blended whole, and the cover
    // drawn later overwrites the rest.
    if (Uncovered({left, top, entry->width, entry->height}, items_drawn_).empty()) return true;
    SDL_RenderFlush(&renderer_);  // what was queued lands first
    return BlendPicture(*target_, *entry->pixels, {left, top}, alpha);
  }
  SDL_Texture* const texture = entry->texture.get();
  // A picture that could not be made stays in the cache as an empty entry, so the caller falls
  // back without the shape being rasterized again each time.
  if (texture == nullptr) return false;
  SDL_SetTextureAlphaMod(texture, alpha);
  const auto copy = [&](SDL_Rect part) {
    if (part.w <= 0 || part.h <= 0) return;
    const SDL_Rect where{left + part.x, top + part.y, part.w, part.h};
    SDL_RenderCopy(&renderer_, texture, &part, &where);
  };
  const SDL_Rect core = entry->opaque;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // With alpha below 255 no part is opaque any more, so the split would be wrong as well as slow.
  // A core of 8 by 7 pixels, 56 in all, is also copied in one piece.
  if (alpha < 255 || core.w * core.h < kMinOpaqueCore) {
    copy({0, 0, entry->width, entry->height});
    return true;
  }
  // The four bands around the core. For a picture of 100 by 100 with a core of 60 by 60 at (20,
  // 20) they are two of 100 by 20 and two of 20 by 60; copy passes over empty ones.
  copy({0, 0, entry->width, core.y});
  copy({0, core.y + core.h, entry->width, entry->height - core.y - core.h});
  copy({0, core.y, core.x, core.h});
  copy({core.x + core.w, core.y, entry->width - core.x - core.w, core.h});
  // The core's pixels are the shape's colour, wholly opaque: filling them gives the same pixels
  // as copying, and leaves the picture's blend mode alone (a picture switched between modes is
  // set up anew by SDL at every switch, an allocation each time).
  FillOpaque({left + core.x, top + core.y, core.w, core.h},
             {picture.color.r, picture.color.g, picture.color.b, 255});
  return true;
}

// The held pointer is trusted only while the cache has erased nothing since it was taken; after
// any erasure the entry is found again by its key. This depends on insertions leaving existing
// entries where they are. Null means the picture has to be made.
const TextureCache::Entry* SceneRenderer::Recall(TextureCache& cache, HeldPicture& held) {
  if (held.entry != nullptr && held.erasures == cache.erasures()) {
    cache.Touch(*held.entry);
    return held.entry;
  }
  held.entry = cache.Find(held.key);
  held.erasures = cache.erasures();
  return held.entry;
}

void SceneRenderer::Hold(const TextureCache& cache, HeldPicture& held,
                         const TextureCache::Entry& entry) {
  held.entry = &entry;
  // Read after the insertion, so that anything erased to make room is already counted.
  held.erasures = cache.erasures();
}

void SceneRenderer::DrawLabel(SpriteDrawn& drawn, const SDL_FRect& box, Color fill) {
  const std::string& label = drawn.look->label;
  const float by_width = box.w / (0.62f * static_cast<float>(label.size()));
  // The smallest of three limits. A box of 100 by 50 with a label of five bytes gives 15 by
  // height, 100 / 3.1 = 32 by width and the cap of 28, so 15. The caller has made sure that the
  // label is not empty, which keeps the division defined.
  const int pixels = static_cast<int>(std::min({box.h * 0.3f, by_width, float(kMaxLabelPixels)}));
  if (pixels < kMinLabelPixels) return;
  const float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  // Dark ink on light fills and white on dark ones: yellow comes to 0.89 and gets dark ink, pure
  // red to 0.3 and gets white.
  const Color ink = luminance > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1};
  const SDL_Color ink_bytes = ToSdl(ink);
  if (drawn.label_look != drawn.look || drawn.label_looks_version != looks_version_ ||
      drawn.label_pixels != pixels || !SameColor(drawn.label_ink, ink_bytes) ||
      drawn.label.key.empty()) {
    drawn.label_look = drawn.look;
    drawn.label_looks_version = looks_version_;
    drawn.label_pixels = pixels;
    drawn.label_ink = ink_bytes;
    // A width of 0 means that the label is never wrapped.
    drawn.label.key = TextKey({{label, ink}}, pixels, 0, TextAlignment::Center);
    drawn.label.entry = nullptr;
  }
  const CachedText* block = Recall(texts_, drawn.label);
  if (block == nullptr) {
    block = &MakeTextBlock(drawn.label.key, {{label, ink}}, pixels, 0, TextAlignment::Center);
    Hold(texts_, drawn.label, *block);
  }
  if (!block->texture) return;
  const SDL_FRect where{box.x + (box.w - block->width) / 2, box.y + (box.h - block->height) / 2,
                        static_cast<float>(block->width), static_cast<float>(block->height)};
  // The ink itself is always opaque, so a sprite that fades keeps its label's picture and only
  // this value changes.
  SDL_SetTextureAlphaMod(block->texture.get(), ToByte(fill.a));
  Mark(where);
  SDL_RenderCopyF(&renderer_, block->texture.get(), nullptr, &where);
}

void SceneRenderer::DrawText(const View& view, TextDrawn& drawn) {
  const UIText& text = drawn.text();
  const auto [pixels, box_width, center] = view.Place(text);
  if (pixels < 1) return;
  if (drawn.parsed_text != text.text || drawn.parsed_color != text.color) {
    // A fading text keeps its picture and is drawn more transparent, instead of being made anew
    // every frame of the fade.
    drawn.parsed_text = text.text;
    drawn.parsed_color = text.color;
    drawn.runs = text.Runs();
    // Takes the highest alpha out of the runs: alphas of 0.4 and 0.2 become 1 and 0.5 with an
    // opacity of 0.4. Halfway through a fade, 0.2 and 0.1 give the same runs again, and so the
    // same key.
    drawn.opacity = 0;
    for (const TextRun& run : drawn.runs) drawn.opacity = std::max(drawn.opacity, run.color.a);
    if (drawn.opacity > 0) {
      for (TextRun& run : drawn.runs) run.color.a /= drawn.opacity;
    }
    drawn.key_current = false;
  }
  if (drawn.opacity <= 0) return;
  const int size = std::min(pixels, kMaxFontPixels);
  // At least 1, since WrapRuns takes 0 to mean no wrapping at all.
  const int width = std::max(1, static_cast<int>(box_width));
  if (!drawn.key_current || drawn.key_pixels != size || drawn.key_width != width ||
      drawn.key_alignment != text.alignment) {
    drawn.key_current = true;
    drawn.key_pixels = size;
    drawn.key_width = width;
    drawn.key_alignment = text.alignment;
    drawn.picture.key = TextKey(drawn.runs, size, width, text.alignment);
    drawn.picture.entry = nullptr;
  }
  const CachedText* block = Recall(texts_, drawn.picture);
  // A block that holds only the visible part fits one position and one box width. When the text
  // moves, it is made again under the same key.
  if (block != nullptr && block->part &&
      (block->part->placed_at.x != center.x || block->part->placed_at.y != center.y ||
       block->part->box_width != box_width)) {
    block = nullptr;
  }
  if (block == nullptr) {
    const TextSpot spot{view.screen, center, box_width};
    block = &MakeTextBlock(drawn.picture.key, drawn.runs, size, width, text.alignment, &spot);
    Hold(texts_, drawn.picture, *block);
  }
  if (!block->texture) return;
  SDL_SetTextureAlphaMod(block->texture.get(), ToByte(drawn.opacity));
  const float left = BlockLeft(center, box_width, block->width, text.alignment);
  const SDL_FRect where =
      block->part ? block->part->where
                  : SDL_FRect{left, center.y - block->height / 2.0f,
                              static_cast<float>(block->width), static_cast<float>(block->height)};
  Mark(where);
  SDL_RenderCopyF(&renderer_, block->texture.get(), nullptr, &where);
}

void SceneRenderer::DrawParticles(const View& view, const ParticleSystem& system) {
  const Vec2 origin = system.game_object().world_position().xy();
  for (const Particle& particle : system.particles()) {
    const float size = particle.size * view.pixels_per_unit;
    if (size < 0.5f) continue;
    // Positions are offsets from the object's position; its turn and scale are not applied to
    // them.
    const SDL_FPoint center = view.ToPixels(origin + particle.position);
    if (view.Offscreen(center, size)) continue;
    const SDL_Color color = ToSdl(particle.color);
    if (color.a == 0) continue;
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    if (DrawShapePicture({LookShape::Circle, pixels, pixels, 0, false, false, color}, center,
                         color.a)) {
      continue;
    }
    // drew_makeshift_ need not be set here: particles under the veil already keep the picture from
    // being kept.
    SDL_Texture* const texture = ShapeTexture(LookShape::Circle);
    SetTint(texture, particle.color);
    const SDL_FRect box{center.x - size / 2, center.y - size / 2, size, size};
    Mark(box);
    SDL_RenderCopyF(&renderer_, texture, nullptr, &box);
  }
}

void SceneRenderer::DrawTrail(const View& view, const TrailRenderer& trail) {
  const auto& points = trail.points();
  // Never thinner than one pixel in all.
  const float half_width = std::max(0.5f, trail.width * view.pixels_per_unit / 2);
  std::vector<SDL_Vertex>& vertices = trail_vertices_;
  vertices.clear();
  // Two triangles of three corners for each stretch between points: 10 points need 54 vertices.
  // Visible has made sure that there are at least two points.
  vertices.reserve((points.size() - 1) * 6);
  const float last = static_cast<float>(points.size() - 1);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const SDL_FPoint a = view.ToPixels(points[i].position.xy());
    const SDL_FPoint b = view.ToPixels(points[i + 1].position.xy());
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two points in the same place have no direction, and the division below would fail.
    if (length <= 0) continue;
    // The stretch's direction turned by a right angle: from (0, 0) to (10, 0) with a half width of
    // 2 the offset is (0, 2), so the corners lie 2 above and 2 below the line.
    const float nx = -dy / length * half_width;
    const float ny = dx / length * half_width;
    // Oldest points are the tail.
    const SDL_Color tail = ToSdl(Mix(trail.end_color, trail.start_color, i / last));
    const SDL_Color head = ToSdl(Mix(trail.end_color, trail.start_color, (i + 1) / last));
    const SDL_Vertex a1{{a.x + nx, a.y + ny}, tail, {0, 0}};
    const SDL_Vertex a2{{a.x - nx, a.y - ny}, tail, {0, 0}};
    const SDL_Vertex b1{{b.x + nx, b.y + ny}, head, {0, 0}};
    const SDL_Vertex b2{{b.x - nx, b.y - ny}, head, {0, 0}};
    vertices.insert(vertices.end(), {a1, a2, b1, a2, b2, b1});
  }
  if (vertices.empty()) return;
  SDL_FPoint low = vertices.front().position;
  SDL_FPoint high = low;
  for (const SDL_Vertex& vertex : vertices) {
    low = {std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y)};
    high = {std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y)};
  }
  Mark(SDL_FRect{low.x, low.y, high.x - low.x, high.y - low.y});
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(&renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     nullptr, 0);
}

// White with the shape's coverage as alpha, so that SetTint can give it any colour. A failure is
// not remembered, and the next call tries again.
SDL_Texture* SceneRenderer::ShapeTexture(LookShape shape) {
  if (const auto found = shapes_.find(shape); found != shapes_.end()) return found->second.get();
  SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(
      0, kShapeTextureSize, kShapeTextureSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  auto* const pixels = static_cast<Uint32*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  constexpr int kSamples = kShapeSupersampling * kShapeSupersampling;
  for (int py = 0; py < kShapeTextureSize; ++py) {
    for (int px = 0; px < kShapeTextureSize; ++px) {
      int covered = 0;
      for (int s = 0; s < kSamples; ++s) {
        // The sample's column is s % 4 and its row s / 4, each taken at the middle of its cell:
        // the first lies 0.125 pixels in from the edge.
        const float u =
            (px + (s % kShapeSupersampling + 0.5f) / kShapeSupersampling) / kShapeTextureSize;
        const float v =
            (py + (s / kShapeSupersampling + 0.5f) / kShapeSupersampling) / kShapeTextureSize;
        // Maps the picture from 0..1 with y down to -1..1 with y up.
        if (InsideShape(shape, u * 2 - 1, 1 - v * 2)) ++covered;
      }
      // Eight of 16 samples inside give 8 * 255 / 16 = 127, and all 16 give 255.
      const Uint32 alpha = static_cast<Uint32>(covered * 255 / kSamples);
      pixels[py * pitch + px] = (alpha << 24) | 0x00FFFFFFu;
    }
  }
  TextureHandle texture(SDL_CreateTextureFromSurface(&renderer_, surface));
  SDL_FreeSurface(surface);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return shapes_.emplace(shape, std::move(texture)).first->second.get();
}

// The font returned may be closed by a later call for another size, so callers use it at once and
// do not keep it.
TTF_Font* SceneRenderer::Font(int pixel_size) {
  // One failure of any size ends the attempts for good, which also keeps the error to a single log
  // line.
  if (font_failed_) return nullptr;
  if (const auto found = fonts_.find(pixel_size); found != fonts_.end()) {
    found->second.last_used = ++font_uses_;
    return found->second.font;
  }
  if (static_cast<int>(fonts_.size()) >= kMaxCachedFonts) {
    // The size used longest ago goes; the texts already drawn with it keep their pictures, and
    // labels that grow and shrink through many sizes do not throw every picture away.
    const auto oldest = std::min_element(
        fonts_.begin(), fonts_.end(),
        [](const auto& a, const auto& b) { return a.second.last_used < b.second.last_used; });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  // The file is read once and every size is opened from memory.
  std::string failure;
  if (font_bytes_.empty()) {
    try {
      font_bytes_ = ReadFile(settings_.font_path).value_or(std::string());
      if (font_bytes_.empty()) failure = "no such file, or an empty one";
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  // SDL reads from font_bytes_ without copying it, so the string must stay unchanged for as long
  // as a font is open. The 1 hands the reader over to the font, which frees it when closed.
  TTF_Font* const font =
      failure.empty() ? TTF_OpenFontRW(SDL_RWFromConstMem(font_bytes_.data(),
                                                          static_cast<int>(font_bytes_.size())),
                                       1, pixel_size)
                      : nullptr;
  if (font == nullptr) {
    if (failure.empty()) failure = TTF_GetError();
    Log::Error("The font \"" + settings_.font_path + "\" could not be opened (" + failure +
               "); texts are not drawn");
    font_failed_ = true;
    return nullptr;
  }
  fonts_.emplace(pixel_size, OpenFont{font, ++font_uses_});
  return font;
}

// Holds whatever changes the picture: size, wrap width, alignment, and the colour and text of each
// run. Position and overall opacity are left out, so equal texts share a picture wherever they
// stand.
std::string SceneRenderer::TextKey(const std::vector<TextRun>& runs, int pixel_size, int width,
                                   TextAlignment alignment) {
  std::string key = std::to_string(pixel_size) + '|' + std::to_string(width) + '|' +
                    std::to_string(static_cast<int>(alignment));
  for (const TextRun& run : runs) {
    const SDL_Color c = ToSdl(run.color);
    key += '\x1f';
    key.append({static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                static_cast<char>(c.a)});
    key += run.text;
  }
  return key;
}

const SceneRenderer::CachedText& SceneRenderer::MakeTextBlock(const std::string& key,
                                                              const std::vector<TextRun>& runs,
                                                              int pixel_size, int width,
                                                              TextAlignment alignment,
                                                              const TextSpot* spot) {
  TTF_Font* const font = Font(pixel_size);
  // Failures are cached too, as entries without a texture. The callers check for that and do not
  // try again on every frame.
  if (font == nullptr) return texts_.Insert(key, nullptr, 0, 0);
  const std::vector<WrappedLine> lines = WrapRuns(font, runs, width);
  const int line_skip = TTF_FontLineSkip(font);
  const int block_height = line_skip * static_cast<int>(lines.size());
  // Labels pass no spot and are always made whole. The check on line_skip protects the divisions
  // further down.
  const bool oversize = spot != nullptr && line_skip > 0 &&
                        (block_height > spot->screen.y || WidestLine(font, lines) > spot->screen.x);
  if (!oversize) {
    std::vector<RenderedLine> rendered = RenderLines(font, lines);
    SDL_Surface* const block = ComposeBlock(rendered, line_skip, alignment);
    if (block == nullptr) return texts_.Insert(key, nullptr, 0, 0);
    TextureHandle texture(SDL_CreateTextureFromSurface(&renderer_, block));
    // Read before the surface is freed.
    const int block_w = block->w;
    const int block_h = block->h;
    SDL_FreeSurface(block);
    if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texts_.Insert(key, std::move(texture), block_w, block_h);
  }
  // A text scaled far past the screen would make a picture many times its size: only the lines
  // the screen shows are drawn, and only the part of them it shows is kept.
  const float top = spot->center.y - block_height / 2.0f;
  const int count = static_cast<int>(lines.size());
  const int first = std::clamp(static_cast<int>(std::floor(-top / line_skip)), 0, count);
  const int last =
      std::clamp(static_cast<int>(std::ceil((spot->screen.y - top) / line_skip)), first, count);
  std::vector<RenderedLine> rendered =
      RenderLines(font, std::vector<WrappedLine>(lines.begin() + first, lines.begin() + last));
  // Measured over the shown lines alone, just as ComposeBlock will do, so that both align them
  // against the same width.
  int shown_width = 0;
  for (const RenderedLine& line : rendered) shown_width = std::max(shown_width, line.width);
  const float shown_left = BlockLeft(spot->center, spot->box_width, shown_width, alignment);
  const float shown_top = top + static_cast<float>(first * line_skip);
  const int shown_height = line_skip * (last - first);
  const int kept_x = std::clamp(static_cast<int>(std::floor(-shown_left)), 0, shown_width);
  // Continuing the example, shown_top is -1020 + 1000 = -20, so the first 20 rows are cut off, the
  // bottom is kept up to row 980, and 960 rows remain. Each end is clamped to at least its start,
  // so a size never comes out negative.
  const int kept_y = std::clamp(static_cast<int>(std::floor(-shown_top)), 0, shown_height);
  const int kept_right = std::clamp(
      static_cast<int>(std::ceil(spot->screen.x - shown_left)), kept_x, shown_width);
  const int kept_bottom = std::clamp(
      static_cast<int>(std::ceil(spot->screen.y - shown_top)), kept_y, shown_height);
  const SDL_Rect kept{kept_x, kept_y, kept_right - kept_x, kept_bottom - kept_y};
  // Records where the kept part lies on screen and the centre and box width it was made for, which
  // DrawText compares before using it again.
  const TextureCache::Entry::Part part{
      {shown_left + kept.x, shown_top + kept.y, static_cast<float>(kept.w),
       static_cast<float>(kept.h)},
      spot->center,
      spot->box_width};
  // ComposeBlock would take an empty rectangle as the whole block, so it is not called, and the
  // pieces it would have freed are freed here. The entry still carries its part, so the text is
  // made again once it moves.
  if (kept.w <= 0 || kept.h <= 0) {
    for (RenderedLine& line : rendered) {
      for (SDL_Surface* const piece : line.pieces) SDL_FreeSurface(piece);
    }
    return texts_.Insert(key, nullptr, 0, 0, {0, 0, 0, 0}, nullptr, part);
  }
  SDL_Surface* const block = ComposeBlock(rendered, line_skip, alignment, kept);
  if (block == nullptr) return texts_.Insert(key, nullptr, 0, 0, {0, 0, 0, 0}, nullptr, part);
  TextureHandle texture(SDL_CreateTextureFromSurface(&renderer_, block));
  SDL_FreeSurface(block);
  if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texts_.Insert(key, std::move(texture), kept.w, kept.h, {0, 0, 0, 0}, nullptr, part);
}

}  // namespace engine::sdl
