/*
 * Turns a press on the start button into a run: the press stores the booster, a routine waits for
 * the closing transition, and StartWanted hands over the wanted and loads the game scene.
 * StartWanted is static, so a run can also start without a button, booster or transition. Failures
 * to store the booster or the wanted are logged and do not stop the run.
 */
#include "campaign/play_button.h"

#include <exception>

#include "campaign/chapter_controller.h"
#include "campaign/wanted_type_save_controller.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/booster_stock.h"
#include "foundation/store/store_keys.h"

namespace corvane {

void PlayButton::OnClick() {
  if (InputController* input = Find<InputController>(engine())) {
    // The lock of 1.4 s outlasts the 0.1 + 1.0 s that TransitionToGame waits before the scene
    // load.
    input->LockInputFor(kClickLockSeconds);
  }
  // The tutorial run carries QuickDraw whatever booster was selected.
  if (wanted_type == WantedType::TutorialThree) booster_type = BoosterType::QuickDraw;
  const ChapterController* chapters = Find<ChapterController>(engine());
  const ChapterType chapter =
      chapters != nullptr ? chapters->GetActiveChapter() : ChapterType::None;
  try {
    if (booster_type != BoosterType::None) {
      // Saved before the stock is touched, so a save that throws uses up no booster.
      GetBoosterDataSerializer(engine()).Save(BoosterWantedSave{booster_type, kBoosterUses});
      if (BoosterStock* stock = Find<BoosterStock>(engine())) stock->ConsumeBooster(booster_type);
      if (auto* reporter = Find<AnalyticsReporterInterface>(engine())) {
        reporter->AddBoosterUsed();
      }
    } else {
      // Overwrites the previous run's record, which would otherwise carry its booster into this
      // run.
      GetBoosterDataSerializer(engine()).Save(BoosterWantedSave{BoosterType::None, 0});
    }
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the run's booster: ") + error.what());
  }
  StartRoutine(TransitionToGame(chapter));
}

engine::Routine PlayButton::TransitionToGame(ChapterType chapter) {
  co_await engine::WaitForSeconds{0.1};
  if (SliceTransitionController* transition = slice_transition.get()) {
    transition->PlayIntoTransitionGame();
  }
  co_await engine::WaitForSeconds{1.0};
  // Reads wanted_type after the waits, so the value at this moment decides the run.
  StartWanted(engine(), chapter, wanted_type);
}

void PlayButton::StartWanted(engine::Engine& engine, ChapterType, WantedType wanted_type) {
  // With None nothing is handed over, but the preferences are still cleared and the scene still
  // loads.
  if (wanted_type != WantedType::None) {
    try {
      WantedTypeSaveController::SetType(engine, wanted_type);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not hand the wanted over to the run: ") + error.what());
    }
    LastPlayedSerializer::GetLastWantedSerializer<WantedType>(engine).SaveInBackground(wanted_type);
  }
  // Sacks still stored are owed (their grant could not be written, or a run ended without its
  // loot scene): they stay, and the next loot scene grants them with this run's.
  engine.platform().preferences().DeleteAll();
  engine.LoadScene(kGameScene);
}

}  // namespace corvane
