#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content.h"
#include "engine/math.h"

namespace engine::sdl {

enum class LookShape { Rect, Rounded, Circle, Heart, Diamond };

// How a sprite is drawn: its picture when it has one, else (and until the picture is made, or
// when its file cannot be drawn) a tinted shape; either with an optional label over it.
struct Look {
  LookShape shape = LookShape::Rounded;
  Color color;
  float size = 1;  // multiplies the sprite's size
  std::string label;
  // An SVG file, relative to the folder of the looks file; empty: the shape is the look.
  std::string picture;
  // The picture's colours multiplied by `color`, for one light picture that serves many looks.
  bool tint_picture = false;
};

// Looks by sprite name, read from a content file of the form
//   {"looks": {"<sprite>": {"shape": "circle", "color": "#RRGGBB", "size": 1.0, "label": "...",
//                           "picture": "art/<file>.svg", "tint": false}}}
// where only the colour is required. A sprite with no entry gets a look of its own derived from
// its name (a stable colour and the name as its label), so every object is visible and told apart.
class Looks {
 public:
  static constexpr const char* kFileName = "looks.json";

  // Raises ContentError naming the file and the field.
  static Looks Load(const std::string& path);
  static Looks FromContent(const ContentNode& root);
  // Raises ContentError naming the file and the look whose picture is missing or cannot be drawn
  // from `folder` (the looks file's).
  void CheckPictures(const std::string& file, const std::string& folder) const;
  // Every picture the looks name, by its name in the looks, with its file under `folder`.
  std::map<std::string, std::string> PictureFiles(const std::string& folder) const;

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
