#pragma once

// Test doubles of the services the duel reports to: they keep what they were asked in memory, so
// a test reads it back; the real pieces are tested against loopback servers in tests/services.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/rewarded_video.h"

namespace corvane::testing {

class RecordingAnalytics final : public engine::Component, public ParvexAnalyticsInterface {
 public:
  struct Posted {
    std::string event_type;
    nlohmann::ordered_json payload;
    bool event_context;
  };
  std::vector<Posted> events;

  void PostEventMessage(const std::string& event_type, const nlohmann::ordered_json& payload,
                        bool event_context) override {
    events.push_back({event_type, payload, event_context});
  }
  const Posted* Last(const std::string& event_type) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->event_type == event_type) return &*it;
    }
    return nullptr;
  }
};

// Rewarded videos that grant the reward at once, fail at once, or wait until the test settles them.
class HeldAds final : public engine::Component, public IronsourceControllerInterface {
 public:
  enum class Mode { Grant, Fail, Hold };
  Mode mode = Mode::Grant;
  int requests = 0;

  void ShowRewardedVideoIfAvailable(const std::string&, std::function<void()> reward,
                                    std::function<void()> failure) override {
    ++requests;
    if (mode == Mode::Grant) {
      if (reward) reward();
    } else if (mode == Mode::Fail) {
      if (failure) failure();
    } else {
      held_reward_ = std::move(reward);
      held_failure_ = std::move(failure);
    }
  }
  void GrantHeld() { Settle(true); }
  void FailHeld() { Settle(false); }

 private:
  void Settle(bool granted) {
    auto reward = std::move(held_reward_);
    auto failure = std::move(held_failure_);
    held_reward_ = nullptr;
    held_failure_ = nullptr;
    if (granted && reward) reward();
    if (!granted && failure) failure();
  }
  std::function<void()> held_reward_;
  std::function<void()> held_failure_;
};

}  // namespace corvane::testing
