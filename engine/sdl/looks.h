#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content.h"
#include "engine/math.h"

namespace engine::sdl {

enum class LookShape { Rect, Rounded, Circle, Heart, Diamond };

// How a sprite is drawn while the game has no art: a tinted shape with an optional label.
struct Look {
  LookShape shape = LookShape::Rounded;
  Color color;
  float size = 1;  // multiplies the sprite's size
  std::string label;
};

// Placeholder looks by sprite name, read from a content file of the form
//   {"looks": {"<sprite>": {"shape": "circle", "color": "#RRGGBB", "size": 1.0, "label": "..."}}}
// where only the colour is required. A sprite with no entry gets a look of its own derived from
// its name (a stable colour and the name as its label), so every object is visible and told apart.
class Looks {
 public:
  static constexpr const char* kFileName = "looks.json";

  // Raises ContentError naming the file and the field.
  static Looks Load(const std::string& path);
  static Looks FromContent(const ContentNode& root);

  const Look& For(const std::string& sprite) const;
  bool Has(const std::string& sprite) const { return looks_.count(sprite) != 0; }
  int size() const { return static_cast<int>(looks_.size()); }

  static Look Derived(std::string_view sprite);
  // "#RRGGBB" to a colour; false when the text is not of that form.
  static bool ParseHexColor(std::string_view text, Color& color);

 private:
  std::unordered_map<std::string, Look> looks_;
  mutable std::unordered_map<std::string, Look> derived_;
};

}  // namespace engine::sdl
