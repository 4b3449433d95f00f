#pragma once

#include <optional>

#include "campaign/campaign_types.h"
#include "duel/rules/run_records.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/slice_transition_controller.h"

namespace corvane {

// The level popup's start button: it stores the booster carried into the run, takes it from the
// stock, plays the map's closing transition and starts the run.
class PlayButton : public CustomButton {
 public:
  static constexpr int kBoosterUses = 3;
  static constexpr float kClickLockSeconds = 1.4f;

  WantedType wanted_type = WantedType::None;
  BoosterType booster_type = BoosterType::None;
  engine::Ref<SliceTransitionController> slice_transition;

  void SetSelectedWanted(WantedType wanted) { wanted_type = wanted; }
  void SetSelectedBooster(BoosterType booster) { booster_type = booster; }
  void OnClick() override;

  // Starts a run of the wanted: the hand-over file and "last_played_wanted", no sacks left from
  // an earlier run, the run's scratch wiped, then "game_scene". The chapter is not used.
  static void StartWanted(engine::Engine& engine, ChapterType chapter_type, WantedType wanted_type);
  // The booster carried through the current run ("booster_data").
  static DataSerializer<std::optional<BoosterWantedSave>> GetBoosterDataSerializer(
      engine::Engine& engine) {
    return BoosterDataSerializer(engine);
  }

 private:
  engine::Routine TransitionToGame(ChapterType chapter);
};

}  // namespace corvane
