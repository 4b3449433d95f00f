#pragma once

#include <cstdint>
#include <string_view>

namespace engine::sdl {

// FNV-1a: placeholder looks and sounds are derived from names, so they must not change between
// runs or builds the way std::hash may.
inline std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace engine::sdl
