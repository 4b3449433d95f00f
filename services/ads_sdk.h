#pragma once

// The advertising SDK as the game sees it: only these operations are used. A provider may call
// back on any thread of its own; the ads controller hands every callback to the main thread.

#include <functional>
#include <memory>
#include <string>

namespace corvane {

struct AdError {
  std::string message;
  int code = 0;
  // The SDK's own cause, as its text; empty when there is none.
  std::string cause;
  std::string full_text;
  std::string response_id;
};

// What a shown ad earned: the value in millionths of the currency unit.
struct AdValue {
  long long value_micros = 0;
  std::string currency_code;
  // 0 unspecified, 1 estimated, 2 publisher-provided, 3 precise.
  int precision = 0;
};

struct AdCallbacks {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failed_to_load;
  std::function<void(const AdError&)> failed_to_show;
  std::function<void()> opening;
  std::function<void()> closed;
  std::function<void(const AdValue&)> paid;
  // Rewarded ads only.
  std::function<void()> earned_reward;
};

enum class AdKind { Rewarded, Interstitial };

// One ad object for one unit.
class Ad {
 public:
  virtual ~Ad() = default;
  virtual void SetCallbacks(AdCallbacks callbacks) = 0;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // After this no callback of the ad comes any more.
  virtual void Destroy() = 0;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  // `done` may come on any thread.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<Ad> Create(AdKind kind, const std::string& unit) = 0;
  // The SDK's published test unit of a kind, which a development build uses.
  virtual std::string TestUnit(AdKind kind) const = 0;
};

}  // namespace corvane
