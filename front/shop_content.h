#pragma once

#include <string>
#include <vector>

#include "engine/content.h"

namespace corvane {

// The shop's cards as assets/shop.json sets them: the booster bundles sold for gold and the daily
// claim's greeting pictures. A remote document may still change the amounts at run time.
struct ShopContent {
  static constexpr const char* kFileName = "shop.json";

  struct BoosterBundle {
    std::string name;
    int quickshot_count = 0;
    int fullclip_count = 0;
    int blocknload_count = 0;
    int gold_price = 100;
    std::string thumbnail;
  };

  std::vector<BoosterBundle> booster_bundles;
  std::vector<std::string> greetings;
};

// Throws engine::ContentError naming the file and the field.
ShopContent ParseShopContent(const engine::ContentNode& root);
ShopContent LoadShopContent(const std::string& assets_folder);

}  // namespace corvane
