/*
 * Simulates an ad network with a worker thread and a card drawn by the game. DesktopAdsSdk owns
 * the thread and hands each ad a weak reference to it; an ad posts its work there, and its
 * callbacks are called from there. Showing crosses threads twice: the worker reports opening and
 * queues the card on the main thread, and closing the card posts the paid, reward and closed
 * reports back to the worker. The thread keeps a list sorted by due time and sleeps until the
 * first entry is due or a new one arrives.
 */
#include "services/desktop_ads_sdk.h"

#include <atomic>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/kiln_thread.h"
#include "services/desktop_ad_card.h"

namespace corvane {
namespace {

// Has to be owned by a shared_ptr, as Create does, because Post and Show take weak references from
// it. One load allows one show: Load sets `loaded_` and a successful Show clears it.
class DesktopAd final : public Ad, public std::enable_shared_from_this<DesktopAd> {
 public:
  DesktopAd(engine::Engine& engine, std::shared_ptr<MainThreadQueue> main_thread, AdKind kind,
            std::string unit, DesktopAdsSettings settings,
            std::weak_ptr<DesktopAdsSdk::Thread> thread)
      : engine_(engine),
        main_thread_(std::move(main_thread)),
        kind_(kind),
        unit_(std::move(unit)),
        settings_(settings),
        thread_(std::move(thread)) {}

  void SetCallbacks(AdCallbacks callbacks) override {
    const std::lock_guard lock(mutex_);
    callbacks_ = std::move(callbacks);
  }

  void Load() override {
    // Even a simulated failure waits `load_seconds`, so callers see both outcomes arrive later and
    // on the SDK thread, never from inside Load.
    Post(
        [](DesktopAd& ad) {
          if (ad.settings_.simulate_no_fill) {
            ad.FailToLoad();
            return;
          }
          {
            const std::lock_guard lock(ad.mutex_);
            ad.loaded_ = true;
          }
          ad.Call(&AdCallbacks::loaded);
        },
        settings_.load_seconds);
  }

  bool IsLoaded() const override {
    const std::lock_guard lock(mutex_);
    return loaded_ && !destroyed_;
  }

  void Show() override {
    bool was_loaded = false;
    {
      const std::lock_guard lock(mutex_);
      was_loaded = loaded_ && !destroyed_;
      // Cleared under the same lock as the check, so two Show calls in quick succession cannot
      // both use one load. A simulated failure leaves the ad loaded.
      if (was_loaded && !settings_.simulate_show_failure) loaded_ = false;
    }
    if (!was_loaded || settings_.simulate_show_failure) {
      const std::string message = was_loaded ? "Show failed (simulated)" : "The ad is not loaded";
      Post([message](DesktopAd& ad) { ad.FailToShow(message); });
      return;
    }
    Post([](DesktopAd& ad) {
      ad.Call(&AdCallbacks::opening);
      // The card is the game's to draw; the SDK only asks for it.
      const std::weak_ptr<DesktopAd> weak = ad.weak_from_this();
      // Copied out now, because the main-thread task may run after the ad is gone and must not
      // read from it.
      const std::string title = ad.Title();
      const double countdown = ad.settings_.countdown_seconds;
      engine::Engine* const engine = &ad.engine_;
      ad.main_thread_->ExecuteInUpdate([weak, title, countdown, engine] {
        // The ad goes with its engine's ads controller, so a live ad means a live engine.
        if (weak.expired()) return;
        DesktopAdCard::Show(*engine, title, countdown, [weak] {
          if (const auto ad = weak.lock()) ad->OnCardClosed();
        });
      });
    });
  }

  void Destroy() override {
    const std::lock_guard lock(mutex_);
    destroyed_ = true;
    loaded_ = false;
    callbacks_ = {};
  }

 private:
  // The card is only ever closed once its countdown has run out: the ad was watched.
  void OnCardClosed() {
    // Called from the card on the main thread, so it posts. One task makes all the reports, which
    // fixes their order: paid, then the reward for a rewarded ad, then closed. A rewarded ad
    // reports 12000 micros, that is 0.012 dollars.
    Post([](DesktopAd& ad) {
      const AdValue value{ad.kind_ == AdKind::Rewarded ? DesktopAdsSdk::kRewardedValueMicros
                                                        : DesktopAdsSdk::kInterstitialValueMicros,
                          "USD", 1};
      ad.CallWith(&AdCallbacks::paid, value);
      if (ad.kind_ == AdKind::Rewarded) ad.Call(&AdCallbacks::earned_reward);
      ad.Call(&AdCallbacks::closed);
    });
  }

  std::string Title() const {
    return std::string(kind_ == AdKind::Rewarded ? "Rewarded video" : "Advertisement") + " - " +
           unit_;
  }

  void FailToLoad() {
    AdError error;
    error.message = "No fill";
    error.code = DesktopAdsSdk::kNoFillCode;
    // The number in the text repeats kNoFillCode by hand, so the two have to change together; the
    // same goes for kShowFailedCode in FailToShow.
    error.full_text = "Code: 3, Message: No fill, Unit: " + unit_;
    error.response_id = "desktop-" + unit_;
    CallWith(&AdCallbacks::failed_to_load, error);
  }

  void FailToShow(const std::string& message) {
    AdError error;
    error.message = message;
    error.code = DesktopAdsSdk::kShowFailedCode;
    error.full_text = "Code: 1, Message: " + message + ", Unit: " + unit_;
    CallWith(&AdCallbacks::failed_to_show, error);
  }

  // Runs `task` on the SDK thread while this ad and the SDK live.
  void Post(std::function<void(DesktopAd&)> task, double delay_seconds = 0) {
    const auto thread = thread_.lock();
    if (!thread) return;
    // The queued task holds the ad weakly, so waiting work does not keep it alive. While the task
    // runs, the locked pointer does.
    thread->Post(
        [weak = weak_from_this(), task = std::move(task)] {
          if (const auto ad = weak.lock()) task(*ad);
        },
        delay_seconds);
  }

  // Callbacks run outside the lock, so they may call back into the ad.
  void Call(std::function<void()> AdCallbacks::*member) {
    std::function<void()> callback;
    {
      const std::lock_guard lock(mutex_);
      if (destroyed_) return;
      // Copied under the lock, so the function stays valid even if Destroy or SetCallbacks
      // replaces `callbacks_` while it runs.
      callback = callbacks_.*member;
    }
    if (callback) callback();
  }
  template <class Arg>
  void CallWith(std::function<void(const Arg&)> AdCallbacks::*member, const Arg& arg) {
    std::function<void(const Arg&)> callback;
    {
      const std::lock_guard lock(mutex_);
      if (destroyed_) return;
      callback = callbacks_.*member;
    }
    if (callback) callback(arg);
  }

  engine::Engine& engine_;
  const std::shared_ptr<MainThreadQueue> main_thread_;
  const AdKind kind_;
  const std::string unit_;
  const DesktopAdsSettings settings_;
  // Weak, so that an ad the game still holds does not keep the SDK's thread running.
  const std::weak_ptr<DesktopAdsSdk::Thread> thread_;
  // Guards `callbacks_`, `loaded_` and `destroyed_`, which are reached from the game's threads and
  // the SDK's. The members above are not changed after construction and need no lock.
  mutable std::mutex mutex_;
  AdCallbacks callbacks_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

}  // namespace

// Run starts using the mutex, the condition and the list at once, so `thread_` has to stay the
// last member declared: the others are then constructed before it.
DesktopAdsSdk::Thread::Thread() : thread_([this] { Run(); }) {}

DesktopAdsSdk::Thread::~Thread() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The last owner may be a task on the thread itself; it cannot wait for its own end.
  if (std::this_thread::get_id() == thread_.get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void DesktopAdsSdk::Thread::Post(std::function<void()> task, double delay_seconds) {
  // The steady clock keeps delays right when the system time is changed. A negative delay counts
  // as 0.
  const auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(delay_seconds > 0 ? delay_seconds : 0));
  {
    const std::lock_guard lock(mutex_);
    // Kept in due order; tasks due at the same time stay in the order they were posted.
    auto at = tasks_.end();
    while (at != tasks_.begin() && std::prev(at)->due > due) --at;
    // With tasks due at 10 and 20, a new one due at 10 goes between them.
    tasks_.insert(at, Task{due, std::move(task)});
  }
  // Needed even if the list was not empty: the new task may be due before the one Run is sleeping
  // for.
  wake_.notify_all();
}

void DesktopAdsSdk::Thread::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      // Each wait is followed by a fresh look at the list and `stopping_`, so an early or spurious
      // wake does no harm.
      wake_.wait(lock);
      continue;
    }
    const auto due = tasks_.front().due;
    if (std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;
    }
    std::function<void()> task = std::move(tasks_.front().run);
    tasks_.pop_front();
    // Released while the task runs, because a task may call Post, which takes the same mutex.
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Desktop ads: a callback failed: ") + error.what());
    }
    // Frees what the task captured before the mutex is taken again; a captured object whose
    // destructor calls Post would otherwise block on it.
    task = nullptr;
    lock.lock();
  }
}

DesktopAdsSdk::DesktopAdsSdk(engine::Engine& engine, DesktopAdsSettings settings)
    : engine_(engine),
      main_thread_(KilnThread::Queue(engine)),
      settings_(settings),
      thread_(std::make_shared<Thread>()) {}

DesktopAdsSdk::~DesktopAdsSdk() = default;

void DesktopAdsSdk::Initialize(std::function<void()> done) {
  // An empty function is not posted, since calling it would throw std::bad_function_call in Run.
  if (done) thread_->Post(std::move(done));
}

std::shared_ptr<Ad> DesktopAdsSdk::Create(AdKind kind, const std::string& unit) {
  return std::make_shared<DesktopAd>(engine_, main_thread_, kind, unit, settings_, thread_);
}

std::string DesktopAdsSdk::TestUnit(AdKind kind) const {
  return kind == AdKind::Rewarded ? kTestRewardedUnit : kTestInterstitialUnit;
}

}  // namespace corvane
