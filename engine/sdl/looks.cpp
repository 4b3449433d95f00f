/*
 * Builds a table of sprite looks from a content file and answers lookups from it. Loading runs in
 * two steps whose order matters: the looks are read first, then the manifest's pictures are laid
 * over copies of them, so shape, colour and size carry through. Both steps raise an error at the
 * first bad field. Names missing from the table get a look computed from a hash of the name, kept
 * in a second map so that the table holds just what the content named. Loading does not open the
 * pictures themselves; CheckPictures does that on request.
 */
#include "engine/sdl/looks.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/files.h"
#include "engine/sdl/name_hash.h"
#include "engine/sdl/svg_pictures.h"

namespace engine::sdl {

namespace {

constexpr std::size_t kDerivedLabelLength = 14;

// Matches the name exactly, case included. An unknown name returns false and leaves the caller's
// shape as it was.
bool ParseShape(std::string_view text, LookShape& shape) {
  static const std::pair<std::string_view, LookShape> kShapes[] = {{"rect", LookShape::Rect},
                                                                   {"rounded", LookShape::Rounded},
                                                                   {"circle", LookShape::Circle},
                                                                   {"heart", LookShape::Heart},
                                                                   {"diamond", LookShape::Diamond}};
  for (const auto& [name, value] : kShapes) {
    if (text == name) {
      shape = value;
      return true;
    }
  }
  return false;
}

// Hue is in turns and must not be negative; 1 wraps round to 0. The circle is cut into six
// sectors: c is the strongest channel, x the middle one, and m lifts all three to reach the wanted
// value. Hue 0.5, saturation 0.5, value 0.8 gives h = 3, c = 0.4, x = 0.4, m = 0.4, so the colour
// is (0.4, 0.8, 0.8).
Color FromHsv(float hue, float saturation, float value) {
  const float h = std::fmod(hue, 1.0f) * 6;
  const float c = value * saturation;
  const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  const float m = value - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, 1};
}

// A path that stays under the looks' folder, whatever the content file says.
bool PicturePathAllowed(std::string_view path) {
  // Five characters is the least that leaves a name before the extension, which must be in lower
  // case.
  if (path.size() < 5 || path.substr(path.size() - 4) != ".svg" || path.front() == '/') return false;
  for (const char c : path) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/';
    if (!allowed) return false;
  }
  // Two dots in a row are refused anywhere, so "a..b.svg" fails as well as "../b.svg". Backslashes
  // and colons have already failed the character check above.
  return path.find("..") == std::string_view::npos && path.find("//") == std::string_view::npos;
}

}  // namespace

// Writes to color only on success, so a caller's default survives bad text.
bool Looks::ParseHexColor(std::string_view text, Color& color) {
  if (text.size() != 7 || text[0] != '#') return false;
  std::uint32_t rgb = 0;
  for (const char c : text.substr(1)) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
  }
  color = Color::FromRgb24(rgb);
  return true;
}

Looks Looks::Load(const std::string& path) {
  Looks looks = FromContent(LoadContent(path));
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::string manifest = (folder / kArtFolder / kManifestName).string();
  std::error_code error;
  // With an error code, exists returns false rather than throwing, so a manifest that cannot be
  // looked up counts as absent and the looks keep their shapes.
  if (std::filesystem::exists(manifest, error)) looks.AddPictures(LoadContent(manifest));
  return looks;
}

void Looks::AddPictures(const ContentNode& manifest, const std::string& art_folder) {
  const ContentNode entries = manifest["pictures"];
  if (!entries.is_object()) entries.Fail("must be an object of sprite names");
  const auto path = [&art_folder](const ContentNode& file) {
    const std::string name = file.As<std::string>();
    if (!PicturePathAllowed(name)) {
      file.Fail("must be an .svg file under the art folder: letters, digits, _ - . and /, no .. "
                "and no leading /");
    }
    // The stored path includes the art folder, which is why PictureFiles and CheckPictures are
    // given the looks file's folder and not the art folder.
    return art_folder + "/" + name;
  };
  for (const auto& item : entries.json().items()) {
    const ContentNode entry = entries[item.key()];
    if (!entry.is_object()) entry.Fail("must be an object");
    const auto known = looks_.find(item.key());
    // A name with no look of its own takes a derived shape, but never its name as a label.
    Look look = known != looks_.end() ? known->second : Derived(item.key());
    if (known == looks_.end()) look.label.clear();
    look.picture = path(entry["file"]);
    look.tint_picture = entry.GetOr<bool>("tint", false);
    if (!entry.GetOr<bool>("label", true)) look.label.clear();
    look.stretch_picture = entry.GetOr<bool>("stretch", false);
    // The look may be a copy that already has variants from an earlier manifest; the new entry
    // replaces them rather than adding to them.
    look.picture_variants.clear();
    if (const auto variants = entry.Optional("variants")) {
      if (!variants->is_array()) variants->Fail("must be a list");
      for (std::size_t i = 0; i < variants->size(); ++i) {
        const ContentNode variant = variants->At(i);
        if (!variant.is_object()) variant.Fail("must be an object");
        Look::Variant made{path(variant["file"]), variant["aspect"].As<float>()};
        // Written as a negation so that NaN is refused too.
        if (!(made.aspect > 0)) variant["aspect"].Fail("must be above 0");
        look.picture_variants.push_back(std::move(made));
      }
    }
    // Stored only once the whole entry has passed. An error leaves this sprite's look untouched,
    // though entries handled before it stay applied.
    looks_[item.key()] = std::move(look);
  }
}

Looks Looks::FromContent(const ContentNode& root) {
  Looks looks;
  const ContentNode entries = root["looks"];
  if (!entries.is_object()) entries.Fail("must be an object of sprite names");
  for (const auto& item : entries.json().items()) {
    const ContentNode entry = entries[item.key()];
    if (!entry.is_object()) entry.Fail("must be an object");
    Look look;
    const ContentNode color = entry["color"];
    if (!ParseHexColor(color.As<std::string>(), look.color)) color.Fail("must be #RRGGBB");
    if (const auto shape = entry.Optional("shape")) {
      if (!ParseShape(shape->As<std::string>(), look.shape)) {
        shape->Fail("must be rect, rounded, circle, heart or diamond");
      }
    }
    if (const auto size = entry.Optional("size")) {
      look.size = size->As<float>();
      if (!(look.size > 0)) size->Fail("must be above 0");
    }
    look.label = entry.GetOr<std::string>("label", "");
    looks.looks_.emplace(item.key(), std::move(look));
  }
  return looks;
}

Look Looks::Derived(std::string_view sprite) {
  const std::uint32_t hash = NameHash(sprite);
  Look look;
  look.shape = LookShape::Rounded;
  // The low 16 bits give a hue just short of a full turn and the next 8 a saturation from 0.45 to
  // 0.75; the value is fixed. A hash of 0x00FF8000 gives hue 0.5 and saturation 0.75, which is
  // (0.2125, 0.85, 0.85).
  look.color =
      FromHsv((hash & 0xFFFF) / 65536.0f, 0.45f + ((hash >> 16) & 0xFF) / 255.0f * 0.3f, 0.85f);
  // The last part of a path names the picture best.
  const std::size_t slash = sprite.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? sprite : sprite.substr(slash + 1);
  look.label = std::string(last.substr(0, kDerivedLabelLength));
  return look;
}

// The table is asked first, so an entry added later wins over a look already derived. Map elements
// do not move when the map grows, so returned references outlast later calls. Being const does not
// make this read-only: a miss writes to derived_, so calls from several threads need a lock.
const Look& Looks::For(const std::string& sprite) const {
  if (const auto found = looks_.find(sprite); found != looks_.end()) return found->second;
  auto derived = derived_.find(sprite);
  if (derived == derived_.end()) derived = derived_.emplace(sprite, Derived(sprite)).first;
  return derived->second;
}

std::map<std::string, std::string> Looks::PictureFiles(const std::string& folder) const {
  std::map<std::string, std::string> files;
  for (const auto& [sprite, look] : looks_) {
    // A picture shared by several looks is listed once, as emplace ignores a key already there.
    if (!look.picture.empty()) files.emplace(look.picture, folder + "/" + look.picture);
    for (const Look::Variant& variant : look.picture_variants) {
      files.emplace(variant.picture, folder + "/" + variant.picture);
    }
  }
  return files;
}

void Looks::CheckPictures(const std::string& file, const std::string& folder) const {
  // In name order, so the first fault named is the same every time.
  const std::map<std::string, const Look*> sorted = [this] {
    std::map<std::string, const Look*> by_name;
    for (const auto& [sprite, look] : looks_) by_name.emplace(sprite, &look);
    return by_name;
  }();
  const auto check = [&](const std::string& field, const std::string& picture) {
    std::optional<std::string> text;
    try {
      text = ReadFile(folder + "/" + picture, kMaxPictureBytes);
    } catch (const std::exception& error) {
      throw ContentError(file, field, picture + " cannot be read: " + error.what());
    }
    if (!text) throw ContentError(file, field, "there is no picture at " + picture);
    // The aspect itself is not used here; getting one is the test that the text can be drawn.
    if (!PictureAspect(*text)) {
      throw ContentError(file, field, picture + " is not an SVG document that can be drawn");
    }
  };
  for (const auto& [sprite, look] : sorted) {
    if (look->picture.empty()) continue;
    // Names the field by its path in the manifest, such as /pictures/gem/variants/0/file for a
    // sprite called gem.
    check("/pictures/" + sprite + "/file", look->picture);
    for (std::size_t i = 0; i < look->picture_variants.size(); ++i) {
      check("/pictures/" + sprite + "/variants/" + std::to_string(i) + "/file",
            look->picture_variants[i].picture);
    }
  }
}

}  // namespace engine::sdl
