/*
 * Entries are stamped with the current frame number when found or inserted, and EndFrame uses the
 * stamps to choose what to drop before moving the number on. It must run once a frame, or nothing
 * ages. bytes_ follows the sum of the entries' sizes.
 */
#include "engine/sdl/texture_cache.h"

#include <algorithm>
#include <vector>

namespace engine::sdl {

const TextureCache::Entry* TextureCache::Find(const std::string& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  found->second.last_used = frame_;
  return &found->second;
}

const TextureCache::Entry& TextureCache::Insert(const std::string& key, TextureHandle texture,
                                                int width, int height, SDL_Rect opaque,
                                                std::unique_ptr<BlendSource> pixels,
                                                std::optional<Entry::Part> part) {
  // Emplace would keep an existing entry, so the old one goes first, which also changes erasures()
  // for anyone holding it.
  if (const auto old = entries_.find(key); old != entries_.end()) Erase(old);
  Entry entry;
  const std::size_t picture_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // Counted before the moves below empty both pointers. A 100 by 50 picture costs 20000 bytes, or
  // 40000 with both copies.
  entry.bytes = (texture ? picture_bytes : 0) + (pixels ? picture_bytes : 0);
  entry.pixels = std::move(pixels);
  entry.texture = std::move(texture);
  entry.width = width;
  entry.height = height;
  entry.opaque = opaque;
  entry.part = part;
  entry.last_used = frame_;
  bytes_ += entry.bytes;
  return entries_.emplace(key, std::move(entry)).first->second;
}

void TextureCache::Erase(std::unordered_map<std::string, Entry>::iterator at) {
  bytes_ -= at->second.bytes;
  entries_.erase(at);
  ++erasures_;
}

void TextureCache::EndFrame() {
  for (auto at = entries_.begin(); at != entries_.end();) {
    const auto next = std::next(at);
    // With kept_frames_ at 10, an entry last used in frame 5 survives the end of frame 15 and goes
    // at 16.
    if (frame_ - at->second.last_used > kept_frames_) Erase(at);
    at = next;
  }
  if (bytes_ > byte_budget_) {
    // Down to three quarters, so the sorting is not paid again on the next frame.
    std::vector<std::pair<std::int64_t, std::unordered_map<std::string, Entry>::iterator>> oldest;
    oldest.reserve(entries_.size());
    for (auto at = entries_.begin(); at != entries_.end(); ++at) {
      // Pictures used this frame are spared, so bytes_ can stay above the budget.
      if (at->second.last_used < frame_) oldest.emplace_back(at->second.last_used, at);
    }
    std::sort(oldest.begin(), oldest.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, at] : oldest) {
      if (bytes_ <= byte_budget_ / 4 * 3) break;
      Erase(at);
    }
  }
  ++frame_;
}

void TextureCache::Clear() {
  entries_.clear();
  bytes_ = 0;
  ++erasures_;
}

}  // namespace engine::sdl
