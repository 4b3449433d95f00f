#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/sdl/pixel_fill.h"
#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// Pictures made once for a key and drawn again while they are in use. An entry not used for
// `kept_frames` frames is dropped, and when the pictures pass `byte_budget` the least recently
// used go first, so texts that change every frame cannot pile up.
class TextureCache {
 public:
  struct Entry {
    // Both null: nothing can be drawn for the key, and it is not tried again.
    TextureHandle texture;
    int width = 0;
    int height = 0;
    SDL_Rect opaque{0, 0, 0, 0};  // a part with no transparent pixels, which needs no blending
    std::unique_ptr<BlendSource> pixels;  // kept where the renderer blends the picture itself
    std::size_t bytes = 0;
    mutable std::int64_t last_used = 0;
    // Set when the picture would be far larger than the screen and only the part the screen
    // shows was made: it holds only while the picture stays where it was made for.
    struct Part {
      SDL_FRect where;  // where the part lands on the screen
      SDL_FPoint placed_at;
      float box_width;
    };
    std::optional<Part> part;
  };

  TextureCache(std::int64_t kept_frames, std::size_t byte_budget)
      : kept_frames_(kept_frames), byte_budget_(byte_budget) {}

  // The entry for the key, marked as used this frame; null when there is none.
  const Entry* Find(const std::string& key);
  // Marks an entry found before as used this frame. It must still be there: entries stay where
  // they are until one is dropped, which changes erasures().
  void Touch(const Entry& entry) const { entry.last_used = frame_; }
  // Counts the entries dropped so far, so a holder of an entry can tell it is still there.
  std::uint64_t erasures() const { return erasures_; }
  const Entry& Insert(const std::string& key, TextureHandle texture, int width, int height,
                      SDL_Rect opaque = {0, 0, 0, 0},
                      std::unique_ptr<BlendSource> pixels = nullptr,
                      std::optional<Entry::Part> part = std::nullopt);
  // Ends a frame: drops what went unused too long or does not fit the budget.
  void EndFrame();
  void Clear();

  int size() const { return static_cast<int>(entries_.size()); }
  std::size_t bytes() const { return bytes_; }
  std::size_t byte_budget() const { return byte_budget_; }

 private:
  void Erase(std::unordered_map<std::string, Entry>::iterator at);

  std::int64_t kept_frames_;
  std::size_t byte_budget_;
  std::unordered_map<std::string, Entry> entries_;
  std::size_t bytes_ = 0;
  std::int64_t frame_ = 0;
  std::uint64_t erasures_ = 0;
};

}  // namespace engine::sdl
