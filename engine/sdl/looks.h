#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  // An SVG file, relative to the folder of the looks file; empty: the shape is the look. A
  // picture fills the sprite's box (`size` is the shape's alone).
  std::string picture;
  // The picture's colours multiplied by `color`, for one light picture that serves many looks.
  bool tint_picture = false;
  // Stretched to the sprite's box rather than fitted into it with its proportions.
  bool stretch_picture = false;
  // The same picture drawn for other proportions (width over height): the nearest to the box's
  // is drawn.
  struct Variant {
    std::string picture;
    float aspect = 1;
  };
  std::vector<Variant> picture_variants;
};

// Looks by sprite name, read from a content file of the form
//   {"looks": {"<sprite>": {"shape": "circle", "color": "#RRGGBB", "size": 1.0, "label": "..."}}}
// where only the colour is required, and their pictures from the art folder's manifest beside it:
//   {"pictures": {"<sprite>": {"file": "<file>.svg", "tint": false, "label": true,
//                              "stretch": false, "variants": [{"file": "...", "aspect": 2.5}]}}}
// where only the file is required (a path under the art folder; `label` false leaves the look's
// label off the picture, whose words it draws itself). A sprite with no entry gets a look of its
// own derived from its name (a stable colour and, without a picture, the name as its label), so
// every object is visible and told apart.
class Looks {
 public:
  static constexpr const char* kFileName = "looks.json";
  // Beside the looks file.
  static constexpr const char* kArtFolder = "art";
  static constexpr const char* kManifestName = "manifest.json";

  // The looks file, and the art folder's manifest when there is one beside it. Raises
  // ContentError naming the file and the field.
  static Looks Load(const std::string& path);
  static Looks FromContent(const ContentNode& root);
  // Gives the looks the manifest's pictures, their paths under `art_folder` (relative to the
  // looks' folder).
  void AddPictures(const ContentNode& manifest, const std::string& art_folder = kArtFolder);
  // Raises ContentError naming `file` (the manifest) and the picture that is missing or cannot be
  // drawn from `folder` (the looks file's).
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
