/*
 * Steps a run through its encounters and turns each outcome into saved progress and a scene
 * change. Awake claims the run and loads the chosen wanted; from then on stage picks
 * encounter_config. A win goes through DoPlayerWinPreReward, which reads the stage just won, and
 * then DoPlayerWin, which moves to the next one, so the two must be called in that order. Scene
 * changes go through Transition, whose cleanup flag decides whether this object and the stored
 * preferences outlive the load.
 */
#include "campaign/wanted_controller.h"

#include <algorithm>
#include <exception>

#include "campaign/chapter_data_provider.h"
#include "campaign/play_button.h"
#include "campaign/wanted_data_provider.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/interstitial_ads.h"
#include "foundation/interfaces/run_loot_sacks.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/managers.h"
#include "foundation/ui/slice_transition_controller.h"

namespace corvane {
namespace {

const EnemyBundle& EmptyBundle() {
  static const EnemyBundle empty;
  return empty;
}

}  // namespace


// wanted_type and the provider are set before Config() is called, since it looks the wanted up by
// both. An online run skips the configuration checks and leaves encounter_config empty.
void WantedController::Awake() {
  // A later stage's copy leaves the run to the controller that began it.
  if (!ClaimSingleInstance(*this)) return;
  // Reached only by the copy that claimed the run: a later copy has returned above, so its Awake
  // cannot wipe the hearts and the revive flag stored for a run in progress.
  engine().platform().preferences().DeleteAll();
  FindSides();
  // The listener holds a Ref and not a bare this, so a load that finds the controller gone does
  // nothing.
  const engine::Ref<WantedController> self(this);
  scene_listener_ = engine().scene_loaded_event.Add([self](const std::string& scene) {
    if (WantedController* live = self.get(); live != nullptr && scene == kGameScene) {
      live->FindSides();
    }
  });
  wanted_type = WantedTypeSaveController::GetWantedType(engine());
  wanted_data_provider_ = Find<WantedDataProvider>(engine());
  progression_.emplace(engine(), wanted_type);
  if (!IsOnline()) {
    const WantedConfig* config = Config();
    if (config == nullptr) {
      EndWithError("the current chapter has no wanted " + std::string(WantedTypeName(wanted_type)));
    } else if (config->wanted_encounters.empty()) {
      EndWithError("the wanted " + std::string(WantedTypeName(wanted_type)) + " has no encounters");
    } else {
      UpdateEncounterConfig();
    }
  }
  if (wanted_type == WantedType::TutorialThree) {
    try {
      PlayButton::GetBoosterDataSerializer(engine()).SaveInBackground(
          BoosterWantedSave{BoosterType::FullClip, 3});
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not give the tutorial its booster: ") + error.what());
    }
  }
}

void WantedController::OnDestroy() {
  if (scene_listener_) engine().scene_loaded_event.Remove(*scene_listener_);
}

void WantedController::FindSides() {
  engine::GameObject* player = engine().Find(EncounterPlayer::kObjectName);
  engine::GameObject* enemy = engine().Find(EncounterEnemy::kObjectName);
  player_ = player != nullptr ? player->GetComponent<EncounterPlayer>() : nullptr;
  enemy_ = enemy != nullptr ? enemy->GetComponent<EncounterEnemy>() : nullptr;
}

const WantedConfig* WantedController::Config() const {
  const WantedDataProvider* provider = wanted_data_provider_.get();
  return provider != nullptr ? provider->GetWantedConfig(wanted_type) : nullptr;
}

// Clearing can_play_ tells DoPlayerWin and DoPlayerExitMerchant that the way to the map has
// already begun, so they do not start a second transition. The map is requested without the
// end-of-encounter delay.
void WantedController::EndWithError(const std::string& problem) {
  can_play_ = false;
  encounter_config.reset();
  engine::Log::Error("The run cannot go on: " + problem + "; back to the map");
  GoToMapScene(false);
}

// Stages count from 1 and the list from 0: with 5 encounters, stage 1 reads index 0, stage 5 reads
// index 4 and stage 6 ends the run with an error. A missing configuration gives a count of 0, so
// any stage is rejected before config is dereferenced.
void WantedController::UpdateEncounterConfig() {
  if (IsOnline()) return;
  const WantedConfig* config = Config();
  const int count = config != nullptr ? static_cast<int>(config->wanted_encounters.size()) : 0;
  if (stage < 1 || stage > count) {
    EndWithError("stage " + std::to_string(stage) + " of " +
                 std::string(WantedTypeName(wanted_type)) + " is past its " +
                 std::to_string(count) + " encounters");
    return;
  }
  encounter_config = config->wanted_encounters[static_cast<std::size_t>(stage - 1)];
}

std::string WantedController::GetWantedType() const {
  return std::string(WantedTypeName(GetWantedTypeValue()));
}

ChapterType WantedController::GetChapterTypeValue() const {
  const WantedDataProvider* provider = wanted_data_provider_.get();
  return provider != nullptr ? provider->GetChapterType() : ChapterType::None;
}

std::string WantedController::GetChapterType() const {
  return std::string(ChapterTypeName(GetChapterTypeValue()));
}

int WantedController::GetWantedEncounterCount() const {
  const WantedConfig* config = Config();
  return config != nullptr ? static_cast<int>(config->wanted_encounters.size()) : 0;
}

std::vector<EncounterType> WantedController::GetWantedEncounters() const {
  std::vector<EncounterType> types;
  if (const WantedConfig* config = Config()) {
    for (const WantedEncounterConfig& encounter : config->wanted_encounters) {
      types.push_back(encounter.type);
    }
  }
  return types;
}

int WantedController::GetOnlyEnemiesCount() const {
  if (IsOnline()) return 1;
  const WantedConfig* config = Config();
  return config != nullptr ? config->GetOnlyEnemiesCount() : 0;
}

// The last encounter is the boss: with 5 encounters, only stage 5 answers true. Online runs never
// do.
bool WantedController::IsBossBattle() const {
  return !IsOnline() && can_play_ && stage == GetWantedEncounterCount();
}

bool WantedController::IsSpecificBossBattle() const {
  return IsBossBattle() && WantedProgression::SpecialBossBattles().contains(wanted_type);
}

bool WantedController::IsMerchant() const {
  return engine().active_scene() == kGameShopScene;
}

// A configured amount of 0 or less is raised to 1. Online runs, and runs whose encounter_config
// was cleared, get kOnlineEnemyHearts, which is 3.
int WantedController::GetEnemyHpForCurrentStage() const {
  if (IsOnline()) return kOnlineEnemyHearts;
  return encounter_config ? std::max(encounter_config->enemy_hp_amount, 1) : kOnlineEnemyHearts;
}

float WantedController::GetFavorThePlayerPct() const {
  if (IsOnline()) return 0;
  const WantedConfig* config = Config();
  return config != nullptr ? static_cast<float>(config->favor_player_pct) : 0.0f;
}

// The enemy, order and boss queries below read through this, so the online, configured or empty
// bundle is chosen in one place.
const EnemyBundle& WantedController::GetWantedEnemyBundle() const {
  if (IsOnline()) return multiplayer_enemy_bundle;
  const WantedConfig* config = Config();
  return config != nullptr ? config->enemy_bundle : EmptyBundle();
}

const std::vector<EnemyConfig>& WantedController::GetWantedEnemies() const {
  return GetWantedEnemyBundle().GetEnemyList();
}

bool WantedController::GetWantedEnemiesIsRandomOrder() const {
  return GetWantedEnemyBundle().isRandomOrder();
}

const EnemyConfig& WantedController::GetWantedBoss() const {
  return GetWantedEnemyBundle().GetBoss();
}

// Stored hearts win over the fallback. Before the first save that fallback is the player's
// maximum, at least 1, or 3 when no player is found.
int WantedController::LoadPlayerHealth() const {
  int fallback = kDefaultPlayerHearts;
  if (const EncounterPlayer* player = player_.get(); player != nullptr && player->health) {
    fallback = std::max(player->health->GetMaxHealth(), 1);
  }
  return engine().platform().preferences().GetInt(kPlayerHealthPref, fallback);
}

void WantedController::SavePlayerHealth(int health) {
  engine().platform().preferences().SetInt(kPlayerHealthPref, health);
}

bool WantedController::HasStoredSacks() const {
  const RunLootSacks* sacks = Find<RunLootSacks>(engine());
  return sacks != nullptr && sacks->HasStoredSacks();
}

void WantedController::PostWantedDone(const nlohmann::ordered_json& payload) {
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage("WantedDone", payload, false);
  }
}

// Must run before DoPlayerWin raises the stage: with 5 encounters, the win at stage 5 completes
// the wanted here. A chapter name that does not parse becomes None, which still counts the
// defeated enemy but raises no chapter counter.
void WantedController::DoPlayerWinPreReward(const std::string& chapter, EnemyType enemy_type) {
  const EncounterPlayer* player = player_.get();
  const BoosterType booster = player != nullptr ? player->GetActiveBooster() : BoosterType::None;
  PostWantedDone({{"booster_type", std::string(BoosterTypeName(booster))},
                  {"is_win", true},
                  {"stage", stage},
                  {"wanted", GetWantedType()}});
  const ChapterType chapter_type = ParseChapterType(chapter).value_or(ChapterType::None);
  progression_->DefeatEnemyStatRaise(chapter_type, enemy_type);
  if (stage == GetWantedEncounterCount()) progression_->OnWantedDonePreReward();
}

void WantedController::DoPlayerWin() {
  if (EncounterPlayer* player = player_.get()) player->OnEncounterEnd(true);
  if (stage >= GetWantedEncounterCount()) {
    OnWantedDone();
    return;
  }
  // Add comes before OnEncounterDone, which reads the hearts to store; the other way round, the
  // gain would miss the save.
  if (EncounterPlayer* player = player_.get(); player != nullptr && player->health) {
    player->health->Add();
  }
  OnEncounterDone(true);
  // OnEncounterDone may have found no next encounter and already headed for the map.
  if (!can_play_) return;
  // encounter_config now describes the next stage, so this asks whether a merchant comes next, not
  // what was just won.
  if (encounter_config && encounter_config->type == EncounterType::Merchant) {
    GoToMerchant();
  } else {
    EncounterEndTransition(kGameScene, false, true);
  }
}

void WantedController::OnWantedDone() {
  if (HasStoredSacks()) {
    GoToLootModeScene();
  } else {
    GoToMapScene(true);
  }
}

// The stage goes up first because UpdateEncounterConfig reads it. Saving without a live player
// stores 3 hearts; DoPlayerExitMerchant passes false, which leaves the stored hearts as they are.
void WantedController::OnEncounterDone(bool save_hp) {
  ++stage;
  UpdateEncounterConfig();
  if (save_hp) {
    const EncounterPlayer* player = player_.get();
    SavePlayerHealth(player != nullptr ? player->GetHearts() : kDefaultPlayerHearts);
  }
  if (auto* unlocks =
          Find<UnlockTrackerInterface>(engine())) {
    unlocks->EvaluateAll();
  }
}

void WantedController::DoPlayerDeath(bool use_encounter_end_delay) {
  if (InputController* input = Find<InputController>(engine())) input->LockInputFor(1.0f);
  EncounterPlayer* player = player_.get();
  if (player != nullptr) player->OnEncounterEnd(false);
  // Read before the transition starts, because its cleanup deletes the preferences that hold this
  // flag.
  const bool used_revive = engine().platform().preferences().GetInt(kHasRevivedPref, 0) == 1;
  PostWantedDone(
      {{"player_used_revive", used_revive},
       {"booster_type", std::string(BoosterTypeName(player != nullptr ? player->GetActiveBooster()
                                                                      : BoosterType::None))},
       {"booster_uses_left", player != nullptr ? player->GetBoosterUses() : 0},
       {"is_win", false},
       {"stage", stage},
       {"wanted", GetWantedType()}});
  if (HasStoredSacks()) {
    GoToLootModeScene();
  } else {
    GoToMapScene(use_encounter_end_delay);
  }
}

void WantedController::DoPlayerExitMerchant() {
  OnEncounterDone(false);
  if (!can_play_) return;
  EncounterEndTransition(kGameScene, false, true);
}

// Loads the game scene again with no cleanup and no stage change, so the same encounter is
// replayed and the stored preferences remain.
void WantedController::DoPlayerRevive() {
  EncounterEndTransition(kGameScene, false, false);
}

void WantedController::GoToMapScene(bool use_encounter_end_delay) {
  EncounterEndTransition(kMapScene, true, use_encounter_end_delay);
}

void WantedController::GoToLootModeScene() {
  EncounterEndTransition(kLootHorseScene, true, true);
}

void WantedController::GoToMerchant() {
  EncounterEndTransition(kGameShopScene, false, true);
}

void WantedController::GoToUnlockReceivedScene(bool use_encounter_end_delay) {
  EncounterEndTransition(kUnlockReceiveScene, true, use_encounter_end_delay);
}

engine::RoutineHandle WantedController::EncounterEndTransition(std::string scene_name, bool cleanup,
                                                               bool use_encounter_end_delay) {
  return StartRoutine(Transition(std::move(scene_name), cleanup, use_encounter_end_delay));
}

// A coroutine, so scene_name is taken by value: it must outlive the waits.
engine::Routine WantedController::Transition(std::string scene_name, bool cleanup,
                                             bool use_encounter_end_delay) {
  InputController* input = Find<InputController>(engine());
  engine::GameObject* transition_object = engine().Find(SliceTransitionController::kObjectName);
  const engine::Ref<SliceTransitionController> transition(
      transition_object != nullptr ? transition_object->GetComponent<SliceTransitionController>()
                                   : nullptr);
  // Leaving the shop takes a fixed 0.3 seconds whatever the flag says; elsewhere the flag selects
  // delay_seconds_on_encounter_end, 3 by default. Input is locked for as long as the wait.
  if (engine().active_scene() == kGameShopScene) {
    if (input != nullptr) input->LockInputFor(0.3f);
    co_await engine::WaitForSeconds{0.3};
  } else if (use_encounter_end_delay) {
    if (input != nullptr) input->LockInputFor(delay_seconds_on_encounter_end);
    co_await engine::WaitForSeconds{delay_seconds_on_encounter_end};
  }
  // Half a second lets the slice transition play before the load; without its object this pause is
  // skipped.
  if (SliceTransitionController* slice = transition.get()) {
    if (scene_name == kGameShopScene) {
      slice->ShowMask(true, true);
    } else {
      slice->ShowMask(scene_name == kGameScene, false);
    }
    slice->PlayIntoTransition(true);
    co_await engine::WaitForSeconds{0.5};
  }
  // No ad is asked for until the Banjo wanted VivorIvu is complete, nor when the provider is
  // absent.
  const WantedDataProvider* provider = Find<WantedDataProvider>(engine());
  if (provider != nullptr &&
      provider->IsArbitraryWantedComplete(ChapterType::Banjo, WantedType::VivorIvu)) {
    if (auto* ads = Find<InterstitialAds>(engine())) {
      ads->ShowIntersitialIfAvailable();
    }
  }
  // Ends the run: the hearts and the revive flag go, and so does this object, so the next run's
  // controller starts at stage 1. Without cleanup the same controller goes on with its stage in
  // the next scene.
  if (cleanup) {
    engine().platform().preferences().DeleteAll();
    engine().Destroy(game_object());
  }
  if (!engine().HasScene(scene_name)) {
    engine::Log::Error("There is no scene \"" + scene_name + "\"; the run goes to the map");
    scene_name = kMapScene;
  }
  engine().LoadScene(scene_name);
}

}  // namespace corvane
