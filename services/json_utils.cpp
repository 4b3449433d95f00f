/*
 * Reads remote numbers with a default and a permitted range. The public getters pass their bounds
 * to ClampNumber, which finds the value, clamps it and reports through WarnOnce; the caller's
 * RemoteValueWarnings keeps repeats out of the log.
 */
#include "services/json_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "engine/content.h"
#include "engine/log.h"

namespace corvane {
namespace {

void WarnOnce(RemoteValueWarnings& warnings, std::string_view selector,
              const nlohmann::json& value, const std::string& range, const std::string& used) {
  // The key joins path and value, as in "loot.drop_chance=140", so a different bad value at the
  // same path is logged again.
  if (!warnings.FirstTime(std::string(selector) + "=" + value.dump())) return;
  engine::Log::Warning("Remote value \"" + std::string(selector) + "\" is " + value.dump() +
                       ", outside " + range + "; using " + used);
}

template <class T>
T ClampNumber(RemoteValueWarnings& warnings, const nlohmann::json* json, std::string_view selector,
              T default_value, T low, T high, const char* range) {
  const nlohmann::json* found = JsonUtils::Select(json, selector);
  // An absent or non-numeric value gives the default without a warning, and the default itself is
  // not clamped.
  if (found == nullptr || !found->is_number()) return default_value;
  // Comparing as double lets a number too large for T be clamped instead of rejected: a count of
  // 1e300 becomes the largest int.
  const double raw = found->get<double>();
  // NaN would pass both range tests below.
  if (!std::isfinite(raw)) return default_value;
  if (raw < static_cast<double>(low)) {
    WarnOnce(warnings, selector, *found, range, std::to_string(low));
    return low;
  }
  if (raw > static_cast<double>(high)) {
    WarnOnce(warnings, selector, *found, range, std::to_string(high));
    return high;
  }
  // The empty selector returns `found` itself. For an int a fraction is cut, so 12.7 gives 12, but
  // 100.4 as a percentage was already clamped to 100 with a warning.
  return JsonUtils::GetOrDefault<T>(found, "", default_value);
}

}  // namespace

bool RemoteValueWarnings::FirstTime(std::string key) {
  // The lock makes the test and the insertion one step, so of two threads with the same key only
  // one gets true.
  const std::lock_guard lock(mutex_);
  return seen_.insert(std::move(key)).second;
}

int JsonUtils::GetCount(RemoteValueWarnings& warnings, const nlohmann::json* json,
                        std::string_view selector, int default_value) {
  return ClampNumber<int>(warnings, json, selector, default_value, 0, std::numeric_limits<int>::max(),
                          "0 or more");
}

float JsonUtils::GetPercent(RemoteValueWarnings& warnings, const nlohmann::json* json,
                            std::string_view selector, float default_value) {
  return ClampNumber<float>(warnings, json, selector, default_value, 0.0f, 100.0f, "0 to 100");
}

int JsonUtils::GetPercent(RemoteValueWarnings& warnings, const nlohmann::json* json,
                          std::string_view selector, int default_value) {
  return ClampNumber<int>(warnings, json, selector, default_value, 0, 100, "0 to 100");
}

std::pair<int, int> JsonUtils::GetCountRange(RemoteValueWarnings& warnings,
                                             const nlohmann::json* json,
                                             std::string_view min_selector,
                                             std::string_view max_selector,
                                             std::pair<int, int> default_value) {
  // Each end falls back on its own, so a remote min can meet a default max: a min of 8 with a
  // default max of 5 gives {8, 8} and one warning showing [8,5].
  const int min = GetCount(warnings, json, min_selector, default_value.first);
  const int max = GetCount(warnings, json, max_selector, default_value.second);
  if (min <= max) return {min, max};
  const nlohmann::json pair = {min, max};
  WarnOnce(warnings, std::string(min_selector) + "/" + std::string(max_selector), pair, "min <= max",
           std::to_string(min) + " for both");
  return {min, min};
}

bool JsonUtils::NestingWithin(std::string_view text, int max_depth) {
  return engine::JsonNestingWithin(text, max_depth);
}

}  // namespace corvane
