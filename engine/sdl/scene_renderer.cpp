/*
 * Draws one frame of an engine's scene through an SDL renderer, writing straight into the target's
 * pixels where it can. Draw settles the looks, the watched engine and the camera, clears the
 * screen or restores a kept picture, then walks order_ and sends each visible item to the method
 * for its kind. The component lists behind order_ are kept up by the engine's add and destroy
 * callbacks. Sprites and particles become pictures made once per size, turn and colour, cached and
 * found again through HeldPicture. Since SDL queues its draws, each direct write to target_ is
 * preceded by a flush.
 */
#include "engine/sdl/scene_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/sdl/pixel_fill.h"
#include "engine/sdl/scene_renderer_parts.h"
#include "engine/sdl/shape_raster.h"

// The draw loop; the draw order, the veil's kept picture and the texts have files of their own.

namespace engine::sdl {

using namespace render_detail;

namespace {

constexpr int kShapeTextureSize = 96;
// Samples along each side of a pixel, so ShapeTexture tests 4 x 4 = 16 points per pixel.
constexpr int kShapeSupersampling = 4;
constexpr std::int64_t kTextKeptFrames = 60;
// Given to both picture caches, the one for shapes and the one for looks' pictures.
constexpr std::int64_t kShapeKeptFrames = 120;
// Larger shapes are scaled from the fixed-size picture instead of being made at their size.
constexpr int kMaxShapePicturePixels = 2048;
// Making pictures costs far more than copying them: a frame that would make more than this many
// pixels draws the rest scaled, and makes them on later frames.
constexpr long kShapePixelsPerFrame = 250'000;
// A picture is made at a size in steps of about 3 %, so one that grows or shrinks over a few frames
// asks for a few pictures rather than one per frame; the difference does not show.
int PictureSize(float pixels) {
  // The step is 1 below 64 pixels, so small pictures keep their exact size. For 100 the step is
  // 100 / 32 = 3 and the result (100 + 1) / 3 * 3 = 99; for 200 the step is 6 and the result 198.
  const int exact = std::max(1, static_cast<int>(std::lround(pixels)));
  const int step = std::max(1, exact / 32);
  return std::max(1, (exact + step / 2) / step * step);
}

// Turns are kept in steps of a quarter degree, so a still, turned sprite is made once.
constexpr float kTurnStepsPerDegree = 4;
// Below this many pixels, splitting a picture into a plain copy and blended edges does not pay.
constexpr int kMinOpaqueCore = 64;

// The two overloads let the list helpers below work both on lists that own their entries through
// pointers and on cameras_, which holds its entries by value.
template <class T>
const T& Entry(const std::unique_ptr<T>& entry) {
  return *entry;
}
template <class T>
const T& Entry(const T& entry) {
  return entry;
}

// Keeps the list sorted by creation, which RemoveFrom's binary search and MainCamera's choice both
// depend on. An entry usually belongs at the end, but one that arrives late still lands in its
// place.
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
  const CreationOrder order = OrderOf(component);
  const auto found = std::lower_bound(
      list.begin(), list.end(), order,
      [](const Item& other, const CreationOrder& key) { return Entry(other).creation < key; });
  // OnComponentDestroyed tries one list after another, so the search often lands on a neighbour of
  // another component. Only the pointer comparison proves that the entry found belongs to this
  // one.
  if (found == list.end() || Entry(*found).component != &component) return false;
  list.erase(found);
  return true;
}

}  // namespace

// The caches read the budget from settings_, because the parameter has been moved from by then.
// Members are initialised in the order they are declared, so settings_ has to be declared before
// the caches.
SceneRenderer::SceneRenderer(SDL_Renderer& renderer, RenderSettings settings)
    : renderer_(renderer),
      settings_(std::move(settings)),
      shape_pictures_(kShapeKeptFrames, settings_.texture_budget_bytes),
      pictures_(kShapeKeptFrames, settings_.texture_budget_bytes),
      texts_(kTextKeptFrames, settings_.texture_budget_bytes) {
  // Remembered so that the destructor calls TTF_Quit only after a start that worked. A failed
  // start is logged and the renderer carries on without texts.
  ttf_started_ = TTF_Init() == 0;
  if (!ttf_started_) {
    Log::Error(std::string("The font library could not start (") + TTF_GetError() +
               "); texts are not drawn");
    font_failed_ = true;
  }
}

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, SDL_Surface& target, RenderSettings settings)
    : SceneRenderer(renderer, std::move(settings)) {
  // Direct writes treat each pixel as one Uint32 and never lock the surface, so only a surface
  // that allows both is taken. SDL's queued draws and these writes are mixed, so it has to be the
  // one the renderer draws into, and it has to outlive this object, which keeps just the pointer.
  if (target.format->BytesPerPixel == 4 && !SDL_MUSTLOCK(&target)) target_ = &target;
}

// Stops the engine's callbacks first, then lets go of the textures, which belong to renderer_:
// this object must be destroyed before the renderer is. Fonts have to be closed before TTF_Quit.
SceneRenderer::~SceneRenderer() {
  if (engine_ != nullptr) engine_->Unwatch(*this);
  texts_.Clear();
  shape_pictures_.Clear();
  pictures_.Clear();
  picture_maker_.reset();
  shapes_.clear();
  for (const auto& [size, open] : fonts_) TTF_CloseFont(open.font);
  if (ttf_started_) TTF_Quit();
}

// The new version number makes LookOf drop the pointers that sprites hold into the old looks.
// pictures_ is emptied because its keys start with a picture's name, which the new looks may give
// to another file. shape_pictures_ can stay, as its keys hold just shape, size, turn, flips and
// colour.
void SceneRenderer::SetLooks(Looks looks, const std::string& pictures_folder) {
  looks_ = std::move(looks);
  ++looks_version_;
  pictures_.Clear();
  picture_maker_.reset();
  // With no folder there is no picture maker, so ShowsPicture answers false and every sprite falls
  // back to its shape.
  if (!pictures_folder.empty()) {
    picture_maker_ = std::make_unique<PictureMaker>(looks_->PictureFiles(pictures_folder),
                                                    settings_.wait_for_pictures);
  }
}

void SceneRenderer::SettlePictures() {
  if (picture_maker_) picture_maker_->Settle();
}

// PictureFor and DrawLookPicture use picture_maker_ without a null check. They may do so because
// they run only for a layout whose `picture` flag came from here.
bool SceneRenderer::ShowsPicture(const Look& look) const {
  return !look.picture.empty() && picture_maker_ && picture_maker_->Usable(look.picture);
}

void SceneRenderer::LoadLooksOnce(Engine& engine) {
  // Looks given through SetLooks before the first frame win: the file is then not read at all.
  if (looks_) return;
  const std::string path = settings_.looks_path.empty()
                               ? engine.platform().assets_folder() + "/" + Looks::kFileName
                               : settings_.looks_path;
  // Default looks go in before the file is tried, so looks_ is set whatever happens next. A
  // missing or broken file is thus reported once and not tried again on every frame.
  SetLooks(Looks());
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined counts as
  // missing.
  if (!std::filesystem::exists(path, error)) {
    Log::Warning("No looks file at \"" + path + "\"; sprites get looks made from their names");
    return;
  }
  try {
    // When Looks::Load throws, SetLooks has not been entered yet, so the default looks stay in
    // force.
    SetLooks(Looks::Load(path), std::filesystem::path(path).parent_path().string());
  } catch (const ContentError& failure) {
    Log::Error(failure.what());
  }
}

// Cheap when the engine is the same as last frame. On a change the lists are emptied before the
// new engine is watched, so components of two engines never share a list.
void SceneRenderer::WatchEngine(Engine& engine) {
  if (engine_ == &engine) return;
  if (engine_ != nullptr) {
    engine_->Unwatch(*this);
    OnEngineGone();
  }
  engine_ = &engine;
  hierarchy_version_ = engine.hierarchy_version();
  engine.Watch(*this);
}

// Files the component in the list for its kind; a component of any other type is ignored. The
// lists hold plain pointers to components, so OnComponentDestroyed must run before a component's
// memory goes.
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
    // The pointer is stored twice: as `component`, which RemoveFrom compares, and as `camera`,
    // which MainCamera reads without a cast. A camera is not drawn, so it returns without marking
    // the order dirty.
    InsertInOrder(cameras_, CameraEntry{camera, camera, OrderOf(*camera)});
    return;
  } else {
    return;
  }
  order_dirty_ = true;
}

void SceneRenderer::OnComponentDestroyed(Component& component) {
  // A component sits in at most one list, so the chain stops at the first list that gives it up.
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

// Does not call Unwatch: WatchEngine has done so before calling this, and otherwise it is the
// engine itself that is going. Clearing engine_ keeps the destructor from calling it later. Looks,
// cached pictures and fonts do not depend on the engine and stay.
void SceneRenderer::OnEngineGone() {
  engine_ = nullptr;
  sprites_.clear();
  texts_drawn_.clear();
  particles_.clear();
  trails_.clear();
  groups_.clear();
  cameras_.clear();
  order_.clear();
  order_dirty_ = true;
  veiled_kept_ = false;
}

// cameras_ is sorted by creation, so among several candidates the earliest wins. With none the
// result is null, and Draw just clears the screen to black.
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

// The counters and flags describe a single frame and are reset first. items_drawn_ matters beyond
// counting: it is the place in the draw order that DrawItems resumes from and that the covers are
// checked against.
void SceneRenderer::Draw(Engine& engine) {
  items_drawn_ = 0;
  items_kept_ = 0;
  art_share_ = {};
  shape_pixels_made_ = 0;
  drew_makeshift_ = false;
  marking_ = false;
  LoadLooksOnce(engine);
  WatchEngine(engine);
  const Camera* const camera = MainCamera();
  const SDL_Color background =
      ToSdl(camera != nullptr ? camera->background_color : Color{0, 0, 0, 1});
  // A size of zero or less would make the scale below infinite or negative, so it is treated like
  // having no camera.
  if (camera != nullptr && camera->orthographic_size > 0) {
    // The orthographic size is half the view's height in world units: a screen 720 pixels high
    // with size 5 gives 720 / 10 = 72 pixels per unit.
    const View view{engine.screen_size(), engine.screen_size().y / (2 * camera->orthographic_size),
                    camera->ViewBounds()};
    CheckSortingSettings();
    // Has to come before anything that walks order_, such as Backdrop and DrawItems; after a
    // removal order_ is empty until this runs.
    if (order_dirty_) RebuildOrder();
    FindCovers(view);
    if (RestoreVeiled(view, background)) {
      // The restored picture already holds the background and the first items, so there is no
      // clear and no backdrop to leave out.
      DrawItems(view, false, background);
    } else {
      veiled_kept_ = false;
      marks_whole_ = true;
      // Where pixels are written directly, covers keep the clear off the backdrop anyway.
      const auto backdrop = target_ == nullptr ? Backdrop(view) : std::nullopt;
      const bool painted = ClearBackground(background, backdrop ? &backdrop->first : nullptr,
                                           backdrop ? backdrop->second : background);
      DrawItems(view, painted, background);
    }
  } else {
    // Nothing is drawn, so what was worked out for the last frame is dropped: stale covers would
    // leave holes in the clear, and -1 matches no item's place.
    covers_.clear();
    veil_place_ = -1;
    veiled_kept_ = false;
    marks_whole_ = true;
    ClearBackground(background, nullptr, background);
  }
  // Runs on frames without a camera as well, so the caches count every frame.
  texts_.EndFrame();
  shape_pictures_.EndFrame();
  pictures_.EndFrame();
}

// Saves the lookup by name on most frames. The stored pointer leads into looks_ and holds only
// while both the version and the sprite's name are unchanged; the name is copied because game code
// may give the sprite another one.
const Look& SceneRenderer::LookOf(SpriteDrawn& drawn) {
  const std::string& name = drawn.sprite().sprite;
  if (drawn.look == nullptr || drawn.looks_version != looks_version_ || drawn.look_name != name) {
    drawn.look = &looks_->For(name);
    drawn.look_name = name;
    drawn.looks_version = looks_version_;
  }
  return *drawn.look;
}

// Works out where and how a sprite is drawn, or nothing when it is under half a pixel in either
// direction, off the screen or wholly transparent. Backdrop and DrawSprite both rely on it, so
// they agree on the box and colour.
std::optional<SceneRenderer::SpriteLayout> SceneRenderer::Layout(const View& view,
                                                                 SpriteDrawn& drawn) {
  const SpriteRenderer& sprite = drawn.sprite();
  const Look& look = LookOf(drawn);
  const GameObject& object = sprite.game_object();
  const Vec3 scale = object.world_scale();
  // A picture is drawn for the sprite's whole box; the size is the stand-in shape's.
  const bool picture = ShowsPicture(look);
  const float look_size = picture ? 1.0f : look.size;
  const float width = sprite.size.x * std::fabs(scale.x) * look_size * view.pixels_per_unit;
  const float height = sprite.size.y * std::fabs(scale.y) * look_size * view.pixels_per_unit;
  if (width < 0.5f || height < 0.5f) return std::nullopt;
  const SDL_FPoint center = view.ToPixels(object.world_position().xy());
  if (view.Offscreen(center, std::max(width, height))) return std::nullopt;

  const Color tint = Multiply(sprite.color, look.color);
  const SDL_Color color = ToSdl(tint);
  if (color.a == 0) return std::nullopt;
  const float turn = std::remainder(object.world_rotation_z(), 360.0f);
  // The result lies in [0, 360) in quarter degrees: a turn of -90 gives -360 steps, plus 1440
  // makes 1080, or 270 degrees. A turn of 0.1 gives 0.4 steps and rounds to exactly 0, which lets
  // a rectangle take the plain fill.
  const float steps = std::round(turn * kTurnStepsPerDegree);
  const float degrees =
      (steps < 0 ? steps + 360 * kTurnStepsPerDegree : steps) / kTurnStepsPerDegree;
  // The sizes above use the scale without its sign, so a negative scale shows up here as a mirror.
  // Together with the sprite's own flip it cancels out.
  return SpriteLayout{&look,
                      {center.x - width / 2, center.y - height / 2, width, height},
                      center,
                      tint,
                      color,
                      sprite.flip_x != (scale.x < 0),
                      sprite.flip_y != (scale.y < 0),
                      degrees,
                      picture};
}

// Looks only at the first visible item: if that is an upright, opaque, plain rectangle, the clear
// can paint it. Any other first item ends the search, even one with nothing to show, since
// DrawItems can leave out just the first.
std::optional<std::pair<SDL_Rect, SDL_Color>> SceneRenderer::Backdrop(const View& view) {
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
    if (drawn->kind != Kind::Sprite) return std::nullopt;
    const auto layout = Layout(view, static_cast<SpriteDrawn&>(*drawn));
    if (!layout || layout->look->shape != LookShape::Rect || layout->degrees != 0 ||
        layout->picture || layout->color.a != 255) {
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
    // One clear replaces two full-screen writes, but only when the backdrop reaches every edge of
    // the output; otherwise the background colour must show around it.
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
  // The clear ranks before the item at place 0, hence -1, while the backdrop is that item, hence
  // 0. Covers later in the order keep both from filling pixels that will be overwritten.
  for (const SDL_Rect& part : Uncovered(whole, -1)) FillPixels(*target_, part, pixel);
  if (painted) {
    for (const SDL_Rect& part : Uncovered(covered, 0)) FillPixels(*target_, part, backdrop_pixel);
  }
  return backdrop != nullptr;
}

// Draws the visible items from place items_drawn_ on. With 3 on entry, places 0 to 2 are skipped
// and place 3 comes next. From then on both counters advance together, so while an item is drawn
// items_drawn_ is its own place.
void SceneRenderer::DrawItems(const View& view, bool backdrop_painted, SDL_Color background) {
  // Only the item at place 0 can have been painted by the clear; after a restored picture that
  // item is already behind us.
  bool first = items_drawn_ == 0;
  int place = 0;
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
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
    // Compares the place of the item just drawn, then counts it. With veil_place_ 2, KeepVeiled
    // runs once places 0 to 2 are on the screen and sees items_drawn_ at 3.
    if (items_drawn_++ == veil_place_) KeepVeiled(view, background);
  }
}

// Tries the ways from best to plainest: the look's own picture, a plain fill for an upright
// rectangle, a shape picture made at the exact size, and last the fixed-size texture, scaled and
// turned by SDL. A sprite painted by the clear still counts in the shares and still gets its
// label.
void SceneRenderer::DrawSprite(const View& view, SpriteDrawn& drawn, bool painted) {
  const auto layout = Layout(view, drawn);
  if (!layout) return;
  const SpriteRenderer& sprite = drawn.sprite();
  const Look& look = *layout->look;
  art_share_.sprites += 1;
  art_share_.sprite_pixels += static_cast<double>(layout->box.w) * layout->box.h;
  if (painted) {
    // The clear has filled it.
  } else if (layout->picture && DrawLookPicture(drawn, *layout)) {
    art_share_.pictures += 1;
    art_share_.picture_pixels += static_cast<double>(layout->box.w) * layout->box.h;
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
      // Tells that this frame shows something rougher than it will once the proper picture is
      // made.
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
  if (settings_.draw_labels && !look.label.empty()) DrawLabel(drawn, layout->box, layout->tint);
}

// An opaque fill needs no particular channel layout, so any accepted target_ takes it directly. A
// translucent one is blended by our own code only on ARGB8888, as BlendPixels draws nothing on
// other formats; the rest goes through SDL.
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

// Fills the whole rectangle without asking for covers, unlike FillRect. DrawEntry uses it for a
// shape's opaque middle.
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

// Also decides the form in which a picture is cached: as a BlendSource when true, as an SDL
// texture when false.
bool SceneRenderer::BlendsPictures() const {
  return target_ != nullptr && target_->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Finds or makes the picture of a shape at its exact size and draws it. False means the caller has
// to draw the shape another way: it is too large, this frame has made enough pixels, or making it
// failed.
bool SceneRenderer::DrawShapePicture(const ShapePicture& picture, SDL_FPoint center, Uint8 alpha,
                                     HeldPicture* held) {
  if (picture.width > kMaxShapePicturePixels || picture.height > kMaxShapePicturePixels) {
    return false;
  }
  const int turn_steps = static_cast<int>(std::lround(picture.degrees * kTurnStepsPerDegree));
  // Sizes and turn take two bytes each, low byte first: a width of 300 gives 0x2C, 0x01. The size
  // limit above and the 1440 possible turn steps keep them within that. Alpha is left out because
  // it is applied when drawing, so a fading sprite needs only one picture.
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
  // The length is given explicitly because the key may contain zero bytes.
  const std::string_view name(key, sizeof key);
  const TextureCache::Entry* entry = nullptr;
  HeldPicture found_now;
  // Particles have no slot of their own, so they use a temporary one and are looked up by key each
  // time.
  HeldPicture& picture_held = held != nullptr ? *held : found_now;
  if (picture_held.key != name) {
    picture_held.key.assign(name);
    picture_held.entry = nullptr;
  }
  entry = Recall(shape_pictures_, picture_held);
  if (entry == nullptr) {
    const SDL_Point size = TurnedSize(picture.width, picture.height, picture.degrees);
    const long pixels = static_cast<long>(size.x) * size.y;
    // The first picture of a frame is made whatever its size, or one of 600 x 600 = 360,000 pixels
    // would never be made. After that, one that would pass the limit waits for a later frame.
    if (shape_pixels_made_ > 0 && shape_pixels_made_ + pixels > kShapePixelsPerFrame) return false;
    shape_pixels_made_ += pixels;
    RasterizedShape made = RasterizeShape(picture);
    // Where the screen's pixels are at hand the picture is blended by our own code, else by SDL.
    std::unique_ptr<BlendSource> own =
        BlendsPictures() ? MakeBlendSource(std::move(made.surface)) : nullptr;
    // Needed only when there is no BlendSource; by then the surface may have been moved away, so
    // it is tested too. With neither form the entry is still stored, and DrawEntry answers false
    // for it.
    TextureHandle texture(own == nullptr && made.surface
                              ? SDL_CreateTextureFromSurface(&renderer_, made.surface.get())
                              : nullptr);
    entry = &shape_pictures_.Insert(picture_held.key, std::move(texture), size.x, size.y,
                                    made.opaque, std::move(own));
    // Comes after Insert, so that the erasure count remembered is the one that holds with the new
    // entry in place.
    Hold(shape_pictures_, picture_held, *entry);
  }
  return DrawEntry(*entry, center, alpha, SDL_Color{picture.color.r, picture.color.g,
                                                    picture.color.b, 255});
}

// Picks the picture whose proportions suit the box best, so it is distorted least. The reference
// leads into the look and lasts as long as the looks do.
const std::string& SceneRenderer::PictureFor(const Look& look, float width, float height) const {
  if (look.picture_variants.empty() || !(width > 0) || !(height > 0)) return look.picture;
  // The proportions nearest the box's, as a ratio either way.
  const auto distance = [box = width / height](float aspect) {
    // The logarithm weighs ratios, not differences: for a box of 2, an aspect of 3 is off by a
    // factor of 1.5 and one of 1 by a factor of 2, so 3 is nearer although both differ by 1.
    return std::fabs(std::log(aspect / box));
  };
  const std::string* best = &look.picture;
  // If the main picture's aspect is not known, the box's own is used, which gives a distance of 0
  // that no variant can beat.
  float best_distance = distance(picture_maker_->Aspect(look.picture).value_or(width / height));
  for (const Look::Variant& variant : look.picture_variants) {
    if (distance(variant.aspect) < best_distance && picture_maker_->Usable(variant.picture)) {
      best = &variant.picture;
      best_distance = distance(variant.aspect);
    }
  }
  return *best;
}

// Draws the look's picture, or one standing in for it. False sends DrawSprite on to the shape.
bool SceneRenderer::DrawLookPicture(SpriteDrawn& drawn, const SpriteLayout& layout) {
  const Look& look = *layout.look;
  const std::string& picture = PictureFor(look, layout.box.w, layout.box.h);
  // The picture is made and drawn at the stepped size, not the box's: a box 100 wide shows one 99
  // wide around the same centre.
  const int width = PictureSize(layout.box.w);
  const int height = PictureSize(layout.box.h);
  if (width > kMaxShapePicturePixels || height > kMaxShapePicturePixels) return false;
  // A picture of its own colours takes only the sprite's; a light one takes the look's too.
  const SDL_Color tint = look.tint_picture ? layout.color : ToSdl(drawn.sprite().color);
  const int turn_steps = static_cast<int>(std::lround(layout.degrees * kTurnStepsPerDegree));
  // Follows the picture's name in the key. The flags take one bit each: 1 for flip_x, 2 for
  // flip_y, 4 for stretching. Alpha is again left to the drawing.
  const char numbers[] = {static_cast<char>(width & 0xFF),      static_cast<char>(width >> 8),
                          static_cast<char>(height & 0xFF),     static_cast<char>(height >> 8),
                          static_cast<char>(turn_steps & 0xFF), static_cast<char>(turn_steps >> 8),
                          static_cast<char>(layout.flip_x | layout.flip_y << 1 |
                                            look.stretch_picture << 2),
                          static_cast<char>(tint.r),            static_cast<char>(tint.g),
                          static_cast<char>(tint.b)};
  const std::string_view size_part(numbers, sizeof numbers);
  HeldPicture& held = drawn.art;
  // Compared piece by piece so that no string is built on the many frames where nothing changed.
  if (held.key.size() != picture.size() + size_part.size() ||
      held.key.compare(0, picture.size(), picture) != 0 ||
      held.key.compare(picture.size(), size_part.size(), size_part) != 0) {
    held.key.assign(picture).append(size_part);
    held.entry = nullptr;
  }
  const TextureCache::Entry* entry = Recall(pictures_, held);
  if (entry == nullptr) {
    std::optional<RasterizedShape> made =
        picture_maker_->Take(held.key, {picture, width, height, layout.degrees, layout.flip_x,
                                        layout.flip_y, tint, look.stretch_picture});
    if (!made) {
      drew_makeshift_ = true;
      // The picture it showed last stands in while one of the new size is made (a sprite that
      // grows or shrinks asks for a new one every few frames), else its shape.
      const TextureCache::Entry* const shown = Recall(pictures_, drawn.art_shown);
      return shown != nullptr && DrawEntry(*shown, layout.center, layout.color.a, std::nullopt);
    }
    // Read now, because the surface may be moved into the BlendSource below.
    const int made_width = made->surface->w;
    const int made_height = made->surface->h;
    std::unique_ptr<BlendSource> own =
        BlendsPictures() ? MakeBlendSource(std::move(made->surface)) : nullptr;
    TextureHandle texture(own == nullptr && made->surface
                              ? SDL_CreateTextureFromSurface(&renderer_, made->surface.get())
                              : nullptr);
    entry = &pictures_.Insert(held.key, std::move(texture), made_width, made_height, made->opaque,
                              std::move(own));
    Hold(pictures_, held, *entry);
  }
  // A copy of key, entry and erasure count, so Recall can later tell whether this picture is still
  // in the cache after `held` has moved on to another size.
  drawn.art_shown = held;
  // No solid colour is given: the opaque middle of such a picture can hold many colours, so it
  // cannot be replaced by a fill.
  return DrawEntry(*entry, layout.center, layout.color.a, std::nullopt);
}

bool SceneRenderer::DrawEntry(const TextureCache::Entry& entry, SDL_FPoint center, Uint8 alpha,
                              std::optional<SDL_Color> solid) {
  // Rounded to whole pixels, so the picture is copied one to one and never resampled. With the
  // centre at 10 and a width of 5, left is 7.5 and becomes 8.
  const int left = static_cast<int>(std::lround(center.x - entry.width / 2.0f));
  const int top = static_cast<int>(std::lround(center.y - entry.height / 2.0f));
  Mark(SDL_Rect{left, top, entry.width, entry.height});
  if (entry.pixels != nullptr) {
    // Wholly hidden behind later covers counts as drawn. Otherwise the whole picture is blended
    // and the covers go over it afterwards.
    if (Uncovered({left, top, entry.width, entry.height}, items_drawn_).empty()) return true;
    SDL_RenderFlush(&renderer_);  // what was queued lands first
    return BlendPicture(*target_, *entry.pixels, {left, top}, alpha);
  }
  SDL_Texture* const texture = entry.texture.get();
  if (texture == nullptr) return false;
  SDL_SetTextureAlphaMod(texture, alpha);
  const auto copy = [&](SDL_Rect part) {
    if (part.w <= 0 || part.h <= 0) return;
    const SDL_Rect where{left + part.x, top + part.y, part.w, part.h};
    SDL_RenderCopy(&renderer_, texture, &part, &where);
  };
  const SDL_Rect core = entry.opaque;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // The split needs a known colour, full alpha and a large enough middle: 8 x 8 = 64 pixels
  // qualify, 7 x 9 = 63 do not.
  if (!solid || alpha < 255 || core.w * core.h < kMinOpaqueCore) {
    copy({0, 0, entry.width, entry.height});
    return true;
  }
  // Four strips around the core that must not overlap, since smoothed edges blended twice would
  // come out too strong. For a 100 x 60 picture with core {10, 5, 80, 50} they are 100 x 5 above
  // and below and 10 x 50 at each side. Where the core touches an edge the strip is empty and
  // `copy` skips it.
  copy({0, 0, entry.width, core.y});
  copy({0, core.y + core.h, entry.width, entry.height - core.y - core.h});
  copy({0, core.y, core.x, core.h});
  copy({core.x + core.w, core.y, entry.width - core.x - core.w, core.h});
  // The core's pixels are the shape's colour, wholly opaque: filling them gives the same pixels
  // as copying, and leaves the picture's blend mode alone (a picture switched between modes is
  // set up anew by SDL at every switch, an allocation each time).
  FillOpaque({left + core.x, top + core.y, core.w, core.h}, *solid);
  return true;
}

// Uses the remembered pointer only while nothing has been erased from the cache since, because an
// erasure may have left it dangling. Otherwise it looks the key up again. Null means the caller
// has to make the picture.
const TextureCache::Entry* SceneRenderer::Recall(TextureCache& cache, HeldPicture& held) {
  if (held.entry != nullptr && held.erasures == cache.erasures()) {
    cache.Touch(*held.entry);
    return held.entry;
  }
  held.entry = cache.Find(held.key);
  held.erasures = cache.erasures();
  return held.entry;
}

// The key must already be set in `held`: Recall falls back on it after the next erasure.
void SceneRenderer::Hold(const TextureCache& cache, HeldPicture& held,
                         const TextureCache::Entry& entry) {
  held.entry = &entry;
  held.erasures = cache.erasures();
}

void SceneRenderer::DrawParticles(const View& view, const ParticleSystem& system) {
  // Only the object's position carries over to the particles; its turn and scale do not.
  const Vec2 origin = system.game_object().world_position().xy();
  for (const Particle& particle : system.particles()) {
    const float size = particle.size * view.pixels_per_unit;
    if (size < 0.5f) continue;
    const SDL_FPoint center = view.ToPixels(origin + particle.position);
    if (view.Offscreen(center, size)) continue;
    const SDL_Color color = ToSdl(particle.color);
    if (color.a == 0) continue;
    // Rounding to whole pixels lets particles of nearly the same size and the same colour share
    // one cached circle, whatever their alpha.
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    if (DrawShapePicture({LookShape::Circle, pixels, pixels, 0, false, false, color}, center,
                         color.a)) {
      continue;
    }
    SDL_Texture* const texture = ShapeTexture(LookShape::Circle);
    SetTint(texture, particle.color);
    const SDL_FRect box{center.x - size / 2, center.y - size / 2, size, size};
    Mark(box);
    SDL_RenderCopyF(&renderer_, texture, nullptr, &box);
  }
}

void SceneRenderer::DrawTrail(const View& view, const TrailRenderer& trail) {
  const auto& points = trail.points();
  // At least half a pixel to each side, so a thin or distant trail stays one pixel wide.
  const float half_width = std::max(0.5f, trail.width * view.pixels_per_unit / 2);
  // A member reused from trail to trail, so its memory is not allocated anew each time.
  std::vector<SDL_Vertex>& vertices = trail_vertices_;
  vertices.clear();
  vertices.reserve((points.size() - 1) * 6);
  const float last = static_cast<float>(points.size() - 1);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const SDL_FPoint a = view.ToPixels(points[i].position.xy());
    const SDL_FPoint b = view.ToPixels(points[i + 1].position.xy());
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two points on the same spot have no direction, and the division below would be by zero.
    if (length <= 0) continue;
    // The segment's direction turned by a right angle and scaled to half the width: for a segment
    // along x it is (0, half_width), which puts the corners above and below the line.
    const float nx = -dy / length * half_width;
    const float ny = dx / length * half_width;
    // Oldest points are the tail.
    const SDL_Color tail = ToSdl(Mix(trail.end_color, trail.start_color, i / last));
    const SDL_Color head = ToSdl(Mix(trail.end_color, trail.start_color, (i + 1) / last));
    const SDL_Vertex a1{{a.x + nx, a.y + ny}, tail, {0, 0}};
    const SDL_Vertex a2{{a.x - nx, a.y - ny}, tail, {0, 0}};
    const SDL_Vertex b1{{b.x + nx, b.y + ny}, head, {0, 0}};
    const SDL_Vertex b2{{b.x - nx, b.y - ny}, head, {0, 0}};
    // Two triangles for each segment, a1-a2-b1 and a2-b2-b1, which is where the 6 vertices
    // reserved per segment come from.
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

// Made on first use and kept for the renderer's life. A failure is not stored, so the next call
// tries again and null may come back.
SDL_Texture* SceneRenderer::ShapeTexture(LookShape shape) {
  if (const auto found = shapes_.find(shape); found != shapes_.end()) return found->second.get();
  SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(
      0, kShapeTextureSize, kShapeTextureSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  auto* const pixels = static_cast<Uint32*>(surface->pixels);
  // SDL gives the pitch in bytes, and a row may be longer than its pixels.
  const int pitch = surface->pitch / 4;
  constexpr int kSamples = kShapeSupersampling * kShapeSupersampling;
  for (int py = 0; py < kShapeTextureSize; ++py) {
    for (int px = 0; px < kShapeTextureSize; ++px) {
      int covered = 0;
      for (int s = 0; s < kSamples; ++s) {
        // Samples sit at the centres of a 4 x 4 grid within the pixel: sample 5 is column 1, row
        // 1, so it lies 1.5 / 4 = 0.375 of a pixel in from the left and the top.
        const float u =
            (px + (s % kShapeSupersampling + 0.5f) / kShapeSupersampling) / kShapeTextureSize;
        const float v =
            (py + (s / kShapeSupersampling + 0.5f) / kShapeSupersampling) / kShapeTextureSize;
        // Maps 0..1 to -1..1 and turns v over, since rows run downwards while the shape's y points
        // up.
        if (InsideShape(shape, u * 2 - 1, 1 - v * 2)) ++covered;
      }
      // Covered samples become alpha, so 8 of 16 give 2040 / 16 = 127. The colour stays white, so
      // that tinting the texture yields exactly the tint.
      const Uint32 alpha = static_cast<Uint32>(covered * 255 / kSamples);
      pixels[py * pitch + px] = (alpha << 24) | 0x00FFFFFFu;
    }
  }
  TextureHandle texture(SDL_CreateTextureFromSurface(&renderer_, surface));
  // The texture has its own copy of the pixels, so the surface can go whether or not it was
  // created.
  SDL_FreeSurface(surface);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return shapes_.emplace(shape, std::move(texture)).first->second.get();
}

}  // namespace engine::sdl
