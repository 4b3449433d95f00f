/*
 * Moves the player forward through an ordered list of lesson stages and answers, from the place in
 * that list, which lessons are over. Awake restores the stage and the per-stage flags from two
 * separate stores; after that SetStage makes each ordinary move and writes both, while
 * AdvanceStageFrom only looks up the next stage for it. The tutorial duel's trait, script and
 * button answers depend on the wanted, stage and turn passed in, not on the stored lesson stage.
 * The skip button jumps to the end, opens the Banjo content and loads the map.
 */
#include "campaign/onboarding_controller.h"

#include <algorithm>

#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/play_button.h"
#include "campaign/wanted_data_provider.h"
#include "campaign/wanted_progression.h"
#include "engine/log.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/data_serializer.h"

namespace corvane {
namespace {

DataSerializer<OnboardingStage> StageStore(engine::Engine& engine) {
  return DataSerializer<OnboardingStage>(engine, kOnboardingStageKey);
}

DataSerializer<nlohmann::json> StageFlagsStore(engine::Engine& engine) {
  return DataSerializer<nlohmann::json>(engine, kOnboardingStagesKey);
}

bool IsTutorialThree(const std::string& wanted) {
  return wanted == WantedTypeName(WantedType::TutorialThree);
}

constexpr std::array<EncounterAction, 5> kBoosterActions{
    EncounterAction::BoosterEmergencyReload, EncounterAction::BoosterQuickDraw,
    EncounterAction::BoosterFullClip, EncounterAction::BoosterMedKit,
    EncounterAction::BoosterDeflect};

}  // namespace

// Stages are compared by their index here, from FirstWanted at 0 to Done at 7, so reordering
// entries changes which lessons count as over.
std::vector<OnboardingStageConfig> OnboardingController::DefaultSequence() {
  std::vector<OnboardingStageConfig> sequence;
  for (const OnboardingStage stage :
       {OnboardingStage::FirstWanted, OnboardingStage::Shield, OnboardingStage::Load,
        OnboardingStage::Shoot, OnboardingStage::Booster,
        OnboardingStage::CollectingWhistleLootMode, OnboardingStage::ShowTrait,
        OnboardingStage::Done}) {
    sequence.push_back({stage, false});
  }
  return sequence;
}

void OnboardingController::Awake() {
  // A second controller that cannot claim the single instance stops before it reads the stores.
  if (!ClaimSingleInstance(*this)) return;
  nlohmann::json flags = LoadObjectOrDefault(StageFlagsStore(engine()));
  stage_flags_ = flags.is_object() ? std::move(flags) : nlohmann::json::object();
  for (OnboardingStageConfig& config : onboarding_sequence) {
    // A done flag from the scene data stands. Stored flags can only add to it, and a missing or
    // non-boolean one counts as not done.
    if (config.done) continue;
    const auto flag = stage_flags_.find(OnboardingStageKey(config.stage));
    config.done = flag != stage_flags_.end() && flag->is_boolean() && flag->get<bool>();
  }
  // A stage set by the scene data wins over the stored one. With neither, the player starts at
  // FirstWanted, which is reported here because no SetStage call leads into it.
  if (current_stage == OnboardingStage::None) {
    current_stage = StageStore(engine()).LoadOrDefault();
    if (current_stage == OnboardingStage::None) {
      current_stage = OnboardingStage::FirstWanted;
      PostStageReached(current_stage);
    }
  }
}

// If a stage is listed twice, its first entry counts; -1 means it is not in the sequence.
int OnboardingController::Position(OnboardingStage stage) const {
  for (std::size_t i = 0; i < onboarding_sequence.size(); ++i) {
    if (onboarding_sequence[i].stage == stage) return static_cast<int>(i);
  }
  return -1;
}

void OnboardingController::Post(const char* event, const nlohmann::ordered_json& payload) {
  // Without an analytics object the event is dropped and the stage change goes on.
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage(event, payload, false);
  }
}

void OnboardingController::PostStageReached(OnboardingStage stage) {
  Post("OnboardingStageReached", {{"onboarding_stage", std::string(OnboardingStageName(stage))}});
}

void OnboardingController::MarkDone(OnboardingStage stage) {
  for (OnboardingStageConfig& config : onboarding_sequence) {
    if (config.stage == stage) config.done = true;
  }
  stage_flags_[OnboardingStageKey(stage)] = true;
  StageFlagsStore(engine()).SaveInBackground(stage_flags_);
}

void OnboardingController::SetStage(OnboardingStage stage) {
  // Done is final for this method, so a late lesson cannot reopen the onboarding.
  if (current_stage == OnboardingStage::Done) return;
  const int from = Position(current_stage);
  if (from < 0) {
    engine::Log::Error("Onboarding: the current stage " +
                       std::string(OnboardingStageName(current_stage)) +
                       " is not in the sequence; the move to " +
                       std::string(OnboardingStageName(stage)) + " is dropped");
    return;
  }
  // Drops a move backwards, and also a target outside the sequence, whose position is -1.
  if (Position(stage) < from) return;
  PostStageReached(stage);
  // Must run before current_stage changes, or the new stage would get the flag. Stages jumped over
  // get none: a move from Shield (1) to Shoot (3) flags Shield but not Load, though
  // IsStageComplete(Load) is then true because 2 < 3.
  MarkDone(current_stage);
  current_stage = stage;
  StageStore(engine()).SaveInBackground(current_stage);
}

// The target follows the given stage, not the current one, so a late call cannot pull the player
// back: from Shield (1) it is Load (2), which SetStage drops when the player is already at Booster
// (4).
void OnboardingController::AdvanceStageFrom(OnboardingStage stage) {
  const int from = Position(stage);
  // The last entry has no successor: with eight stages, Done at 7 gives 7 + 1 >= 8.
  if (from < 0 || static_cast<std::size_t>(from) + 1 >= onboarding_sequence.size()) {
    engine::Log::Error("Onboarding: " + std::string(OnboardingStageName(stage)) +
                       (from < 0 ? " is not in the sequence" : " ends the sequence") +
                       "; the stage stays " + std::string(OnboardingStageName(current_stage)));
    return;
  }
  SetStage(onboarding_sequence[static_cast<std::size_t>(from) + 1].stage);
}

void OnboardingController::SetOnboardingDone() {
  for (OnboardingStageConfig& config : onboarding_sequence) {
    config.done = true;
    stage_flags_[OnboardingStageKey(config.stage)] = true;
  }
  StageFlagsStore(engine()).SaveInBackground(stage_flags_);
  current_stage = OnboardingStage::Done;
  // The stage is already Done in memory, so a failed write is logged and the rest of this session
  // still counts as finished.
  try {
    StageStore(engine()).Save(current_stage);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the end of the onboarding: ") + error.what());
  }
}

void OnboardingController::ResetStages() {
  for (OnboardingStageConfig& config : onboarding_sequence) config.done = false;
  current_stage = OnboardingStage::None;
  StageStore(engine()).Remove();
}

void OnboardingController::RunOnboarding() {
  const DataSerializer<bool> first_play(engine(), kFirstPlayKey);
  if (!first_play.LoadOrDefault()) {
    // Set at the first call, so that later calls do not post FirstPlay again.
    first_play.SaveInBackground(true);
    Post("FirstPlay", nlohmann::ordered_json::object());
  }
  if (IsFirstWantedDone()) {
    // StartWanted does not use its chapter argument, so None is enough.
    PlayButton::StartWanted(engine(), ChapterType::None, WantedType::TutorialThree);
  }
}

bool OnboardingController::IsOnboardingChapterDone() const {
  return current_stage == OnboardingStage::ShowTrait || current_stage == OnboardingStage::Done;
}

bool OnboardingController::IsStageComplete(OnboardingStage stage) const {
  if (current_stage == OnboardingStage::Done) return true;
  const int current = Position(current_stage);
  // A stage outside the sequence has position -1 and therefore counts as complete, while an
  // unlisted current stage makes the answer false.
  return current != -1 && Position(stage) < current;
}

// True while Banjo is active and TutorialThree is not yet complete, that is, while the tutorial
// run is still ahead; RunOnboarding starts it on true. A missing manager gives false, so no run
// starts.
bool OnboardingController::IsFirstWantedDone() const {
  const ChapterController* chapters = Find<ChapterController>(engine());
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine());
  if (chapters == nullptr || wanteds == nullptr) return false;
  return chapters->GetActiveChapter() == ChapterType::Banjo &&
         !wanteds->IsWantedComplete(WantedType::TutorialThree);
}

EnemyBehaviorName OnboardingController::GetEnemyTrait(const std::string& wanted, int) const {
  return IsTutorialThree(wanted) ? EnemyBehaviorName::Balanced : EnemyBehaviorName::None;
}

std::vector<EncounterAction> OnboardingController::GetEnemyScriptedActionList(
    const std::string& wanted, int stage) const {
  if (!IsTutorialThree(wanted) || stage != 1) return {};
  return {EncounterAction::Shoot, EncounterAction::Load, EncounterAction::Load,
          EncounterAction::Shoot};
}

std::vector<EncounterAction> OnboardingController::GetAllowedButtons(const std::string& wanted, int,
                                                                     int turn_count) const {
  if (!IsTutorialThree(wanted) || turn_count < 0) return {};
  // Buttons add up by turn: turn 0 allows Shield alone, turn 2 allows Shield, Load and Shoot, and
  // from turn 3 the five booster actions join them.
  std::vector<EncounterAction> allowed{EncounterAction::Shield};
  if (turn_count >= 1) allowed.push_back(EncounterAction::Load);
  if (turn_count >= 2) allowed.push_back(EncounterAction::Shoot);
  // The booster button acts as the equipped booster, whichever it is.
  if (turn_count >= 3) {
    allowed.insert(allowed.end(), kBoosterActions.begin(), kBoosterActions.end());
  }
  return allowed;
}

void SkipTutorialButton::Start() {
  const OnboardingController* onboarding = Find<OnboardingController>(engine());
  if (onboarding != nullptr && onboarding->IsOnboardingDone()) {
    // Hides the button before the base class has started it.
    game_object().SetActive(false);
    return;
  }
  CustomButton::Start();
}

void SkipTutorialButton::OnClick() {
  OnboardingController* onboarding = Find<OnboardingController>(engine());
  if (onboarding == nullptr) {
    engine::Log::Error("The skip button found no OnboardingController");
    return;
  }
  // Ends the onboarding first, so it is finished even when no chapter provider is found below.
  onboarding->SetOnboardingDone();
  if (ChapterDataProvider* chapters = Find<ChapterDataProvider>(engine())) {
    chapters->SetChapterUnlocked(ChapterType::Banjo);
    chapters->UnlockChapterWanteds(ChapterType::Banjo);
    chapters->CompleteChapterWanteds(ChapterType::Banjo);
    // Banjo counts as finished, so the chapter after it opens as a completion would open it.
    WantedProgression(engine(), WantedType::None).UnlockChapterAfter(ChapterType::Banjo);
  }
  engine::Log::Info("The onboarding was skipped");
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage("OnboardingStageReached", {{"onboarding_stage", "Done"}}, false);
  }
  engine().LoadScene(kMapScene);
}

}  // namespace corvane
