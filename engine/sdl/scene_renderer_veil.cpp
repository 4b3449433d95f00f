// The covers and the veil: what an opaque rectangle paints over is not drawn, and the picture
// under a translucent full-screen veil is kept and copied back while nothing up to it changes.

#include <algorithm>
#include <cstring>

#include "engine/presentation/particle_system.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/scene_renderer_parts.h"

namespace engine::sdl {

using namespace render_detail;

namespace {

// Past this many parts drawn over the veil, the whole kept picture is copied back.
constexpr std::size_t kMaxMarks = 64;

}  // namespace

// Finds the opaque rectangles that hide what is drawn before them, and the last translucent one
// that fills the screen. RestoreVeiled, KeepVeiled and Uncovered rely on the result, so this must
// run before them in a frame. A veil_place_ of -1 means there is no veil.
void SceneRenderer::FindCovers(const View& view) {
  covers_.clear();
  veil_place_ = -1;
  if (!BlendsPictures()) return;
  // Smaller rectangles would cost more to cut around than they save.
  constexpr int kMinCoverPixels = 64 * 64;
  int place = 0;
  for (Drawn* const drawn : order_) {
    if (!Visible(*drawn)) continue;
    // Every visible item takes a place, whether or not it can cover anything. VeiledInputs counts
    // the same way, and the two must stay in step.
    const int this_place = place++;
    if (drawn->kind != Kind::Sprite) continue;
    const auto layout = Layout(view, static_cast<SpriteDrawn&>(*drawn));
    // Only an unturned, flat-coloured rectangle is sure to fill its whole pixel box.
    if (!layout || layout->look->shape != LookShape::Rect || layout->degrees != 0 ||
        layout->picture) {
      continue;
    }
    const SDL_Rect box = PixelRect(layout->box);
    const SDL_Rect whole{0, 0, target_->w, target_->h};
    if (layout->color.a != 255) {
      // A later veil replaces an earlier one, so the kept picture reaches as far up the order as
      // it can.
      if (box.x <= 0 && box.y <= 0 && box.x + box.w >= whole.w && box.y + box.h >= whole.h) {
        veil_place_ = this_place;
      }
      continue;
    }
    SDL_Rect on_screen;
    // Only the part on screen counts: a 100 by 100 rectangle with 30 columns showing has 3000
    // pixels, under the 4096 needed. Covers are added in drawing order, which keeps them sorted by
    // place as Uncovered needs.
    if (SDL_IntersectRect(&box, &whole, &on_screen) == SDL_TRUE &&
        on_screen.w * on_screen.h >= kMinCoverPixels) {
      covers_.push_back({this_place, on_screen});
    }
  }
}

// Starts from the whole rectangle and cuts away each cover drawn after it; the result is empty
// when it is fully hidden. The list is a member used again by the next call, so it must be read
// before then.
const std::vector<SDL_Rect>& SceneRenderer::Uncovered(const SDL_Rect& rect, int place) {
  uncovered_.assign(1, rect);
  // Only covers with a greater place count, so an item that is itself a cover does not cut itself
  // away.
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
      // Cutting {20, 30, 40, 50} out of {0, 0, 100, 100} leaves {0, 0, 100, 30}, {0, 80, 100, 20},
      // {0, 30, 20, 50} and {60, 30, 40, 50}. The pieces never overlap, so no pixel is drawn
      // twice.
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

// Counts whole rows with their padding, so an offset into the target is also right for the kept
// copy.
std::size_t SceneRenderer::PictureBytes() const {
  return static_cast<std::size_t>(target_->pitch) * static_cast<std::size_t>(target_->h);
}

void SceneRenderer::CoversAfter(int place, std::vector<SDL_Rect>& rects) const {
  rects.clear();
  for (const Cover& cover : covers_) {
    if (cover.place > place) rects.push_back(cover.rect);
  }
}

// Lists what decides the look of each visible item up to and including last_place, so that two
// frames can be compared. Particles or a trail among them make it return false, and such a frame
// is neither kept nor restored.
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
        // The text itself is not copied into the list. A change of text or colour turns this false
        // until DrawText parses it again, so the list stops matching one kept with it true.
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

// Puts the kept picture back in place of drawing everything up to the veil. The cheap comparisons
// come first and the full list of items last; on false the target has not been touched.
bool SceneRenderer::RestoreVeiled(const View& view, SDL_Color background) {
  if (!veiled_kept_ || veil_place_ < 0 || veil_place_ != veiled_place_ ||
      looks_version_ != veiled_looks_version_ || !SameColor(background, veiled_background_) ||
      veiled_pixels_.size() != PictureBytes()) {
    return false;
  }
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
  // The marks say where the target differs from the kept picture, but only for the buffer they
  // were made on. If the target's pixels are elsewhere now, everything is copied.
  if (marks_whole_ || marked_pixels_ != target_->pixels) {
    std::memcpy(target_->pixels, veiled_pixels_.data(), veiled_pixels_.size());
  } else {
    auto* const to = static_cast<Uint8*>(target_->pixels);
    for (const SDL_Rect& mark : marks_) {
      for (int y = mark.y; y < mark.y + mark.h; ++y) {
        // At 4 bytes a pixel and a pitch of 3200, the mark's row 10 and column 5 start at byte
        // 32020.
        const std::size_t at = static_cast<std::size_t>(y) * target_->pitch + mark.x * 4u;
        std::memcpy(to + at, veiled_pixels_.data() + at, mark.w * 4u);
      }
    }
  }
  // The target equals the kept picture again, so the marks start afresh from here.
  StartMarking();
  // These items are not drawn this frame, so their cached pictures are recalled and their share of
  // the art is counted here instead.
  for (const VeiledInput& input : veiled_inputs_) {
    TouchPictures(input);
    if (input.look == nullptr) continue;
    // Kept only from a frame that drew every picture it had.
    const double pixels = static_cast<double>(input.w) * input.h;
    art_share_.sprites += 1;
    art_share_.sprite_pixels += pixels;
    if (ShowsPicture(*input.look)) {
      art_share_.pictures += 1;
      art_share_.picture_pixels += pixels;
    }
  }
  // Places count from 0, so the veil's place plus one is the number of items.
  items_drawn_ = items_kept_ = veil_place_ + 1;
  return true;
}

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
  // RestoreVeiled copies rows by these numbers without checking them, so each mark must lie within
  // the target.
  const SDL_Rect whole{0, 0, target_->w, target_->h};
  SDL_Rect on_screen;
  if (SDL_IntersectRect(&rect, &whole, &on_screen) == SDL_TRUE) marks_.push_back(on_screen);
}

void SceneRenderer::Mark(const SDL_FRect& box) {
  if (!marking_) return;
  constexpr int kMargin = 2;
  // Far off the picture it is only clipped away, but its edges must stay whole numbers.
  const auto edge = [](float at) { return static_cast<int>(std::clamp(at, -1.0e6f, 1.0e6f)); };
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) ||
      !std::isfinite(box.h)) {
    marks_whole_ = true;
    return;
  }
  // Rounded outwards with a margin: a box from 10.4 to 30.6 is marked from 8 to 33.
  const int left = edge(std::floor(box.x)) - kMargin;
  const int top = edge(std::floor(box.y)) - kMargin;
  const int right = edge(std::ceil(box.x + box.w)) + kMargin;
  const int bottom = edge(std::ceil(box.y + box.h)) + kMargin;
  Mark(SDL_Rect{left, top, right - left, bottom - top});
}

// Copies the target as it stands, so it has to be called once the veil is drawn and before
// anything above it.
void SceneRenderer::KeepVeiled(const View& view, SDL_Color background) {
  // A shape drawn scaled for now is drawn from its own picture on a later frame: not kept.
  if (drew_makeshift_ || !VeiledInputs(view, veil_place_, veiled_inputs_)) return;
  // Draws still queued would be missing from the copy.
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

// Recalls the pictures an item was drawn from, as drawing it would have done. Empty keys are
// passed over, since they stand for pictures the item never asked for.
void SceneRenderer::TouchPictures(const VeiledInput& input) {
  if (input.drawn->kind == Kind::Text) {
    auto& text = static_cast<TextDrawn&>(*input.drawn);
    if (text.key_current && !text.picture.key.empty()) Recall(texts_, text.picture);
    return;
  }
  if (input.look == nullptr) return;
  auto& sprite = static_cast<SpriteDrawn&>(*input.drawn);
  if ((input.look->shape != LookShape::Rect || input.degrees != 0) && !sprite.picture.key.empty()) {
    Recall(shape_pictures_, sprite.picture);
  }
  if (!sprite.art.key.empty()) Recall(pictures_, sprite.art);
  if (settings_.draw_labels && !input.look->label.empty() && !sprite.label.key.empty()) {
    Recall(texts_, sprite.label);
  }
}

}  // namespace engine::sdl
