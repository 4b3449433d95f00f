#pragma once

#include <optional>
#include <string>
#include <vector>

#include "duel/enemy/encounter_enemy.h"
#include "duel/game_scene.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/screen/encounter_action_button.h"
#include "tests/duel/run_doubles.h"
#include "duel/turn/encounter_controller.h"
#include "duel/turn/game_over_controller.h"
#include "engine/presentation/camera.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/stat_tracker.h"
#include "tests/duel/duel_doubles.h"
#include "tests/support/test_support.h"

namespace corvane::testing {

// A test enemy template: a plain Worm unless a test says otherwise.
inline EnemyConfig TestEnemy(std::string id, EnemyType type = EnemyType::Worm,
                             EnemyBehaviorName behavior = EnemyBehaviorName::Balanced,
                             int chance_to_spacial = 0) {
  EnemyConfig config;
  config.id = std::move(id);
  config.type = type;
  config.enemy_behavior_name = behavior;
  config.chance_to_spacial = chance_to_spacial;
  return config;
}

inline EnemyBundle TestBundle(std::vector<EnemyConfig> enemies, EnemyConfig boss,
                              bool random_order = false) {
  EnemyBundle bundle;
  bundle.wanted = "BanjoOne";
  bundle.is_random_order = random_order;
  bundle.enemylist = std::move(enemies);
  bundle.enemy_boss = std::move(boss);
  return bundle;
}

// The duel scene's settings, with the run and the scripted enemy that stand for the campaign.
struct DuelSceneSettings : GameSceneSettings {
  FakeRun::Settings run;
  // The enemy's actions turn by turn, through scripted onboarding; none: the enemy's AI.
  std::optional<std::vector<EncounterAction>> scripted_enemy_actions;
};

// Registers "game_scene" with the run and the scripted onboarding made before the duel wakes; the
// run is made once and kept, as the campaign's is.
inline void RegisterDuelScene(engine::Engine& engine, const DuelSceneSettings& settings) {
  const auto content = std::make_shared<const DuelContent>(
      LoadDuelContent(engine.platform().assets_folder()));
  engine.RegisterScene(kGameScene, [settings, content](engine::Engine& live) {
    if (Find<FakeRun>(live) == nullptr) CreateManager<FakeRun>(live, settings.run);
    if (settings.scripted_enemy_actions) {
      CreateManager<ScriptedOnboarding>(live, *settings.scripted_enemy_actions);
    }
    BuildGameScene(live, *content, settings);
  });
}

// A headless duel in the real "game_scene", driven frame by frame. Frames are long (0.1 s) so
// that a duel takes a few hundred frames.
class DuelTest : public HeadlessTest {
 protected:
  DuelTest() {
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    AddPersistent<RecordingAnalytics>();
    AddPersistent<HeldAds>();
    settings.run.bundle =
        TestBundle({TestEnemy("first"), TestEnemy("second")},
                   TestEnemy("boss", EnemyType::Worm, EnemyBehaviorName::Balanced));
  }

  void SaveBooster(BoosterType type, int uses) {
    BoosterDataSerializer(engine()).Save(BoosterWantedSave{type, uses});
  }

  // Builds the scene and plays the intro up to the first press.
  void StartDuel() {
    RegisterDuelScene(engine(), settings);
    engine().LoadSceneNow(kGameScene);
    WaitForPress();
  }

  // Runs frames until the duel waits for a press or has ended; false when neither came.
  bool WaitForPress() {
    return engine().RunUntil(
        [this] {
          const EncounterController* live = Find<EncounterController>(engine());
          return live != nullptr && (live->IsWaitingForPress() || live->IsEncounterEnded());
        },
        2000);
  }

  EncounterController& controller() { return *Find<EncounterController>(engine()); }
  EncounterPlayer& player() { return *controller().player; }
  EncounterEnemy& enemy() { return *controller().enemy; }
  FakeRun& run() { return *Find<FakeRun>(engine()); }
  template <class T>
  void AddPersistent() {
    engine().DontDestroyOnLoad(CreateManager<T>(engine()).game_object());
  }
  RecordingAnalytics& analytics() { return *Find<RecordingAnalytics>(engine()); }
  HeldAds& ads() { return *Find<HeldAds>(engine()); }
  EncounterActionButton& button(const char* name) {
    return *engine().Find(name)->GetComponent<EncounterActionButton>();
  }
  // A click on the button; true when it started a turn.
  bool Press(const char* name) { return PressActionButton(button(name)); }
  EncounterActionButton& ButtonFor(EncounterAction action) {
    switch (action) {
      case EncounterAction::Shoot:
        return button("ShootButton");
      case EncounterAction::Load:
        return button("LoadButton");
      case EncounterAction::Shield:
        return button("ShieldButton");
      default:
        return button("BoosterButton");
    }
  }
  GameOverController& game_over() {
    return *engine()
                .Find(GameOverController::kObjectName, true)
                ->GetComponent<GameOverController>();
  }

  // A click of the scripted mouse on the object's place: down in the next frame, up in the one
  // after, both run.
  void Click(const char* name) {
    const engine::Vec3 at = engine().Find(name)->world_position();
    const engine::Vec2 screen = engine::Camera::main(engine())->WorldToScreen(at.xy());
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().MouseDown(frame, screen);
    script().MouseUp(frame + 1, screen);
    RunFrames(2);
  }

  // Presses the action's button and plays the turn out; false when the press was ignored.
  bool PlayTurn(EncounterAction action) {
    if (!PressActionButton(ButtonFor(action))) return false;
    WaitForPress();
    return true;
  }
  void PlayTurns(const std::vector<EncounterAction>& actions) {
    for (const EncounterAction action : actions) {
      ASSERT_TRUE(PlayTurn(action)) << "press of " << EncounterActionName(action) << " ignored";
    }
  }
  // Lets the loss reach the game-over screen's buttons.
  void WaitForGameOverButtons() {
    engine().RunUntil(
        [this] {
          engine::GameObject* home = engine().Find("HomeButton");
          return home != nullptr && home->active_in_hierarchy();
        },
        200);
  }

  float Stat(StatType type) { return Find<StatTracker>(engine())->GetValue(type); }

  DuelSceneSettings settings;
};

}  // namespace corvane::testing
