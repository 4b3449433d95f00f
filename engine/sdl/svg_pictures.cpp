/*
 * Draws SVG documents into ARGB8888 pictures at a requested size, turn, flip and tint, either at
 * once in the caller's thread or on a worker. With a worker, Take queues a request and returns
 * nothing until a later call finds the picture made; Work reads the files first, then draws the
 * queue in order. The mutex guards the queue, the made pictures and the record of what can be
 * drawn, and is let go during drawing. Make reads the documents without it, which holds because
 * they are published once, before the first drawing.
 */
#include "engine/sdl/svg_pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {

// Pictures made but not taken (their sprite went before they were done) are dropped past this.
constexpr std::size_t kMaxWaiting = 64;
// Asks past this wait for a later frame: a scene full of new pictures cannot pile up requests.
constexpr std::size_t kMaxQueued = 256;

Uint32* Row(SDL_Surface& surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
}
const Uint32* Row(const SDL_Surface& surface, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                         y * surface.pitch);
}

// Multiplies each colour channel by the tint, rounding to nearest: 200 by 128 gives (25600 + 127)
// / 255 = 100. The picture's alpha stays, and the tint's own alpha is ignored.
Uint32 Tinted(Uint32 pixel, SDL_Color tint) {
  if (tint.r == 255 && tint.g == 255 && tint.b == 255) return pixel;
  const auto channel = [&](int shift, Uint8 by) {
    return ((pixel >> shift & 0xFF) * by + 127) / 255 << shift;
  };
  return (pixel & 0xFF000000) | channel(16, tint.r) | channel(8, tint.g) | channel(0, tint.b);
}

// The picture's colour at a point of its pixels (x right, y down, pixel centres at .5),
// interpolated between the four nearest pixels with their alpha weighing their colour, so that
// clear pixels lend no colour to the edges.
Uint32 Sample(const SDL_Surface& picture, float x, float y) {
  // Pixel centres lie at .5, so x = 2.5 takes pixel 2 alone and x = 3 takes half each of pixels 2
  // and 3.
  const float left = std::floor(x - 0.5f);
  const float top = std::floor(y - 0.5f);
  const float fx = x - 0.5f - left;
  const float fy = y - 0.5f - top;
  float a = 0, r = 0, g = 0, b = 0;
  for (int j = 0; j < 2; ++j) {
    const int py = static_cast<int>(top) + j;
    if (py < 0 || py >= picture.h) continue;
    const Uint32* const row = Row(picture, py);
    for (int i = 0; i < 2; ++i) {
      const int px = static_cast<int>(left) + i;
      if (px < 0 || px >= picture.w) continue;
      const float weight = (i == 0 ? 1 - fx : fx) * (j == 0 ? 1 - fy : fy);
      const Uint32 pixel = row[px];
      const float alpha = static_cast<float>(pixel >> 24) * weight;
      a += alpha;
      r += alpha * static_cast<float>(pixel >> 16 & 0xFF);
      g += alpha * static_cast<float>(pixel >> 8 & 0xFF);
      b += alpha * static_cast<float>(pixel & 0xFF);
    }
  }
  // Below 0.5 the alpha rounds to 0, and leaving here also keeps the divisions below from dividing
  // by 0. Halfway between an opaque red and a clear pixel, a is 127.5 and r / a is 255: half
  // clear, but still full red.
  if (a < 0.5f) return 0;
  const auto byte = [](float value) {
    return static_cast<Uint32>(std::clamp(std::lround(value), 0L, 255L));
  };
  return byte(a) << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a);
}

}  // namespace

RasterizedShape RasterizePicture(const std::string& svg, const PictureRequest& request) {
  RasterizedShape result;
  const int width = std::max(1, request.width);
  const int height = std::max(1, request.height);
  // The stream reads svg's own bytes, so the string has to last until the close below; the SVG
  // loader leaves closing to its caller.
  SDL_RWops* const source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (source == nullptr) return result;
  // Fitted into the box, keeping its proportions.
  const SurfaceHandle drawn(IMG_LoadSizedSVG_RW(source, width, height));
  SDL_RWclose(source);
  if (!drawn) return result;
  const SurfaceHandle fitted(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!fitted || fitted->w <= 0 || fitted->h <= 0) return result;

  const SDL_Point size = TurnedSize(width, height, request.degrees);
  result.surface.reset(
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_Surface* const out = result.surface.get();
  if (out == nullptr) return result;
  const SDL_Surface& picture = *fitted;

  const bool as_drawn = !request.stretch || (picture.w == width && picture.h == height);
  // Copying whole pixels keeps the picture as sharp as it was drawn. Only exactly 0 degrees comes
  // here; 360 is sampled like any other turn.
  if (request.degrees == 0 && size.x == width && size.y == height && as_drawn) {
    // Unturned: the pixels as drawn, in whole pixels from the middle of the box.
    const int left = (width - picture.w) / 2;
    // In a 100 by 100 box, a picture of 100 by 50 gets top = 25 and fills rows 25 to 74. A flip
    // mirrors the box's row first: row 25 then reads 99 - 25 - 25 = 49, the picture's last.
    const int top = (height - picture.h) / 2;
    for (int y = 0; y < out->h; ++y) {
      Uint32* const row = Row(*out, y);
      const int from_y = request.flip_y ? height - 1 - y - top : y - top;
      for (int x = 0; x < out->w; ++x) {
        const int from_x = request.flip_x ? width - 1 - x - left : x - left;
        const bool inside = from_x >= 0 && from_x < picture.w && from_y >= 0 && from_y < picture.h;
        row[x] = inside ? Tinted(Row(picture, from_y)[from_x], request.tint) : 0;
      }
    }
  } else {
    const float radians = request.degrees * std::numbers::pi_v<float> / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float cx = size.x / 2.0f;
    const float cy = size.y / 2.0f;
    // A stretched picture's pixels spread over the whole box.
    const float scale_x = request.stretch ? static_cast<float>(picture.w) / width : 1;
    const float scale_y = request.stretch ? static_cast<float>(picture.h) / height : 1;
    for (int y = 0; y < out->h; ++y) {
      Uint32* const row = Row(*out, y);
      for (int x = 0; x < out->w; ++x) {
        // A pixel's centre in the box's own frame (y up), turned back and unflipped.
        const float dx = x + 0.5f - cx;
        const float dy = cy - (y + 0.5f);
        float bx = dx * c + dy * s;
        float by = dy * c - dx * s;
        if (request.flip_x) bx = -bx;
        if (request.flip_y) by = -by;
        // Both centres coincide, and y changes sign because the picture's rows run down. Points
        // beyond the picture come back clear from Sample.
        row[x] = Tinted(
            Sample(picture, bx * scale_x + picture.w / 2.0f, picture.h / 2.0f - by * scale_y),
            request.tint);
      }
    }
  }
  result.opaque = OpaqueCore(*out);
  return result;
}

// Drawn sizes are whole pixels, so the ratio is only as fine as a drawing within 64 by 64 allows.
// A document that cannot be drawn gives nothing.
std::optional<float> PictureAspect(const std::string& svg) {
  constexpr int kProbe = 64;
  SDL_RWops* const source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (source == nullptr) return std::nullopt;
  const SurfaceHandle drawn(IMG_LoadSizedSVG_RW(source, kProbe, kProbe));
  SDL_RWclose(source);
  if (!drawn || drawn->w <= 0 || drawn->h <= 0) return std::nullopt;
  return static_cast<float>(drawn->w) / static_cast<float>(drawn->h);
}

// The thread starts in the body, when all the members it uses have been built.
PictureMaker::PictureMaker(std::map<std::string, std::string> files, bool wait)
    : wait_(wait), files_(std::move(files)) {
  if (wait_) {
    ReadFiles();
  } else {
    worker_ = std::thread([this] { Work(); });
  }
}

// The flag is set under the lock so that the worker cannot miss it between its check and its
// sleep. The lock is released before the join, because the worker needs it to wake. Requests still
// queued are dropped.
PictureMaker::~PictureMaker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// Gathers everything in local maps and publishes it under one short lock, so other threads are not
// held up by reading and test drawings. It runs once, before any call of Make.
void PictureMaker::ReadFiles() {
  std::unordered_map<std::string, std::string> documents;
  std::unordered_set<std::string> unusable;
  std::unordered_map<std::string, float> aspects;
  for (const auto& [name, path] : files_) {
    std::string text;
    try {
      std::optional<std::string> read = ReadFile(path, kMaxPictureBytes);
      if (!read) throw std::runtime_error("there is no such file");
      text = std::move(*read);
    } catch (const std::exception& error) {
      Log::Warning("The picture \"" + path + "\" cannot be read (" + error.what() +
                   "); its looks are drawn as shapes");
      unusable.insert(name);
      continue;
    }
    // A small drawing shows whether the document draws at all, and its proportions.
    const std::optional<float> aspect = PictureAspect(text);
    if (!aspect) {
      Log::Warning("The picture \"" + path + "\" is not an SVG document that can be drawn (" +
                   IMG_GetError() + "); its looks are drawn as shapes");
      unusable.insert(name);
      continue;
    }
    documents.emplace(name, std::move(text));
    aspects.emplace(name, *aspect);
  }
  std::lock_guard lock(mutex_);
  documents_ = std::move(documents);
  unusable_ = std::move(unusable);
  aspects_ = std::move(aspects);
  files_read_ = true;
}

// With a worker, a listed picture counts as usable until reading or drawing it has failed, so the
// answer can turn from true to false.
bool PictureMaker::Usable(const std::string& picture) const {
  std::lock_guard lock(mutex_);
  return files_.count(picture) != 0 && unusable_.count(picture) == 0;
}

std::optional<float> PictureMaker::Aspect(const std::string& picture) const {
  std::lock_guard lock(mutex_);
  const auto found = aspects_.find(picture);
  if (found == aspects_.end()) return std::nullopt;
  return found->second;
}

RasterizedShape PictureMaker::Make(const PictureRequest& request) const {
  const auto document = documents_.find(request.picture);
  if (document == documents_.end()) return {};
  return RasterizePicture(document->second, request);
}

// The key has to stand for the whole request, since a made picture is found by key alone. A
// picture is handed over once and forgotten; the next call with its key asks anew.
std::optional<RasterizedShape> PictureMaker::Take(const std::string& key,
                                                  const PictureRequest& request) {
  if (wait_) {
    RasterizedShape made = Make(request);
    if (!made.surface) return std::nullopt;
    return made;
  }
  std::lock_guard lock(mutex_);
  if (const auto made = made_.find(key); made != made_.end()) {
    RasterizedShape picture = std::move(made->second);
    made_.erase(made);
    // A key left behind here could later push out a newer picture made under the same key.
    std::erase(made_order_, key);
    asked_.erase(key);
    return picture;
  }
  // asked_ holds the keys that are queued, being drawn or waiting to be taken, so none is drawn
  // twice. A key turned away by a full queue is not entered, and a later call can ask again.
  if (asked_.count(key) != 0 || queue_.size() >= kMaxQueued) return std::nullopt;
  asked_.insert(key);
  queue_.emplace_back(key, request);
  wake_.notify_one();
  return std::nullopt;
}

void PictureMaker::Settle() {
  if (wait_) return;
  std::unique_lock lock(mutex_);
  // busy_ is needed because the request being drawn has already left the queue.
  settled_.wait(lock, [this] { return stop_ || (files_read_ && queue_.empty() && !busy_); });
}

void PictureMaker::Work() {
  ReadFiles();
  std::unique_lock lock(mutex_);
  settled_.notify_all();
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    // The pair is moved into a local of its own, as the queue's entry is gone after pop_front.
    // busy_ is set under the same lock, so Settle cannot see an empty queue while the picture is
    // still to be drawn.
    auto [key, request] = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    // The documents do not change once read, so drawing needs no lock.
    RasterizedShape made = Make(request);
    lock.lock();
    busy_ = false;
    // The mark goes by the picture's name, so Usable then answers false for it at every size.
    if (!made.surface) {
      // Asked again, it fails again: the look keeps its shape at this size.
      unusable_.insert(request.picture);
      const auto file = files_.find(request.picture);
      Log::Warning("The picture \"" + (file != files_.end() ? file->second : request.picture) +
                   "\" could not be drawn at " +
                   std::to_string(request.width) + "x" + std::to_string(request.height));
      asked_.erase(key);
    } else {
      made_[key] = std::move(made);
      made_order_.push_back(key);
      // The oldest goes first, and its key leaves asked_ too; otherwise Take would wait for it for
      // ever.
      while (made_order_.size() > kMaxWaiting) {
        made_.erase(made_order_.front());
        asked_.erase(made_order_.front());
        made_order_.pop_front();
      }
    }
    if (queue_.empty()) settled_.notify_all();
  }
}

}  // namespace engine::sdl
