#pragma once

#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign_scenes.h"
#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/onboarding_controller.h"
#include "campaign/play_button.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/rules/encounter_player.h"
#include "duel/turn/encounter_controller.h"
#include "foundation/managers.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/interstitial_ads.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/interfaces/run_loot_sacks.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/stat_tracker.h"
#include "services/parvex_remote_config.h"
#include "tests/duel/duel_doubles.h"
#include "tests/support/test_support.h"

namespace corvane::testing {

// The run's sacks, as the economy would keep them.
class FakeSacks : public engine::Component, public RunLootSacks {
 public:
  bool stored = false;
  bool HasStoredSacks() const override { return stored; }
};

// Rewarded videos granted at once, and the interstitials the run asks for counted.
class CountingAds : public engine::Component,
                    public IronsourceControllerInterface,
                    public InterstitialAds {
 public:
  int interstitials = 0;
  void ShowRewardedVideoIfAvailable(const std::string&, std::function<void()> reward,
                                    std::function<void()>) override {
    if (reward) reward();
  }
  void ShowIntersitialIfAvailable() override { ++interstitials; }
};

// The campaign on a headless engine: a first scene with the process-wide managers, the run's
// scenes, the stand-in map and an empty loot scene, on the shipped content unless a test changes
// it before Start.
class CampaignTest : public HeadlessTest {
 protected:
  static constexpr double kFrame = 0.05;

  struct SceneLoad {
    std::string scene;
    double at;
  };

  CampaignTest() {
    backend().set_frame_delta(kFrame);
    assets = LoadCampaignAssets(CORVANE_TEST_ASSETS_DIR);
  }

  // Builds the first scene and registers the others. With `onboarding_done` the player is past
  // the tutorial.
  void Start(bool onboarding_done = true) {
    const auto shared = std::make_shared<const CampaignAssets>(assets);
    engine().RegisterScene("intro", [shared, onboarding_done,
                                     remote_config = with_remote_config](engine::Engine& live) {
      CreateManager<KilnApplicationDataProvider>(live);
      CreateManager<InputController>(live);
      CreateManager<AudioController>(live);
      CreateManager<StatTracker>(live);
      Persistent<RecordingAnalytics>(live, ParvexAnalyticsInterface::kObjectName);
      Persistent<CountingAds>(live, IronsourceControllerInterface::kObjectName);
      Persistent<FakeSacks>(live, RunLootSacks::kObjectName);
      if (remote_config) Persistent<ParvexRemoteConfig>(live, ParvexRemoteConfig::kObjectName);
      AddCampaignManagers(live, *shared);
      if (onboarding_done) {
        live.Find(OnboardingController::kObjectName)
            ->GetComponent<OnboardingController>()
            ->current_stage = OnboardingStage::Done;
      }
    });
    RegisterCampaignScenes(engine(), shared,
                           std::make_shared<const DuelContent>(
                               LoadDuelContent(engine().platform().assets_folder())));
    engine().RegisterScene(kLootHorseScene, [](engine::Engine&) {});
    engine().RegisterScene(kMapScene, [](engine::Engine&) {});
    loads.clear();
    engine().scene_loaded_event.Add([this](const std::string& scene) {
      loads.push_back({scene, engine().time().time()});
    });
    engine().LoadSceneNow("intro");
  }

  template <class T>
  static T& Persistent(engine::Engine& live, std::string_view name) {
    engine::GameObject& object = live.CreateObject(std::string(name));
    live.DontDestroyOnLoad(object);
    return object.AddComponent<T>();
  }

  // Starts a run of the wanted in its chapter, as the map would, and plays up to the duel's
  // first wait for a press.
  void StartRun(WantedType wanted) {
    const ChapterType chapter = chapters().FindChapterOfWanted(wanted);
    if (ChapterController* controller = Find<ChapterController>(engine())) {
      controller->SetActiveChapter(chapter);
    }
    PlayButton::StartWanted(engine(), ChapterType::None, wanted);
    RunFrames(1);
  }

  bool WaitForPress() {
    return engine().RunUntil(
        [this] {
          const EncounterController* live = Find<EncounterController>(engine());
          return live != nullptr && (live->IsWaitingForPress() || live->IsEncounterEnded());
        },
        4000);
  }

  // Runs until the next scene has loaded; the time it took.
  double SecondsToNextLoad() {
    const std::size_t before = loads.size();
    const double start = engine().time().time();
    engine().RunUntil([&] { return loads.size() > before; }, 2000);
    return loads.size() > before ? loads.back().at - start : -1;
  }
  std::string LastScene() const { return loads.empty() ? std::string() : loads.back().scene; }

  ChapterDataProvider& chapters() { return *Find<ChapterDataProvider>(engine()); }
  WantedDataProvider& wanteds() { return *Find<WantedDataProvider>(engine()); }
  OnboardingController& onboarding() { return *Find<OnboardingController>(engine()); }
  WantedController* run() { return Find<WantedController>(engine()); }
  RecordingAnalytics& analytics() {
    return *engine()
                .Find(ParvexAnalyticsInterface::kObjectName)
                ->GetComponent<RecordingAnalytics>();
  }
  CountingAds& ads() {
    return *engine().Find(IronsourceControllerInterface::kObjectName)->GetComponent<CountingAds>();
  }
  FakeSacks& sacks() {
    return *engine().Find(RunLootSacks::kObjectName)->GetComponent<FakeSacks>();
  }
  EncounterPlayer& player() { return *Find<EncounterController>(engine())->player; }
  int Events(const std::string& type) {
    int count = 0;
    for (const auto& event : analytics().events) count += event.event_type == type ? 1 : 0;
    return count;
  }
  float Stat(StatType type) { return Find<StatTracker>(engine())->GetValue(type); }
  // Lets the background writer land everything, as a scene load does.
  void Flush() { engine().platform().background_writes().Flush(); }

  CampaignAssets assets;
  // An offline remote configuration in the first scene, before the campaign's managers.
  bool with_remote_config = false;
  std::vector<SceneLoad> loads;
};

}  // namespace corvane::testing
