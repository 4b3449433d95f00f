#pragma once

// Reading single values out of a JSON document by a dotted path ("loot.drop_chance" is the member
// "drop_chance" of the member "loot"), always with a default, and the clamps that readers of remote
// values put on what they read.

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <string_view>
#include <utility>

namespace corvane {

// The out-of-range remote values already logged: remote documents arrive again at every start and
// every listener reads them, and one line per path and value is enough. The remote configuration
// keeps one for as long as it lives. Any thread.
class RemoteValueWarnings {
 public:
  // True the first time `key` is given.
  bool FirstTime(std::string key);

 private:
  std::mutex mutex_;
  std::set<std::string> seen_;
};

class JsonUtils {
 public:
  JsonUtils() = delete;

  // The member at `selector`, or null when `json` is null or not an object on the way, or the path
  // does not exist. Each dot descends one level; a member whose own name holds a dot is never
  // found this way.
  template <class Json>
  static const Json* Select(const Json* json, std::string_view selector) {
    const Json* node = json;
    if (node == nullptr || node->is_null()) return nullptr;
    if (selector.empty()) return node;
    while (true) {
      if (!node->is_object()) return nullptr;
      const std::size_t dot = selector.find('.');
      const auto found = node->find(selector.substr(0, dot));
      if (found == node->end()) return nullptr;
      node = &*found;
      if (dot == std::string_view::npos) return node;
      selector.remove_prefix(dot + 1);
    }
  }

  // The value at `selector` converted to T by the JSON library's usual conversion; `default_value`
  // when the document is null, the path does not exist or the conversion fails. A number read as
  // an integer type must fit it (a fraction is cut toward zero), and one read as a floating type
  // must lie in its range (1e300 is no float), else it is the default too.
  template <class T, class Json>
  static T GetOrDefault(const Json* json, std::string_view selector, T default_value) {
    const Json* found = Select(json, selector);
    if (found == nullptr) return default_value;
    if constexpr ((std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
                  std::is_floating_point_v<T>) {
      if (found->is_number() && !FitsIn<T>(*found)) return default_value;
    }
    try {
      return found->template get<T>();
    } catch (const std::exception&) {
      return default_value;
    }
  }
  template <class T, class Json>
  static T GetOrDefault(const Json& json, std::string_view selector, T default_value) {
    return GetOrDefault<T>(&json, selector, std::move(default_value));
  }

  // Clamped reads for remote values. A value outside its range reads as the nearest end of it and
  // is logged at warning the first time `warnings` sees it (per path and value); an absent or
  // mistyped one is the default, which is taken as it stands.
  // A price, a count or an amount: 0 or more.
  static int GetCount(RemoteValueWarnings& warnings, const nlohmann::json* json,
                      std::string_view selector, int default_value);
  // A chance or a share: 0 to 100.
  static float GetPercent(RemoteValueWarnings& warnings, const nlohmann::json* json,
                          std::string_view selector, float default_value);
  static int GetPercent(RemoteValueWarnings& warnings, const nlohmann::json* json,
                        std::string_view selector, int default_value);
  // A {min, max} pair of counts read from two paths; a min above its max reads as min for both.
  static std::pair<int, int> GetCountRange(RemoteValueWarnings& warnings,
                                           const nlohmann::json* json, std::string_view min_selector,
                                           std::string_view max_selector,
                                           std::pair<int, int> default_value);

  // Whether the JSON text's arrays and objects nest at most `max_depth` deep (strings are skipped),
  // checked before an untrusted text is parsed, copied or written.
  static bool NestingWithin(std::string_view text, int max_depth);

 private:
  template <class T, class Json>
  static bool FitsIn(const Json& number) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<T>) {
      return std::fabs(number.template get<double>()) <= static_cast<double>(Limits::max());
    }
    if (number.is_number_unsigned()) {
      return number.template get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
    }
    if (number.is_number_integer()) {
      const std::int64_t value = number.template get<std::int64_t>();
      return value >= static_cast<std::int64_t>(Limits::min()) &&
             (value < 0 || static_cast<std::uint64_t>(value) <=
                               static_cast<std::uint64_t>(Limits::max()));
    }
    const double value = number.template get<double>();
    return std::isfinite(value) && value > static_cast<double>(Limits::min()) - 1.0 &&
           value < static_cast<double>(Limits::max()) + 1.0;
  }
};

}  // namespace corvane
