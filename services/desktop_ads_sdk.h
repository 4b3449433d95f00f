#pragma once

// The advertising SDK of a desktop, where there is no advertising network: an ad is a full-screen
// card drawn by the game (its title, a countdown of a few seconds, then a close button). Like a
// real SDK it answers on a thread of its own: loads, opening, paid, earned reward and closed all
// come from that thread, and the card is put on screen through the main-thread dispatcher.
// Settings make it report no fill or fail every show, so those paths can be reached by hand.

#include <condition_variable>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/kiln_thread.h"
#include "services/ads_sdk.h"
#include "services/services_settings.h"

namespace engine {
class Engine;
}

namespace corvane {

class DesktopAdsSdk final : public AdsSdk {
 public:
  static constexpr const char* kTestRewardedUnit = "desktop-test-rewarded";
  static constexpr const char* kTestInterstitialUnit = "desktop-test-interstitial";
  // What one shown ad is said to have earned, in millionths of a dollar.
  static constexpr long long kRewardedValueMicros = 12000;
  static constexpr long long kInterstitialValueMicros = 4000;
  static constexpr int kNoFillCode = 3;
  static constexpr int kShowFailedCode = 1;

  // The ad card shows on `engine`, which must outlive the SDK.
  DesktopAdsSdk(engine::Engine& engine, DesktopAdsSettings settings);
  // Stops the SDK thread; callbacks not delivered yet never come.
  ~DesktopAdsSdk() override;

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<Ad> Create(AdKind kind, const std::string& unit) override;
  std::string TestUnit(AdKind kind) const override;

  const DesktopAdsSettings& settings() const { return settings_; }

  // The SDK's own thread: tasks run in the order of their due time.
  class Thread {
   public:
    Thread();
    ~Thread();
    void Post(std::function<void()> task, double delay_seconds = 0);
    std::thread::id id() const { return thread_.get_id(); }

   private:
    struct Task {
      std::chrono::steady_clock::time_point due;
      std::function<void()> run;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread thread_;
  };

 private:
  engine::Engine& engine_;
  // The engine's main-thread queue, where the ad cards are shown from.
  std::shared_ptr<MainThreadQueue> main_thread_;
  DesktopAdsSettings settings_;
  std::shared_ptr<Thread> thread_;
};

}  // namespace corvane
