/*
 * Reads the text of --grant into a DevGrant and later writes it over the player's gold and
 * boosters. Parsing touches no game state, so a bad item is reported before an engine exists.
 * Applying needs the gold and booster managers, which it looks up in the running engine, and it
 * changes either both parts as asked or nothing at all.
 */
#include "app/dev_grant.h"

#if defined(CORVANE_DEVELOPER_BUILD)

#include <charconv>
#include <limits>

#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

std::optional<int> ParseCount(std::string_view text) {
  // A wider type than int lets a value such as 2147483648 parse and then fail the range test. A
  // number too long even for this type is caught by the error code.
  long long value = 0;
  const char* const end = text.data() + text.size();
  const auto [rest, failure] = std::from_chars(text.data(), end, value);
  if (text.empty() || failure != std::errc() || rest != end || value < 0 ||
      value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

std::optional<DevGrant> ParseDevGrant(std::string_view text, std::string& error) {
  DevGrant grant;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // npos + 1 wraps round to 0, so without this test the last item would be cut out again on
    // every pass and the loop would not end. A single comma at the end leaves the text empty and
    // is accepted, while "gold=5,,gold=6" has an empty item and is refused as unknown.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    // An item with no equals sign gets an empty value, which the branches below refuse.
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
    if (key == "gold") {
      grant.gold = ParseCount(value);
      if (!grant.gold) {
        error = "gold needs a whole number from 0 to 2147483647";
        return std::nullopt;
      }
    } else if (key == "booster") {
      const std::size_t colon = value.find(':');
      const auto type = ParseBoosterType(value.substr(0, colon));
      // Without a colon the whole value is tried as a name, but the missing count still refuses
      // it.
      const auto count = colon == std::string_view::npos ? std::nullopt
                                                         : ParseCount(value.substr(colon + 1));
      if (!type || *type == BoosterType::None || !count) {
        error = "booster needs NAME:N with a booster's name and a whole number";
        return std::nullopt;
      }
      // A booster named twice keeps its last count: "booster=QuickDraw:2,booster=QuickDraw:5"
      // leaves 5.
      grant.boosters[*type] = *count;
    } else {
      error = "unknown item \"" + std::string(item) + "\" (use gold=N or booster=NAME:N)";
      return std::nullopt;
    }
  }
  // Each accepted item fills one of the two fields, so just an empty text gets here.
  if (!grant.gold && grant.boosters.empty()) {
    error = "nothing to grant";
    return std::nullopt;
  }
  return grant;
}

void ApplyDevGrant(engine::Engine& engine, const DevGrant& grant) {
  GoldController* const gold = Find<GoldController>(engine);
  PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine);
  // Both managers are required even when the grant names only one kind, so nothing is half
  // applied.
  if (gold == nullptr || stock == nullptr) {
    engine::Log::Error("--grant found no wallet to set");
    return;
  }
  if (grant.gold) {
    gold->SetGrantedAmount(*grant.gold);
    engine::Log::Info("Granted: gold " + std::to_string(*grant.gold));
  }
  if (!grant.boosters.empty()) {
    // The edits go into a copy of the stock, which keeps boosters that the grant does not name.
    BoosterEntries items = stock->items();
    for (const auto& [type, count] : grant.boosters) {
      bool found = false;
      for (BoosterEntry& entry : items) {
        if (entry.GetItemData().booster_type == type) {
          entry.GetItemData().count = count;
          found = true;
        }
      }
      // A type the player does not hold yet has no entry to change, so one is added.
      if (!found) items.push_back(MakeBoosterEntry(type, count));
      engine::Log::Info("Granted: " + std::string(BoosterTypeName(type)) + " " +
                        std::to_string(count));
    }
    stock->SetGrantedItems(std::move(items));
  }
}

}  // namespace corvane

#endif
