#include "engine/sdl/scene_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/sdl/shape_raster.h"

namespace engine::sdl {

namespace {

constexpr int kShapeTextureSize = 96;
constexpr int kShapeSupersampling = 4;
constexpr int kMaxFontPixels = 400;
constexpr int kMaxCachedFonts = 24;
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

enum class Kind { Sprite, Text, Particles, Trail };

Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

void SetTint(SDL_Texture* texture, Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
}

const SpriteRenderer* DrawnSprite(const GameObject& object) {
  for (const SpriteRenderer* sprite : object.GetComponents<SpriteRenderer>()) {
    if (sprite->enabled() && !sprite->sprite.empty()) return sprite;
  }
  return nullptr;
}

const SortingGroup* ActiveGroup(const GameObject& object) {
  for (const SortingGroup* group : object.GetComponents<SortingGroup>()) {
    if (group->enabled()) return group;
  }
  return nullptr;
}

}  // namespace

struct SceneRenderer::Item {
  std::vector<SortKeyPart> key;
  int index;
  Kind kind;
  const Component* component;
};

struct SceneRenderer::View {
  Vec2 screen;
  float pixels_per_unit;
  // The camera's view, found once per frame rather than once per point drawn.
  Bounds2D bounds;

  SDL_FPoint ToPixels(Vec2 world) const {
    const Vec2 screen_point = Camera::WorldToScreenIn(bounds, screen, world);
    return {screen_point.x, screen.y - screen_point.y};
  }
  bool Offscreen(SDL_FPoint center, float radius) const {
    return center.x + radius < 0 || center.y + radius < 0 || center.x - radius > screen.x ||
           center.y - radius > screen.y;
  }
};

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, RenderSettings settings)
    : renderer_(renderer),
      settings_(std::move(settings)),
      shape_pictures_(kShapeKeptFrames, settings_.texture_budget_bytes),
      texts_(kTextKeptFrames, settings_.texture_budget_bytes) {
  ttf_started_ = TTF_Init() == 0;
  if (!ttf_started_) {
    Log::Error(std::string("The font library could not start (") + TTF_GetError() +
               "); texts are not drawn");
    font_failed_ = true;
  }
}

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, SDL_Surface& target, RenderSettings settings)
    : SceneRenderer(renderer, std::move(settings)) {
  if (target.format->BytesPerPixel == 4 && !SDL_MUSTLOCK(&target)) target_ = &target;
}

SceneRenderer::~SceneRenderer() {
  texts_.Clear();
  shape_pictures_.Clear();
  shapes_.clear();
  for (const auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttf_started_) TTF_Quit();
}

void SceneRenderer::LoadLooksOnce(Engine& engine) {
  if (looks_) return;
  const std::string path = settings_.looks_path.empty()
                               ? engine.platform().assets_folder() + "/" + Looks::kFileName
                               : settings_.looks_path;
  looks_ = Looks();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    Log::Warning("No looks file at \"" + path + "\"; sprites get looks made from their names");
    return;
  }
  try {
    looks_ = Looks::Load(path);
  } catch (const ContentError& failure) {
    Log::Error(failure.what());
  }
}

SceneRenderer::SortKeyPart SceneRenderer::KeyPart(const std::string& layer, int order, int sequence,
                                                  int sub) const {
  const auto& layers = settings_.sorting_layers;
  const auto known = std::find(layers.begin(), layers.end(), layer);
  if (known != layers.end()) {
    return {static_cast<int>(known - layers.begin()), {}, order, sequence, sub};
  }
  return {static_cast<int>(layers.size()), layer, order, sequence, sub};
}

std::vector<SceneRenderer::SortKeyPart> SceneRenderer::KeyFor(const GameObject& object,
                                                              const SpriteRenderer* own) const {
  const auto sequence_of = [this](const Component* component) {
    const auto found = sequence_.find(component);
    return found == sequence_.end() ? INT_MAX : found->second;
  };
  std::vector<SortKeyPart> groups;
  const SpriteRenderer* sprite = own;
  bool searching = own == nullptr;
  for (const GameObject* at = &object; at != nullptr; at = at->parent()) {
    if (searching) {
      sprite = DrawnSprite(*at);
      searching = sprite == nullptr;
    }
    if (const SortingGroup* group = ActiveGroup(*at)) {
      groups.push_back(KeyPart(group->sorting_layer, group->sorting_order, sequence_of(group), 0));
      searching = false;
    }
  }
  std::reverse(groups.begin(), groups.end());
  if (sprite != nullptr) {
    groups.push_back(KeyPart(sprite->sorting_layer, sprite->sorting_order, sequence_of(sprite),
                             own != nullptr ? 0 : 1));
  } else {
    groups.push_back({INT_MAX, {}, 0, 0, 1});
  }
  return groups;
}

std::vector<SceneRenderer::Item> SceneRenderer::CollectItems(Engine& engine) {
  sequence_.clear();
  const auto sprites = engine.FindObjectsOfType<SpriteRenderer>();
  const auto groups = engine.FindObjectsOfType<SortingGroup>();
  int next = 0;
  for (const SpriteRenderer* sprite : sprites) sequence_[sprite] = next++;
  for (const SortingGroup* group : groups) sequence_[group] = next++;

  std::vector<Item> items;
  const auto add = [&](Kind kind, const Component& component, const SpriteRenderer* own) {
    items.push_back(
        {KeyFor(component.game_object(), own), static_cast<int>(items.size()), kind, &component});
  };
  for (const SpriteRenderer* sprite : sprites) {
    if (sprite->is_active_and_enabled() && !sprite->sprite.empty()) {
      add(Kind::Sprite, *sprite, sprite);
    }
  }
  for (const UIText* text : engine.FindObjectsOfType<UIText>()) {
    if (text->is_active_and_enabled() && !text->text.empty()) add(Kind::Text, *text, nullptr);
  }
  for (const ParticleSystem* system : engine.FindObjectsOfType<ParticleSystem>()) {
    if (system->is_active_and_enabled() && system->particle_count() > 0) {
      add(Kind::Particles, *system, nullptr);
    }
  }
  for (const TrailRenderer* trail : engine.FindObjectsOfType<TrailRenderer>()) {
    if (trail->is_active_and_enabled() && trail->points().size() >= 2) {
      add(Kind::Trail, *trail, nullptr);
    }
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.index < b.index;
  });
  return items;
}

void SceneRenderer::Draw(Engine& engine) {
  items_drawn_ = 0;
  shape_pixels_made_ = 0;
  LoadLooksOnce(engine);
  const Camera* const camera = Camera::main();
  const SDL_Color background =
      ToSdl(camera != nullptr ? camera->background_color : Color{0, 0, 0, 1});
  ClearBackground(background);
  if (camera != nullptr && camera->orthographic_size > 0) DrawItems(engine, *camera);
  texts_.EndFrame();
  shape_pictures_.EndFrame();
}

void SceneRenderer::ClearBackground(SDL_Color color) {
  if (target_ == nullptr) {
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(&renderer_, color.r, color.g, color.b, 255);
    SDL_RenderClear(&renderer_);
    return;
  }
  // What was queued must land before the pixels are written directly.
  SDL_RenderFlush(&renderer_);
  const Uint32 pixel = SDL_MapRGBA(target_->format, color.r, color.g, color.b, 255);
  auto* const pixels = static_cast<Uint8*>(target_->pixels);
  for (int y = 0; y < target_->h; ++y) {
    auto* const row = reinterpret_cast<Uint32*>(pixels + y * target_->pitch);
    std::fill(row, row + target_->w, pixel);
  }
}

void SceneRenderer::DrawItems(Engine& engine, const Camera& camera) {
  const View view{engine.screen_size(), engine.screen_size().y / (2 * camera.orthographic_size),
                  camera.ViewBounds()};
  for (const Item& item : CollectItems(engine)) {
    switch (item.kind) {
      case Kind::Sprite:
        DrawSprite(view, static_cast<const SpriteRenderer&>(*item.component));
        break;
      case Kind::Text:
        DrawText(view, static_cast<const UIText&>(*item.component));
        break;
      case Kind::Particles:
        DrawParticles(view, static_cast<const ParticleSystem&>(*item.component));
        break;
      case Kind::Trail:
        DrawTrail(view, static_cast<const TrailRenderer&>(*item.component));
        break;
    }
    ++items_drawn_;
  }
}

void SceneRenderer::DrawSprite(const View& view, const SpriteRenderer& sprite) {
  const Look& look = looks_->For(sprite.sprite);
  const GameObject& object = sprite.game_object();
  const Vec3 scale = object.world_scale();
  const float width = sprite.size.x * std::fabs(scale.x) * look.size * view.pixels_per_unit;
  const float height = sprite.size.y * std::fabs(scale.y) * look.size * view.pixels_per_unit;
  if (width < 0.5f || height < 0.5f) return;
  const SDL_FPoint center = view.ToPixels(object.world_position().xy());
  if (view.Offscreen(center, std::max(width, height))) return;

  const SDL_FRect box{center.x - width / 2, center.y - height / 2, width, height};
  const Color tint = Multiply(sprite.color, look.color);
  const SDL_Color color = ToSdl(tint);
  if (color.a == 0) return;
  const bool flip_x = sprite.flip_x != (scale.x < 0);
  const bool flip_y = sprite.flip_y != (scale.y < 0);
  const float turn = std::remainder(object.world_rotation_z(), 360.0f);
  const float steps = std::round(turn * kTurnStepsPerDegree);
  const float degrees =
      (steps < 0 ? steps + 360 * kTurnStepsPerDegree : steps) / kTurnStepsPerDegree;
  if (look.shape == LookShape::Rect && degrees == 0) {
    FillRect(box, color);
  } else {
    const ShapePicture picture{look.shape,
                               std::max(1, static_cast<int>(std::lround(width))),
                               std::max(1, static_cast<int>(std::lround(height))),
                               degrees,
                               flip_x,
                               flip_y,
                               color};
    if (!DrawShapePicture(picture, center, color.a)) {
      SDL_Texture* const texture = ShapeTexture(look.shape);
      SetTint(texture, tint);
      int flip = SDL_FLIP_NONE;
      if (flip_x) flip |= SDL_FLIP_HORIZONTAL;
      if (flip_y) flip |= SDL_FLIP_VERTICAL;
      // The engine turns counter-clockwise with y up, SDL clockwise with y down.
      SDL_RenderCopyExF(&renderer_, texture, nullptr, &box, -object.world_rotation_z(), nullptr,
                        static_cast<SDL_RendererFlip>(flip));
    }
  }
  if (settings_.draw_labels && !look.label.empty()) DrawLabel(look.label, box, tint);
}

void SceneRenderer::FillRect(const SDL_FRect& box, SDL_Color color) {
  const SDL_Rect pixels{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                        std::max(1, static_cast<int>(std::lround(box.w))),
                        std::max(1, static_cast<int>(std::lround(box.h)))};
  SDL_SetRenderDrawBlendMode(&renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(&renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(&renderer_, &pixels);
}

bool SceneRenderer::DrawShapePicture(const ShapePicture& picture, SDL_FPoint center, Uint8 alpha) {
  if (picture.width > kMaxShapePicturePixels || picture.height > kMaxShapePicturePixels) {
    return false;
  }
  const int turn_steps = static_cast<int>(std::lround(picture.degrees * kTurnStepsPerDegree));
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
  const std::string name(key, sizeof key);
  const TextureCache::Entry* entry = shape_pictures_.Find(name);
  if (entry == nullptr) {
    const SDL_Point size = TurnedSize(picture.width, picture.height, picture.degrees);
    const long pixels = static_cast<long>(size.x) * size.y;
    if (shape_pixels_made_ > 0 && shape_pixels_made_ + pixels > kShapePixelsPerFrame) return false;
    shape_pixels_made_ += pixels;
    const RasterizedShape made = RasterizeShape(picture);
    TextureHandle texture(
        made.surface ? SDL_CreateTextureFromSurface(&renderer_, made.surface.get()) : nullptr);
    entry = &shape_pictures_.Insert(name, std::move(texture), size.x, size.y, made.opaque);
  }
  SDL_Texture* const texture = entry->texture.get();
  if (texture == nullptr) return false;
  SDL_SetTextureAlphaMod(texture, alpha);
  const int left = static_cast<int>(std::lround(center.x - entry->width / 2.0f));
  const int top = static_cast<int>(std::lround(center.y - entry->height / 2.0f));
  const auto copy = [&](SDL_Rect part) {
    if (part.w <= 0 || part.h <= 0) return;
    const SDL_Rect where{left + part.x, top + part.y, part.w, part.h};
    SDL_RenderCopy(&renderer_, texture, &part, &where);
  };
  const SDL_Rect core = entry->opaque;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Each copy keeps the blend mode it was queued with, so one picture serves both parts.
  if (alpha < 255 || core.w * core.h < kMinOpaqueCore) {
    copy({0, 0, entry->width, entry->height});
    return true;
  }
  copy({0, 0, entry->width, core.y});
  copy({0, core.y + core.h, entry->width, entry->height - core.y - core.h});
  copy({0, core.y, core.x, core.h});
  copy({core.x + core.w, core.y, entry->width - core.x - core.w, core.h});
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  copy(core);
  return true;
}

void SceneRenderer::DrawLabel(const std::string& label, const SDL_FRect& box, Color fill) {
  const float by_width = box.w / (0.62f * static_cast<float>(label.size()));
  const int pixels = static_cast<int>(std::min({box.h * 0.3f, by_width, float(kMaxLabelPixels)}));
  if (pixels < kMinLabelPixels) return;
  const float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  const Color ink = luminance > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1};
  const CachedText* const block = TextBlock({{label, ink}}, pixels, 0, TextAlignment::Center);
  if (block == nullptr) return;
  const SDL_FRect where{box.x + (box.w - block->width) / 2, box.y + (box.h - block->height) / 2,
                        static_cast<float>(block->width), static_cast<float>(block->height)};
  SDL_SetTextureAlphaMod(block->texture.get(), ToByte(fill.a));
  SDL_RenderCopyF(&renderer_, block->texture.get(), nullptr, &where);
}

void SceneRenderer::DrawText(const View& view, const UIText& text) {
  const GameObject& object = text.game_object();
  const Vec3 scale = object.world_scale();
  const int pixels =
      static_cast<int>(std::lround(text.font_size * std::fabs(scale.y) * view.pixels_per_unit));
  if (pixels < 1) return;
  const float box_width = text.size.x * std::fabs(scale.x) * view.pixels_per_unit;
  const SDL_FPoint center = view.ToPixels(object.world_position().xy());
  // A fading text keeps its picture and is drawn more transparent, instead of being made anew
  // every frame of the fade.
  std::vector<TextRun> runs = text.Runs();
  float opacity = 0;
  for (const TextRun& run : runs) opacity = std::max(opacity, run.color.a);
  if (opacity <= 0) return;
  for (TextRun& run : runs) run.color.a /= opacity;
  const CachedText* const block =
      TextBlock(runs, std::min(pixels, kMaxFontPixels), std::max(1, static_cast<int>(box_width)),
                text.alignment);
  if (block == nullptr) return;
  SDL_SetTextureAlphaMod(block->texture.get(), ToByte(opacity));
  float left = center.x - box_width / 2;
  if (text.alignment == TextAlignment::Center) left = center.x - block->width / 2.0f;
  if (text.alignment == TextAlignment::Right) left = center.x + box_width / 2 - block->width;
  const SDL_FRect where{left, center.y - block->height / 2.0f, static_cast<float>(block->width),
                        static_cast<float>(block->height)};
  SDL_RenderCopyF(&renderer_, block->texture.get(), nullptr, &where);
}

void SceneRenderer::DrawParticles(const View& view, const ParticleSystem& system) {
  const Vec2 origin = system.game_object().world_position().xy();
  for (const Particle& particle : system.particles()) {
    const float size = particle.size * view.pixels_per_unit;
    if (size < 0.5f) continue;
    const SDL_FPoint center = view.ToPixels(origin + particle.position);
    if (view.Offscreen(center, size)) continue;
    const SDL_Color color = ToSdl(particle.color);
    if (color.a == 0) continue;
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    if (DrawShapePicture({LookShape::Circle, pixels, pixels, 0, false, false, color}, center,
                         color.a)) {
      continue;
    }
    SDL_Texture* const texture = ShapeTexture(LookShape::Circle);
    SetTint(texture, particle.color);
    const SDL_FRect box{center.x - size / 2, center.y - size / 2, size, size};
    SDL_RenderCopyF(&renderer_, texture, nullptr, &box);
  }
}

void SceneRenderer::DrawTrail(const View& view, const TrailRenderer& trail) {
  const auto& points = trail.points();
  const float half_width = std::max(0.5f, trail.width * view.pixels_per_unit / 2);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve((points.size() - 1) * 6);
  const float last = static_cast<float>(points.size() - 1);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const SDL_FPoint a = view.ToPixels(points[i].position.xy());
    const SDL_FPoint b = view.ToPixels(points[i + 1].position.xy());
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) continue;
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
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(&renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     nullptr, 0);
}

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
        const float u =
            (px + (s % kShapeSupersampling + 0.5f) / kShapeSupersampling) / kShapeTextureSize;
        const float v =
            (py + (s / kShapeSupersampling + 0.5f) / kShapeSupersampling) / kShapeTextureSize;
        if (InsideShape(shape, u * 2 - 1, 1 - v * 2)) ++covered;
      }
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

TTF_Font* SceneRenderer::Font(int pixel_size) {
  if (font_failed_) return nullptr;
  if (const auto found = fonts_.find(pixel_size); found != fonts_.end()) return found->second;
  if (static_cast<int>(fonts_.size()) >= kMaxCachedFonts) {
    texts_.Clear();
    for (const auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
  }
  TTF_Font* const font = TTF_OpenFont(settings_.font_path.c_str(), pixel_size);
  if (font == nullptr) {
    Log::Error("The font \"" + settings_.font_path + "\" could not be opened (" + TTF_GetError() +
               "); texts are not drawn");
    font_failed_ = true;
    return nullptr;
  }
  fonts_.emplace(pixel_size, font);
  return font;
}

const SceneRenderer::CachedText* SceneRenderer::TextBlock(const std::vector<TextRun>& runs,
                                                          int pixel_size, int width,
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
  if (const CachedText* const found = texts_.Find(key)) {
    return found->texture ? found : nullptr;
  }
  TTF_Font* const font = Font(pixel_size);
  if (font == nullptr) {
    texts_.Insert(key, nullptr, 0, 0);
    return nullptr;
  }

  // Greedy word wrap: a line breaks before a word that would overflow the box.
  struct Piece {
    std::string text;
    SDL_Color color;
  };
  std::vector<std::vector<Piece>> lines(1);
  int line_width = 0;
  const auto append = [&](const std::string& word, SDL_Color color) {
    int word_width = 0;
    TTF_SizeUTF8(font, word.c_str(), &word_width, nullptr);
    const bool blank = word.find_first_not_of(' ') == std::string::npos;
    if (width > 0 && line_width > 0 && line_width + word_width > width) {
      lines.emplace_back();
      line_width = 0;
      if (blank) return;
    }
    auto& line = lines.back();
    const auto same = [&](SDL_Color a) {
      return a.r == color.r && a.g == color.g && a.b == color.b && a.a == color.a;
    };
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
    if (!word.empty()) append(word, color);
  }

  struct RenderedLine {
    std::vector<SDL_Surface*> pieces;
    int width = 0;
  };
  std::vector<RenderedLine> rendered(lines.size());
  // As wide as the widest line, not the box: the unused width would be blended for nothing.
  int block_width = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto& line = lines[i];
    if (!line.empty()) {
      std::string& tail = line.back().text;
      tail.erase(tail.find_last_not_of(' ') + 1);
    }
    for (const Piece& piece : line) {
      if (piece.text.empty()) continue;
      SDL_Surface* const surface = TTF_RenderUTF8_Blended(font, piece.text.c_str(), piece.color);
      if (surface == nullptr) continue;
      rendered[i].pieces.push_back(surface);
      rendered[i].width += surface->w;
    }
    block_width = std::max(block_width, rendered[i].width);
  }
  const int line_skip = TTF_FontLineSkip(font);
  const int block_height = line_skip * static_cast<int>(lines.size());
  SDL_Surface* const block = block_width > 0 && block_height > 0
                                 ? SDL_CreateRGBSurfaceWithFormat(0, block_width, block_height, 32,
                                                                  SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    int x = 0;
    if (alignment == TextAlignment::Center) x = (block_width - rendered[i].width) / 2;
    if (alignment == TextAlignment::Right) x = block_width - rendered[i].width;
    for (SDL_Surface* const piece : rendered[i].pieces) {
      if (block != nullptr) {
        // Pieces never overlap, so a straight copy keeps their edges exact.
        SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
        SDL_Rect where{x, static_cast<int>(i) * line_skip, piece->w, piece->h};
        SDL_BlitSurface(piece, nullptr, block, &where);
      }
      x += piece->w;
      SDL_FreeSurface(piece);
    }
  }
  if (block == nullptr) {
    texts_.Insert(key, nullptr, 0, 0);
    return nullptr;
  }
  TextureHandle texture(SDL_CreateTextureFromSurface(&renderer_, block));
  const int block_w = block->w;
  const int block_h = block->h;
  SDL_FreeSurface(block);
  if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  const CachedText& cached = texts_.Insert(key, std::move(texture), block_w, block_h);
  return cached.texture ? &cached : nullptr;
}

}  // namespace engine::sdl
