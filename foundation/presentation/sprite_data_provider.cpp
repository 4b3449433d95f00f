/*
 * Joins the entries of a content file to those already in the list and indexes them by type. Awake
 * must run before GetSprite or GetDescription, since both look only in the index; entries added to
 * the list later are not found. A failed lookup returns a shared placeholder, so callers get a
 * valid reference either way.
 */
#include "foundation/presentation/sprite_data_provider.h"

#include <stdexcept>

#include "engine/engine.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

const SpriteData& Placeholder() {
  // Static, so the references Lookup hands out stay valid after it returns.
  static const SpriteData placeholder{SpriteType::None, std::string(kPlaceholderSprite),
                                      std::string(kPlaceholderText)};
  return placeholder;
}

}  // namespace

std::string_view SpriteTypeName(const SpriteType type) {
  const int value = static_cast<int>(type);
  // An enum can hold a number without a name: 8 is past the table's last index, 7, and gives an
  // empty view.
  if (value < 0 || value >= static_cast<int>(kSpriteTypeNames.size())) return {};
  return kSpriteTypeNames[static_cast<std::size_t>(value)];
}

std::optional<SpriteType> SpriteTypeFromName(const std::string_view name) {
  for (std::size_t value = 0; value < kSpriteTypeNames.size(); ++value) {
    // The position in the table becomes the enum value, so the table must keep the enum's order:
    // "RvSack" at index 2 gives SpriteType::RvSack. The match is case-sensitive.
    if (kSpriteTypeNames[value] == name) return static_cast<SpriteType>(value);
  }
  return std::nullopt;
}

std::vector<SpriteData> ReadSpriteData(const engine::ContentNode& root) {
  const engine::ContentNode sprites = root["sprites"];
  if (!sprites.is_array()) sprites.Fail("must be a list");
  if (sprites.size() == 0) sprites.Fail("is empty");
  std::vector<SpriteData> read;
  for (std::size_t index = 0; index < sprites.size(); ++index) {
    const engine::ContentNode entry = sprites.At(index);
    const engine::ContentNode type = entry["type"];
    const std::optional<SpriteType> sprite_type = SpriteTypeFromName(type.As<std::string>());
    // Fail throws, so sprite_type holds a value when it is read below.
    if (!sprite_type) type.Fail("is not a sprite type");
    read.push_back(
        {*sprite_type, entry.Get<std::string>("sprite"), entry.Get<std::string>("description")});
  }
  return read;
}

void SpriteDataProvider::Awake() {
  // A copy stops before reading the file or filling its index.
  if (!ClaimSingleInstance(*this)) {
    duplicate_ = true;
    return;
  }
  if (!content_file.empty()) {
    const std::vector<SpriteData> read = ReadSpriteData(
        engine::LoadContent(engine().platform().assets_folder() + "/" + content_file));
    sprite_data.insert(sprite_data.end(), read.begin(), read.end());
  }
  for (const SpriteData& data : sprite_data) {
    // emplace keeps the existing entry and returns false for a repeated key, so a type given both
    // in the file and beforehand also throws.
    if (!type_to_sprite.emplace(data.type, data).second) {
      throw std::invalid_argument("SpriteDataProvider: the sprite type '" +
                                  std::string(SpriteTypeName(data.type)) + "' is listed twice");
    }
  }
}

const SpriteData& SpriteDataProvider::Lookup(const SpriteType sprite_type) {
  const auto found = type_to_sprite.find(sprite_type);
  if (found != type_to_sprite.end()) return found->second;
  // All lookups share this report, so only the first missing type is logged; later ones get the
  // placeholder silently.
  missing_report_.Report("SpriteDataProvider", "sprite_data",
                         "has no entry for '" + std::string(SpriteTypeName(sprite_type)) + "'");
  return Placeholder();
}

const std::string& SpriteDataProvider::GetSprite(const SpriteType sprite_type) {
  return Lookup(sprite_type).sprite;
}

const std::string& SpriteDataProvider::GetDescription(const SpriteType sprite_type) {
  return Lookup(sprite_type).description_text;
}

}  // namespace corvane
