#pragma once

#include <functional>
#include <optional>

#include "duel/duel_collaborators.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/presentation/resource_sorting_group_controller.h"
#include "foundation/store/data_serializer.h"
#include "foundation/wired.h"

namespace corvane {

class ActionSpeachBubble;
class BulletModeButton;
class CustomButton;
class EncounterSliderIndication;

inline constexpr const char* kBulletModeScoreKey = "bullet_mode_score";

// The boss-win tap race: five seconds of tapping from the first tap, the best count kept on the
// device. It runs when its object is shown; the duel waits while it is active. It pays nothing.
class BulletMode : public engine::Component, public BulletModeInterface {
 public:
  static constexpr double kRaceMs = 5000;

  bool is_win = true;
  engine::Ref<BulletModeButton> button;
  engine::Ref<BulletModeButton> exit_button;
  // The info panel, put away while the bonus runs.
  engine::Ref<engine::GameObject> trait_display;
  engine::Ref<engine::UIText> text;
  engine::Ref<engine::UIText> best_score_text;
  engine::Ref<ActionSpeachBubble> enemy_speach_bubble;
  Wired<WantedControllerInterface> wanted_controller;
  Wired<EncounterButtonControllerInterface> button_encounter_controller;
  int click_counter = 0;
  int best_score = 0;
  bool is_active = false;
  bool started = false;
  bool clean_ui = true;
  // The time bar; its horizontal scale shrinks to nothing over the race.
  engine::Ref<engine::GameObject> visual_timer;
  engine::Ref<EncounterSliderIndication> slider_indication;
  engine::Ref<EncounterSliderIndication> slider_indication_top;
  engine::Ref<engine::GameObject> bottom_title;
  engine::Ref<AudioController> audio_controller;
  engine::Ref<ResourceSortingGroupController> resource_sorting_group_controller;
  Wired<OnboardingControllerInterface> onboarding_controller;
  // Inactive templates, copied at (0, 4, 0).
  engine::Ref<engine::GameObject> new_best_explotion;
  engine::Ref<engine::GameObject> new_best_burst;

  // The show hook.
  void OnEnable() override;
  void OnDisable() override;

  // Shows the bonus's object when it is hidden (its show hook comes back here), else starts the
  // bonus routine.
  void Activate() override;
  bool IsActive() const override { return is_active; }
  bool Started() const override { return started; }

  void OnClick(CustomButton& clicked);
  int GetValue() const { return click_counter; }
  static DataSerializer<int> GetBestScoreSerializer(engine::Engine& engine) {
    return DataSerializer<int>(engine, kBulletModeScoreKey);
  }

 protected:
  virtual void FindCollaborators();
  void HideEnemyGroups();
  void Listen(CustomButton& clicked_button, std::function<void(CustomButton&)> handler);
  void StopListening();
  void SpawnAt(const engine::Ref<engine::GameObject>& effect, engine::Vec3 position);

  bool routine_started_ = false;

 private:
  engine::Routine TapRace();
  void SetBestText(int best);

  TimeInterpolator race_timer_{kRaceMs};
  bool race_timed_ = false;
  engine::Ref<CustomButton> listened_;
  std::optional<engine::Event<CustomButton&>::Id> listener_;
};

}  // namespace corvane
