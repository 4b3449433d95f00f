#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "tests/duel/duel_doubles.h"
#include "economy/campaign_links.h"
#include "economy/economy_scenes.h"
#include "economy/gold_controller.h"
#include "economy/loot_bag.h"
#include "economy/loot_horse_controller.h"
#include "economy/player_booster_inventory.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/unlock_tracker.h"
#include "engine/files.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/trackers/stat_tracker.h"
#include "tests/support/test_support.h"

namespace corvane::testing {

// The shipped economy content, read once for the test program as the start reads it.
inline const std::shared_ptr<const EconomyContent>& ShippedEconomy() {
  static const auto content = std::make_shared<const EconomyContent>(LoadEconomyContent(
      CORVANE_TEST_ASSETS_DIR,
      LoadEnemyContent(std::string(CORVANE_TEST_ASSETS_DIR) + "/" + EnemyContent::kFileName)));
  return content;
}

// One start of the game on `folder` with the first scene's managers and the economy's, then
// `work` (the kill tests run one per child and per check).
template <class Work>
void RunGame(const std::string& folder, Work work) {
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, TestPlatformSettings(folder));
  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<StatTracker>(engine);
  AddEconomyManagers(engine, *ShippedEconomy());
  work(engine);
}

// Counts the atomic writes that land in a folder, by the renames that finish them.
class WriteWatch {
 public:
  explicit WriteWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
  }
  ~WriteWatch() { ::close(fd_); }
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

  // Writes of `name` since the last call.
  int Count(const std::string& name) {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  int fd_;
};

// Onboarding as the loot lessons see it; every lesson finishes at once and is counted.
class FakeOnboarding final : public engine::Component, public LootOnboarding {
 public:
  bool onboarding_done = true;
  bool chapter_done = true;
  bool first_wanted_complete = true;
  bool collecting_whistle_loot = false;
  bool should_drop_loot = false;
  int lessons = 0;

  bool IsOnboardingDone() const override { return onboarding_done; }
  bool IsOnboardingChapterDone() const override { return chapter_done; }
  bool IsFirstWantedComplete() const override { return first_wanted_complete; }
  bool IsCollectingWhistleLoot() const override { return collecting_whistle_loot; }
  bool ShouldDropLoot() const override { return should_drop_loot; }
  engine::Routine DialogAfterLootDroped() override { return Lesson(); }
  engine::Routine LootModeBeforeGettingTheWhistleDialog() override { return Lesson(); }
  engine::Routine LootModeAfterGettingTheWhistleDialog() override { return Lesson(); }
  engine::Routine UnlockBoosterDialog() override { return Lesson(); }

 private:
  engine::Routine Lesson() {
    ++lessons;
    co_return;
  }
};

class FakeProgress final : public engine::Component, public WantedProgress {
 public:
  bool banjo_one_complete = true;
  bool IsArbitraryWantedComplete(std::string_view chapter, std::string_view wanted) const override {
    return banjo_one_complete && chapter == "Banjo" && wanted == "BanjoOne";
  }
};

// The first scene's managers on a fresh data folder, as the game makes them.
class EconomyTest : public HeadlessTest {
 protected:
  EconomyTest() { BuildManagers(); }

  void BuildManagers() {
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    AddEconomyManagers(engine(), *ShippedEconomy());
  }
  // A new start of the game on the same data folder.
  void StartAgain() {
    engine().platform().background_writes().Flush();
    Restart();
    BuildManagers();
  }

  GoldController& gold() { return *Find<GoldController>(engine()); }
  PlayerBoosterInventory& stock() { return *Find<PlayerBoosterInventory>(engine()); }
  LootHorseController& horse() { return *Find<LootHorseController>(engine()); }
  ActionSkinDataProvider& skins() { return *Find<ActionSkinDataProvider>(engine()); }
  UnlockTracker& unlocks() { return *Find<UnlockTracker>(engine()); }
  StatTracker& stats() { return *Find<StatTracker>(engine()); }

  template <class T>
  T& AddNamed(std::string_view name) {
    return engine().CreateObject(std::string(name)).AddComponent<T>();
  }

  std::optional<std::string> FileText(const std::string& key) {
    engine().platform().background_writes().Flush();
    return engine::ReadFile(StorePath(engine(), key));
  }
  void WriteText(const std::string& key, const std::string& text) {
    engine::WriteFileAtomic(StorePath(engine(), key), text);
  }
  bool Exists(const std::string& key) { return FileText(key).has_value(); }

  // The wall clock stopped at `moment`.
  void SetClock(engine::WallClock::time_point moment) {
    engine().platform().wall_clock().SetOverride(moment);
  }
};

inline LootBag Sack(LootRarity rarity, int gold, BoosterEntries boosters = {},
                    ActionSkinType skin = ActionSkinType::None) {
  return LootBag(rarity, std::move(boosters), gold, skin);
}

}  // namespace corvane::testing

namespace corvane::testing {

// Rewarded videos whose outcome the test decides; a reward can be delivered again, as a late
// second answer would be.
class FakeAds final : public engine::Component, public IronsourceControllerInterface {
 public:
  int requests = 0;
  std::string last_role;

  void ShowRewardedVideoIfAvailable(const std::string& role, std::function<void()> reward,
                                    std::function<void()> failure) override {
    ++requests;
    last_role = role;
    reward_ = std::move(reward);
    failure_ = std::move(failure);
  }
  void Grant() const {
    if (reward_) reward_();
  }
  void Fail() const {
    if (failure_) failure_();
  }

 private:
  std::function<void()> reward_;
  std::function<void()> failure_;
};

class CountingReporter final : public engine::Component, public AnalyticsReporterInterface {
 public:
  int extra_whistles = 0;
  int gold = 0;
  int boosters = 0;
  int encounters_with_whistles = 0;
  void AddEncounterCount(bool with_whistles) override { encounters_with_whistles += with_whistles; }
  void AddReviveUsed() override {}
  void AddBoosterUsed() override {}
  void AddExtraWhistleUsed() override { ++extra_whistles; }
  void AddGold(int count) override { gold += count; }
  void AddBooster() override { ++boosters; }
};

// Keeps a test's collaborator across the scene loads it drives.
template <class T>
T& AddKept(engine::Engine& engine, std::string_view name) {
  engine::GameObject& object = engine.CreateObject(std::string(name));
  engine.DontDestroyOnLoad(object);
  return object.AddComponent<T>();
}

}  // namespace corvane::testing
