/*
 * Records a victory in the player's lasting progress. DefeatEnemyStatRaise counts each defeated
 * enemy; OnWantedDonePreReward then handles a finished wanted by marking it complete and unlocking
 * the next poster or, after the last one, the next chapter. Stats, analytics, unlocks and chapter
 * data are looked up at each use, and a missing one drops only the steps that need it.
 */
#include "campaign/wanted_progression.h"

#include "campaign/chapter_data_provider.h"
#include "campaign/map_popup_flags.h"
#include "campaign/wanted_data_provider.h"
#include "duel/duel_collaborators.h"
#include "engine/engine.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/managers.h"
#include "foundation/store/store_keys.h"

namespace corvane {

WantedProgression::WantedProgression(engine::Engine& engine, WantedType wanted)
    : engine_(engine), wanted_(wanted) {}

const std::set<WantedType>& WantedProgression::SpecialBossBattles() {
  static const std::set<WantedType> battles{
      WantedType::BanjoFive,       WantedType::AlienSeven,      WantedType::RobotsTen,
      WantedType::SunGardianOne,   WantedType::SunGardianTwo,   WantedType::SunGardianThree,
      WantedType::SunGardianFour,  WantedType::SunGardianFive,  WantedType::SunGardianSix,
      WantedType::SunGardianSeven, WantedType::SunGardianEight, WantedType::TheSun};
  return battles;
}

// A wanted without an entry raises no counter of its own: SunGardianTwo is a special boss battle
// above but is absent here.
const std::map<WantedType, StatType>& WantedProgression::WantedToStat() {
  static const std::map<WantedType, StatType> stats{
      {WantedType::BanjoOne, StatType::BanjoFirstWanted},
      {WantedType::BanjoThree, StatType::BanjoSecondWanted},
      {WantedType::BanjoFive, StatType::BanjoBoss},
      {WantedType::AlienSeven, StatType::DefeatBobo},
      {WantedType::RobotsTen, StatType::DefeatCyborg},
      {WantedType::SunGardianOne, StatType::DefeatGuardianOne},
      {WantedType::SunGardianThree, StatType::DefeatGuardianThree},
      {WantedType::SunGardianFive, StatType::DefeathGuardianFive},
  };
  return stats;
}

// Adds without saving; DefeatEnemyStatRaise saves once after its raises.
void WantedProgression::RaiseStat(StatType type) {
  if (StatTracker* stats = Find<StatTracker>(engine_)) stats->Add(type, 1);
}

void WantedProgression::EvaluateUnlocks() {
  if (auto* unlocks =
          Find<UnlockTrackerInterface>(engine_)) {
    unlocks->EvaluateAll();
  }
}

void WantedProgression::Post(const char* event, const nlohmann::ordered_json& payload) {
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine_)) {
    analytics->PostEventMessage(event, payload, false);
  }
}

// A win in the Banjo chapter raises DefeatEnemies and DefeatBandits; a chapter outside the switch
// raises only the first of these. The counters are raised and saved before the unlocks are
// evaluated, so the evaluation comes after the new counts.
void WantedProgression::DefeatEnemyStatRaise(ChapterType chapter, EnemyType enemy_type) {
  RaiseStat(StatType::DefeatEnemies);
  switch (chapter) {
    case ChapterType::Banjo:
      RaiseStat(StatType::DefeatBandits);
      break;
    case ChapterType::Robots:
      RaiseStat(StatType::DefeatRobots);
      break;
    case ChapterType::Aliens:
      RaiseStat(StatType::DefeatAliens);
      break;
    default:
      break;
  }
  if (enemy_type == EnemyType::ScripedRobots) RaiseStat(StatType::LoseToKindRobot);
  if (StatTracker* stats = Find<StatTracker>(engine_)) stats->Save();
  EvaluateUnlocks();
}

void WantedProgression::OnWantedDonePreReward() {
  // The counter goes up on each completion, replays included, because it comes before the test of
  // complete below.
  const auto stat = WantedToStat().find(wanted_);
  if (stat != WantedToStat().end()) {
    if (StatTracker* stats = Find<StatTracker>(engine_)) stats->AddAndSave(stat->second, 1);
    EvaluateUnlocks();
  }
  WantedDataProvider* provider = Find<WantedDataProvider>(engine_);
  WantedConfig* config = provider != nullptr ? provider->GetWantedConfig(wanted_) : nullptr;
  // Popup flags, markers and unlocks follow the first completion only. The test must stay ahead of
  // SetCompleteState, which would make it true.
  if (config == nullptr || config->complete) return;
  if (wanted_ == WantedType::AlienSeven) MapPopupFlags::SetShouldShowJoinOurDiscordPopup(engine_);
  if (wanted_ == WantedType::BanjoFive) {
    MapPopupFlags::SetShouldShowRateUsPopup(engine_);
    MenuDataSerializers::GetJustUnlockedSkinsSerializer(engine_).SaveInBackground(true);
  }
  LastPlayedSerializer::GetLastCompleteSerializer<WantedType>(engine_).SaveInBackground(wanted_);
  config->SetCompleteState(engine_, true);
  // The wanted was found in the current chapter above, so None here means it is the last poster.
  const WantedType next = provider->GetNextWantedType(wanted_);
  if (next != WantedType::None) {
    UnlockNextWantedIfNeeded(next);
  } else {
    UnlockNextChapterIfNeeded();
  }
}

void WantedProgression::UnlockNextWantedIfNeeded(WantedType next) {
  WantedDataProvider* provider = Find<WantedDataProvider>(engine_);
  if (provider == nullptr) return;
  // Tested before SetWantedUnlocked so that the markers and the event are written for a new unlock
  // only; a poster already open passes through without them.
  if (!provider->IsWantedUnlocked(next)) {
    LastPlayedSerializer::GetLastUnlockedWantedSerializerForScroll<WantedType>(engine_).SaveInBackground(
        next);
    Post("WantedUnlocked", {{"wanted", std::string(WantedTypeName(next))}});
    LastPlayedSerializer::GetLastUnlockedWantedSerializer<WantedType>(engine_).SaveInBackground(next);
  }
  provider->SetWantedUnlocked(next);
}

void WantedProgression::UnlockNextChapterIfNeeded() {
  if (const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine_)) {
    UnlockChapterAfter(wanteds->GetChapterType());
  }
}

// ChapterDone is posted even when no chapter follows or the next is already open; the rest happens
// only for a newly unlocked chapter.
void WantedProgression::UnlockChapterAfter(ChapterType current) {
  ChapterDataProvider* chapters = Find<ChapterDataProvider>(engine_);
  if (chapters == nullptr) return;
  const ChapterType next = chapters->GetNextChapterType(current);
  Post("ChapterDone", {{"chapter", std::string(ChapterTypeName(current))}});
  ChapterConfig* next_config = chapters->GetChapterConfig(next);
  if (next_config == nullptr || next_config->unlocked) return;
  Post("ChapterUnlocked", {{"chapter", std::string(ChapterTypeName(next))}});
  chapters->SetChapterUnlocked(next);
  LastPlayedSerializer::GetChapterUnlockedSerializer<ChapterType>(engine_).SaveInBackground(next);
  // front() needs at least one poster, so a chapter with an empty list ends here with just its own
  // unlock recorded.
  if (next_config->wanted_config.empty()) return;
  const WantedType first = next_config->wanted_config.front().type;
  Post("WantedUnlocked", {{"wanted", std::string(WantedTypeName(first))}});
  LastPlayedSerializer::GetLastUnlockedWantedSerializer<WantedType>(engine_).SaveInBackground(first);
}

}  // namespace corvane
