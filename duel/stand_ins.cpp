/*
 * Plays the part of the run and of the onboarding around a duel, so that the duel has something to
 * report to. The run takes its enemy bundle in Awake, keeps the player's hearts in the
 * preferences, records each outcome, and on leaving wipes that state and loads another scene. The
 * onboarding routines finish without waiting.
 */
#include "duel/stand_ins.h"

#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/turn/encounter_controller.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"

namespace corvane {

void FixedWantedRun::Awake() {
  // Keeps the run alive across scene loads, such as the reload in DoPlayerRevive. EndRunToMap
  // therefore has to destroy it explicitly.
  engine().DontDestroyOnLoad(game_object());
  // A bundle given in the settings wins, and the content file is then not read at all.
  if (settings_.bundle) {
    bundle_ = *settings_.bundle;
    return;
  }
  const std::string path = engine().platform().assets_folder() + "/" + EnemyContent::kFileName;
  const EnemyContent content = LoadEnemyContent(path);
  const EnemyBundle* bundle = content.FindBundle(settings_.wanted);
  if (bundle == nullptr) {
    throw engine::ContentError(path, "/bundles",
                               "has no bundle for the wanted \"" + settings_.wanted + "\"");
  }
  // Copied, because content is local and gone when Awake returns.
  bundle_ = *bundle;
}

int FixedWantedRun::LoadPlayerHealth() const {
  return engine().platform().preferences().GetInt(kPlayerHealthPref, settings_.player_hearts);
}

void FixedWantedRun::SavePlayerHealth(int health) {
  engine().platform().preferences().SetInt(kPlayerHealthPref, health);
}

void FixedWantedRun::DoPlayerWinPreReward(const std::string&, EnemyType) {}

// Win and loss both pass through here. The outcome is recorded before the player side is told, and
// a missing controller or player only skips that notice.
void FixedWantedRun::EndEncounter(bool win) {
  ++encounter_ends_;
  outcome_ = win ? Outcome::Won : Outcome::Lost;
  if (EncounterController* controller = EncounterController::GetInstance()) {
    if (EncounterPlayer* player = controller->player.get()) player->OnEncounterEnd(win);
  }
}

void FixedWantedRun::DoPlayerWin() { EndEncounter(true); }

void FixedWantedRun::DoPlayerDeath(bool use_encounter_end_delay) {
  death_with_delay_ = use_encounter_end_delay;
  EndEncounter(false);
}

void FixedWantedRun::DoPlayerRevive() {
  ++revives_;
  outcome_ = Outcome::Revived;
  if (engine().HasScene("game_scene")) engine().LoadScene("game_scene");
}

void FixedWantedRun::GoToMapScene(bool use_encounter_end_delay) {
  outcome_ = Outcome::Left;
  StartRoutine(EndRunToMap(use_encounter_end_delay));
}

engine::Routine FixedWantedRun::EndRunToMap(bool use_encounter_end_delay) {
  if (use_encounter_end_delay) {
    // Input stays locked for exactly as long as the wait below.
    if (InputController* input = InputController::Find(engine())) {
      input->LockInputFor(static_cast<float>(kEncounterEndDelaySeconds));
    }
    co_await engine::WaitForSeconds{kEncounterEndDelaySeconds};
  }
  // Clears all preferences, the saved hearts among them, so the next LoadPlayerHealth falls back
  // to settings_.player_hearts.
  engine().platform().preferences().DeleteAll();
  engine().Destroy(game_object());
  if (engine().HasScene(kMapScene)) {
    engine().LoadScene(kMapScene);
  } else if (engine().HasScene("game_scene")) {
    engine().LoadScene("game_scene");
  }
}

// The bare co_return is what makes this a coroutine; it completes at once, and a caller awaiting
// it goes straight on.
engine::Routine ScriptedEnemyOnboarding::OnEncounterIntro(const std::string&, int) { co_return; }
engine::Routine ScriptedEnemyOnboarding::OnEncounterIntroAfterActionUnlock(const std::string&,
                                                                          int) {
  co_return;
}
engine::Routine ScriptedEnemyOnboarding::OnProcessTurnEnd(const std::string&, int, int) {
  co_return;
}
engine::Routine ScriptedEnemyOnboarding::OnEncounterWin(const std::string&, int) { co_return; }

}  // namespace corvane
