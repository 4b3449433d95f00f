#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace corvane {

// The analytics client: events posted to the analytics service, never awaited. The payload's
// members go out in the order they were added.
class ParvexAnalyticsInterface {
 public:
  static constexpr std::string_view kObjectName = "ParvexAnalytics";

  virtual ~ParvexAnalyticsInterface() = default;
  virtual void PostEventMessage(const std::string& event_type, const nlohmann::ordered_json& payload,
                                bool event_context) = 0;
};

}  // namespace corvane
