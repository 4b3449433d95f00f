/*
 * Turns a parsed JSON content tree into the booster offers and greeting pictures that the shop
 * cards are built from. Loading joins the folder and the file name, then hands the tree to the
 * parser, which checks fields as it copies them. A bad field ends the parse through Fail, so a
 * partly filled result is not returned.
 */
#include "front/shop_content.h"

namespace corvane {
namespace {

constexpr int kMostBoosters = 1000;
constexpr int kHighestPrice = 1000000000;

std::string Picture(const engine::ContentNode& node, std::string_view member) {
  const std::string name = node.Get<std::string>(member);
  if (name.empty()) node[member].Fail("is empty");
  return name;
}

}  // namespace

ShopContent ParseShopContent(const engine::ContentNode& root) {
  ShopContent shop;
  const engine::ContentNode bundles = root["booster_bundles"];
  // An empty list is refused as well as a wrong type.
  if (!bundles.is_array() || bundles.size() == 0) bundles.Fail("is not a list of bundles");
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    const engine::ContentNode node = bundles.At(i);
    ShopContent::BoosterBundle bundle;
    bundle.name = node.Get<std::string>("name");
    bundle.quickshot_count = node.GetBetween<int>("quickshot_count", 0, kMostBoosters);
    bundle.fullclip_count = node.GetBetween<int>("fullclip_count", 0, kMostBoosters);
    bundle.blocknload_count = node.GetBetween<int>("blocknload_count", 0, kMostBoosters);
    bundle.gold_price = node.GetBetween<int>("gold_price", 0, kHighestPrice);
    bundle.thumbnail = Picture(node, "thumbnail");
    shop.booster_bundles.push_back(std::move(bundle));
  }
  // Unlike the bundles, an empty list of greetings passes; only an empty name inside it is
  // refused.
  const engine::ContentNode greetings = root["greetings"];
  if (!greetings.is_array()) greetings.Fail("is not a list of pictures");
  for (std::size_t i = 0; i < greetings.size(); ++i) {
    const std::string picture = greetings.At(i).As<std::string>();
    if (picture.empty()) greetings.At(i).Fail("is empty");
    shop.greetings.push_back(picture);
  }
  return shop;
}

ShopContent LoadShopContent(const std::string& assets_folder) {
  return ParseShopContent(engine::LoadContent(assets_folder + "/" + ShopContent::kFileName));
}

}  // namespace corvane
