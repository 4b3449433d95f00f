#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/object.h"
#include "foundation/presentation/presentation_placeholders.h"

namespace corvane {

enum class SpriteType : int {
  None = 0,
  NoAds = 1,
  RvSack = 2,
  shop_gold_small = 3,
  shop_gold_big = 4,
  shop_booster_bundle = 5,
  shop_gold_huge = 6,
  shop_daily_claim = 7,
};

inline constexpr std::array<std::string_view, 8> kSpriteTypeNames = {
    "None",           "NoAds",
    "RvSack",         "shop_gold_small",
    "shop_gold_big",  "shop_booster_bundle",
    "shop_gold_huge", "shop_daily_claim"};

std::string_view SpriteTypeName(SpriteType type);
std::optional<SpriteType> SpriteTypeFromName(std::string_view name);

struct SpriteData {
  SpriteType type = SpriteType::None;
  std::string sprite;
  std::string description_text;
};

// Reads {"sprites": [{"type": "<SpriteType name>", "sprite": "...", "description": "..."}, ...]};
// an unknown type or a missing member is an engine::ContentError naming the file and the field.
std::vector<SpriteData> ReadSpriteData(const engine::ContentNode& root);

// The catalogue of reward pictures, on the object "SpriteDataProvider" of the first scene, kept
// across scene loads; a second copy destroys its own object at creation.
class SpriteDataProvider final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "SpriteDataProvider";

  SpriteDataProvider() = default;
  // With the entries read at start: the provider reads no file.
  explicit SpriteDataProvider(std::vector<SpriteData> entries)
      : content_file(), sprite_data(std::move(entries)) {}

  // The content file (under the assets folder) whose entries are added to sprite_data at
  // creation; empty reads none.
  static constexpr const char* kContentFile = "sprite_data.json";
  std::string content_file = kContentFile;
  std::vector<SpriteData> sprite_data;
  std::map<SpriteType, SpriteData> type_to_sprite;

  // A type the catalogue lacks gives the placeholder sprite (or text) and one logged error.
  const std::string& GetSprite(SpriteType sprite_type);
  const std::string& GetDescription(SpriteType sprite_type);

  // Throws std::invalid_argument when a type is listed twice.
  void Awake() override;

 private:
  const SpriteData& Lookup(SpriteType sprite_type);

  bool duplicate_ = false;
  PlaceholderReport missing_report_;
};

}  // namespace corvane
