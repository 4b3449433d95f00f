// Texts: runs of colour wrapped into lines, drawn once into a picture kept while in use, and the
// labels of placeholder looks.

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/scene_renderer_parts.h"

namespace engine::sdl {

using namespace render_detail;

namespace {

// DrawText caps its font size here. The block is copied to the screen pixel for pixel, so a text
// that works out at 900 pixels is simply drawn at 400.
constexpr int kMaxFontPixels = 400;
// Labels that grow and shrink pass through twenty-odd sizes on their own.
constexpr int kMaxCachedFonts = 48;
// DrawLabel draws nothing when the size it works out is below this.
constexpr int kMinLabelPixels = 8;
constexpr int kMaxLabelPixels = 28;

// One stretch of one colour within a wrapped line.
struct TextPiece {
  std::string text;
  SDL_Color color;
};
using WrappedLine = std::vector<TextPiece>;

// Greedy word wrap: a line breaks before a word that would overflow `width` (0: never) and at
// every newline; the spaces that end a line are dropped.
std::vector<WrappedLine> WrapRuns(TTF_Font* font, const std::vector<TextRun>& runs, int width) {
  // There is at least one line from the start, so append can use lines.back(), and an empty text
  // still gives one empty line that counts towards the block's height.
  std::vector<WrappedLine> lines(1);
  int line_width = 0;
  const auto append = [&](const std::string& word, SDL_Color color) {
    int word_width = 0;
    TTF_SizeUTF8(font, word.c_str(), &word_width, nullptr);
    const bool blank = word.find_first_not_of(' ') == std::string::npos;
    // The check on line_width lets a word wider than the whole box stand on a line of its own
    // instead of leaving an empty one before it. With a width of 100, a line at 70 and a word of
    // 40, 110 is over 100 and a new line starts.
    if (width > 0 && line_width > 0 && line_width + word_width > width) {
      lines.emplace_back();
      line_width = 0;
      // A lone space that overflows opens the next line but is not put on it, so the wrapped line
      // does not begin with that space.
      if (blank) return;
    }
    auto& line = lines.back();
    const auto same = [&](SDL_Color a) {
      return a.r == color.r && a.g == color.g && a.b == color.b && a.a == color.a;
    };
    // Neighbouring words of one colour are joined into one piece, so RenderLines makes one surface
    // for the stretch rather than one per word.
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
    // Cutting byte by byte never splits a character: in UTF-8 the bytes for space and newline do
    // not occur inside a longer sequence.
    for (const char c : run.text) {
      if (c == '\n') {
        // The word in hand goes out before the new line is opened, or it would land after the
        // newline instead of before it.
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
    // The end of a run ends the word too, so a word that changes colour halfway is measured as two
    // and may be broken there.
    if (!word.empty()) append(word, color);
  }
  for (WrappedLine& line : lines) {
    if (line.empty()) continue;
    std::string& tail = line.back().text;
    // When the tail is all spaces the search gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased. The empty piece stays in the line, and RenderLines and WidestLine skip it.
    tail.erase(tail.find_last_not_of(' ') + 1);
  }
  return lines;
}

// The surfaces are plain pointers that the holder must free: ComposeBlock does it for every piece,
// and MakeTextBlock does it itself when it returns without composing.
struct RenderedLine {
  std::vector<SDL_Surface*> pieces;
  int width = 0;
};

// Each line's pieces drawn by the font, with the line's width.
std::vector<RenderedLine> RenderLines(TTF_Font* font, const std::vector<WrappedLine>& lines) {
  // Results keep the index of their line. A line with no pieces stays in the list at width 0, so
  // blank lines keep their height in the block.
  std::vector<RenderedLine> rendered(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const TextPiece& piece : lines[i]) {
      if (piece.text.empty()) continue;
      SDL_Surface* const surface = TTF_RenderUTF8_Blended(font, piece.text.c_str(), piece.color);
      if (surface == nullptr) continue;
      rendered[i].pieces.push_back(surface);
      rendered[i].width += surface->w;
    }
  }
  return rendered;
}

// The widest of the lines, measured without drawing them.
int WidestLine(TTF_Font* font, const std::vector<WrappedLine>& lines) {
  // MakeTextBlock needs this before it makes any surface, to find out whether the block would be
  // wider than the screen.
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
  if (kept.w <= 0 || kept.h <= 0) kept = {0, 0, block_width, block_height};
  // Without a block the loop below still has to run, because it is what frees the pieces. A new
  // surface starts out all zero, that is transparent, so the gaps beside short lines show nothing.
  SDL_Surface* const block = kept.w > 0 && kept.h > 0
                                 ? SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32,
                                                                  SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    int x = 0;
    // In a block 200 wide, a line of 120 starts at 40 when centred and at 80 when aligned right.
    if (alignment == TextAlignment::Center) x = (block_width - rendered[i].width) / 2;
    if (alignment == TextAlignment::Right) x = block_width - rendered[i].width;
    for (SDL_Surface* const piece : rendered[i].pieces) {
      if (block != nullptr) {
        // Pieces never overlap, so a straight copy keeps their edges exact.
        SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
        // Places are worked out in the whole block and then shifted by the kept part's corner.
        // With a line skip of 20 and kept.y at 30, the second line lands at -10 and the blit clips
        // its top.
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
  // The block is only as wide as its widest line, so it has to be placed within the text's box.
  // For a box 300 wide centred at 400 and a block of 100, the left edge is 350 when centred, 450
  // when aligned right and 250 when aligned left.
  if (alignment == TextAlignment::Center) return center.x - block_width / 2.0f;
  if (alignment == TextAlignment::Right) return center.x + box_width / 2 - block_width;
  return center.x - box_width / 2;
}

}  // namespace

// Draws the look's label in the middle of the box, from a picture kept in texts_. The ink is
// opaque in the picture and the fill's alpha is applied at the copy, so a fading sprite does not
// need a new picture.
void SceneRenderer::DrawLabel(SpriteDrawn& drawn, const SDL_FRect& box, Color fill) {
  const std::string& label = drawn.look->label;
  const float by_width = box.w / (0.62f * static_cast<float>(label.size()));
  // The smallest of three limits wins. A box 124 wide and 50 high with a label of 10 bytes allows
  // about 20 by width and 15 by height, so the label is drawn at 15.
  const int pixels = static_cast<int>(std::min({box.h * 0.3f, by_width, float(kMaxLabelPixels)}));
  if (pixels < kMinLabelPixels) return;
  const float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  // Dark ink goes on light fills and white ink on the others: pure green weighs 0.59 and gets dark
  // ink, pure red weighs 0.3 and gets white.
  const Color ink = luminance > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1};
  const SDL_Color ink_bytes = ToSdl(ink);
  // The key is a string built from the label, so it is made again only when something that goes
  // into it may have changed. The held entry belongs to the old key and is dropped along with it.
  if (drawn.label_look != drawn.look || drawn.label_looks_version != looks_version_ ||
      drawn.label_pixels != pixels || !SameColor(drawn.label_ink, ink_bytes) ||
      drawn.label.key.empty()) {
    drawn.label_look = drawn.look;
    drawn.label_looks_version = looks_version_;
    drawn.label_pixels = pixels;
    drawn.label_ink = ink_bytes;
    drawn.label.key = TextKey({{label, ink}}, pixels, 0, TextAlignment::Center);
    drawn.label.entry = nullptr;
  }
  const CachedText* block = Recall(texts_, drawn.label);
  if (block == nullptr) {
    // Width 0 means no wrapping, and as no spot is passed the label is always made whole.
    block = &MakeTextBlock(drawn.label.key, {{label, ink}}, pixels, 0, TextAlignment::Center);
    Hold(texts_, drawn.label, *block);
  }
  // An entry without a texture is a valid result: the font could not be opened, or there was
  // nothing to draw.
  if (!block->texture) return;
  const SDL_FRect where{box.x + (box.w - block->width) / 2, box.y + (box.h - block->height) / 2,
                        static_cast<float>(block->width), static_cast<float>(block->height)};
  SDL_SetTextureAlphaMod(block->texture.get(), ToByte(fill.a));
  Mark(where);
  SDL_RenderCopyF(&renderer_, block->texture.get(), nullptr, &where);
}

// Works in stages so that an unchanged text costs little: the runs are parsed again only when text
// or colour changes, the key is built again only when the runs, size, width or alignment change,
// and the picture is made only when the cache has none that fits.
void SceneRenderer::DrawText(const View& view, TextDrawn& drawn) {
  const UIText& text = drawn.text();
  const auto [pixels, box_width, center] = view.Place(text);
  if (pixels < 1) return;
  // parsed_text starts without a value, which differs from any string, so the first call always
  // parses.
  if (drawn.parsed_text != text.text || drawn.parsed_color != text.color) {
    // A fading text keeps its picture and is drawn more transparent, instead of being made anew
    // every frame of the fade.
    drawn.parsed_text = text.text;
    drawn.parsed_color = text.color;
    drawn.runs = text.Runs();
    // The opacity is the highest alpha among the runs, and the runs are divided by it. Alphas of
    // 0.5 and 0.25 become an opacity of 0.5 with runs at 1 and 0.5; later in the fade, 0.4 and 0.2
    // give the same runs and so the same key.
    drawn.opacity = 0;
    for (const TextRun& run : drawn.runs) drawn.opacity = std::max(drawn.opacity, run.color.a);
    if (drawn.opacity > 0) {
      for (TextRun& run : drawn.runs) run.color.a /= drawn.opacity;
    }
    drawn.key_current = false;
  }
  if (drawn.opacity <= 0) return;
  const int size = std::min(pixels, kMaxFontPixels);
  // At least 1, because 0 would tell WrapRuns never to wrap.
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
  // A part holds only what the screen showed of the text at one place, and the key does not
  // include the place. Once the centre or box width differs, the picture must be made again under
  // the same key.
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
  // A part already knows its rectangle on screen; a whole block is centred vertically on the
  // text's position.
  const SDL_FRect where =
      block->part ? block->part->where
                  : SDL_FRect{left, center.y - block->height / 2.0f,
                              static_cast<float>(block->width), static_cast<float>(block->height)};
  Mark(where);
  SDL_RenderCopyF(&renderer_, block->texture.get(), nullptr, &where);
}

// Gives the font at one size, opening it on first use. After one failure every later call returns
// null at once, so the error is logged a single time. Opening a new size may close another, so a
// pointer from an earlier call must not be kept across calls.
TTF_Font* SceneRenderer::Font(int pixel_size) {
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
  // An open font goes on reading from font_bytes_, so those bytes must stay unchanged and in place
  // while any font is open. The 1 hands the stream to the font, which closes it.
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

// Two texts share a picture exactly when their keys match, so everything that shapes the picture
// has to be in here. Size 24 and width 300 begin "24|300|", then come the alignment and, for each
// run, a separator, four colour bytes and the text. A colour byte may be zero, so the key must be
// handled as a std::string and not as a C string.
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

// Every path puts an entry in texts_ and returns it, even when there is nothing to draw. With a
// spot, a block larger than the screen is cut to its visible part; without one it is always made
// whole.
const SceneRenderer::CachedText& SceneRenderer::MakeTextBlock(const std::string& key,
                                                              const std::vector<TextRun>& runs,
                                                              int pixel_size, int width,
                                                              TextAlignment alignment,
                                                              const TextSpot* spot) {
  TTF_Font* const font = Font(pixel_size);
  if (font == nullptr) return texts_.Insert(key, nullptr, 0, 0);
  const std::vector<WrappedLine> lines = WrapRuns(font, runs, width);
  const int line_skip = TTF_FontLineSkip(font);
  const int block_height = line_skip * static_cast<int>(lines.size());
  // The height is compared first because it is already known; the lines are measured only when the
  // height fits.
  const bool oversize = spot != nullptr && line_skip > 0 &&
                        (block_height > spot->screen.y || WidestLine(font, lines) > spot->screen.x);
  if (!oversize) {
    std::vector<RenderedLine> rendered = RenderLines(font, lines);
    SDL_Surface* const block = ComposeBlock(rendered, line_skip, alignment);
    if (block == nullptr) return texts_.Insert(key, nullptr, 0, 0);
    TextureHandle texture(SDL_CreateTextureFromSurface(&renderer_, block));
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
  // With 20 lines of 100 centred at 300 on a screen 600 high, top is -700, so first is 7 and last
  // is 13: six lines are rendered instead of twenty.
  const int first = std::clamp(static_cast<int>(std::floor(-top / line_skip)), 0, count);
  const int last =
      std::clamp(static_cast<int>(std::ceil((spot->screen.y - top) / line_skip)), first, count);
  std::vector<RenderedLine> rendered =
      RenderLines(font, std::vector<WrappedLine>(lines.begin() + first, lines.begin() + last));
  // Only the visible lines count here. A line's place does not depend on this width beyond
  // rounding: when centred, half the width is taken off in BlockLeft and added back in
  // ComposeBlock.
  int shown_width = 0;
  for (const RenderedLine& line : rendered) shown_width = std::max(shown_width, line.width);
  const float shown_left = BlockLeft(spot->center, spot->box_width, shown_width, alignment);
  const float shown_top = top + static_cast<float>(first * line_skip);
  const int shown_height = line_skip * (last - first);
  // The kept part is measured from the corner of the visible lines. If they start at -250, are
  // 1500 wide and the screen is 800, columns 250 to 1050 are kept.
  const int kept_x = std::clamp(static_cast<int>(std::floor(-shown_left)), 0, shown_width);
  const int kept_y = std::clamp(static_cast<int>(std::floor(-shown_top)), 0, shown_height);
  const int kept_right = std::clamp(
      static_cast<int>(std::ceil(spot->screen.x - shown_left)), kept_x, shown_width);
  const int kept_bottom = std::clamp(
      static_cast<int>(std::ceil(spot->screen.y - shown_top)), kept_y, shown_height);
  const SDL_Rect kept{kept_x, kept_y, kept_right - kept_x, kept_bottom - kept_y};
  const TextureCache::Entry::Part part{
      {shown_left + kept.x, shown_top + kept.y, static_cast<float>(kept.w),
       static_cast<float>(kept.h)},
      spot->center,
      spot->box_width};
  // Nothing is on screen. ComposeBlock must not be called with this rectangle, since it takes an
  // empty one to mean the whole block, so the pieces are freed here.
  if (kept.w <= 0 || kept.h <= 0) {
    for (RenderedLine& line : rendered) {
      for (SDL_Surface* const piece : line.pieces) SDL_FreeSurface(piece);
    }
    // The part is stored even without a texture, so that DrawText tries again once the text has
    // moved.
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
